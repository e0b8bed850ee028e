#pragma once
// What the app and its WebKitGTK module (lumo-webkit.so, built beside the app,
// source in webview/gtk/) hand each other. The module is opened at the first
// web view: WebKitGTK and the GTK stack beneath it are some 130 libraries whose
// loading would cost every start of the app about 100 ms. The module links
// nothing of the engine; what it needs of it comes through the Host.
#include <memory>
#include <optional>
#include <string>

#include "engine/webview/WebView.h"
#include "engine/window/Display.h"

namespace Engine::WebKitModule {

inline constexpr const char* FILE_NAME = "lumo-webkit.so";
inline constexpr const char* ENTRY = "lumo_webkit_backend";
// Raised whenever Host, Backend or the WebView types they carry change shape.
inline constexpr int ABI = 2;

struct Host {
    void (*warning)(const std::string& text);
    void (*error)(const std::string& text);
    // Runs pump in the Messages phase of every frame from now on.
    void (*registerPump)(void (*pump)());
    bool (*framePlacement)(Display::FramePlacement& placement);
    int (*screenWidth)();
    int (*screenHeight)();
    void (*queueBackKey)();
    std::string (*originOf)(const std::string& url);
    std::optional<std::string> (*messageOf)(const std::string& url);
    // A window of the module gained or lost the keyboard.
    void (*ownFocusChanged)();
    // Gives the keyboard back to the game's window.
    void (*focusAppWindow)();
};

struct Backend {
    bool (*isAvailable)(std::string* reason);
    std::unique_ptr<WebView> (*create)(const WebView::Options& options, WebView::Callbacks callbacks);
    void (*waitForActivity)(int ms);
    int (*liveViews)();
    // Whether the keyboard focus is in one of the app's windows (the module's or the game's).
    bool (*holdsFocus)();
};

// A check that both sides were built from the same headers.
struct Shape {
    int abi = ABI;
    unsigned host = sizeof(Host), backend = sizeof(Backend);
    unsigned options = sizeof(WebView::Options), callbacks = sizeof(WebView::Callbacks);
    unsigned placement = sizeof(Display::FramePlacement);
    bool operator==(const Shape&) const = default;
};

// The module's one entry: null when its shape is not `shape`. The host must outlive every call.
using EntryFunction = const Backend* (*)(const Shape& shape, const Host* host);

}  // namespace Engine::WebKitModule
