#include "engine/webview/WebKitView.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/util/Log.h"
#include "engine/webview/WebKitModule.h"

namespace Engine {

namespace {

struct Module {
    bool tried = false;
    std::string path;  // empty: beside the executable
    const WebKitModule::Backend* backend = nullptr;
    std::string error;
};
Module& M() {
    static Module m;
    return m;
}

const WebKitModule::Host HOST{
    [](const std::string& text) { Log::Warning(text); },
    [](const std::string& text) { Log::Error(text); },
    [](void (*pump)()) { Application::RegisterSystem(FramePhase::Messages, 50, pump); },
    [](Display::FramePlacement& placement) { return Display::GetFramePlacement(placement); },
    [] { return Screen::width(); },
    [] { return Screen::height(); },
    [] { Input::QueueKey(KeyCode::Escape); },
    [](const std::string& url) { return WebView::OriginOf(url); },
    [](const std::string& url) { return WebView::MessageOf(url); },
    [] { Display::OwnWindowFocusChanged(); },
    [] { Display::FocusGameWindow(); },
};

// The browser's windows are the app's own: the keyboard in them is not the app leaving.
class BrowserWindows final : public Display::OwnWindows {
public:
    bool HoldFocus() override;
};
BrowserWindows g_browserWindows;

std::string BesideExecutable() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return WebKitModule::FILE_NAME;  // dlopen's own search, as a last resort
    return (self.parent_path() / WebKitModule::FILE_NAME).string();
}

// Main thread only, as every web view call.
const WebKitModule::Backend* Backend(std::string* reason) {
    Module& m = M();
    if (!m.tried) {
        m.tried = true;
        const std::string path = m.path.empty() ? BesideExecutable() : m.path;
        // The module stays open for the rest of the run: GTK cannot be unloaded.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            m.error = "the browser module cannot be loaded: " + std::string(why ? why : path);
        } else if (auto entry = reinterpret_cast<WebKitModule::EntryFunction>(dlsym(handle, WebKitModule::ENTRY)); !entry) {
            m.error = "the browser module " + path + " has no entry " + WebKitModule::ENTRY;
        } else if (!(m.backend = entry(WebKitModule::Shape{}, &HOST))) {
            m.error = "the browser module " + path + " belongs to another build of the app";
        }
        if (!m.backend) Log::Error("WebView: " + m.error);
        else Display::SetOwnWindows(&g_browserWindows);
    }
    if (!m.backend && reason) *reason = m.error;
    return m.backend;
}

bool BrowserWindows::HoldFocus() { return M().backend && M().backend->holdsFocus(); }

}  // namespace

bool WebKitView::IsAvailable(std::string* reason) {
    const WebKitModule::Backend* b = Backend(reason);
    return b && b->isAvailable(reason);
}

std::unique_ptr<WebView> WebKitView::Create(const WebView::Options& options, WebView::Callbacks callbacks) {
    std::string reason;
    const WebKitModule::Backend* b = Backend(&reason);
    if (!b) {
        Log::Error("WebView: no browser here (" + reason + ")");
        return nullptr;
    }
    return b->create(options, std::move(callbacks));
}

// Waiting and counting never open the module: without it there is nothing to wait for.
void WebKitView::WaitForActivity(int ms) {
    if (M().backend) M().backend->waitForActivity(ms);
}

int WebKitView::LiveViews() { return M().backend ? M().backend->liveViews() : 0; }

bool WebKitView::IsModuleLoaded() { return M().backend != nullptr; }

void WebKitView::SetModulePathForTests(const std::string& path) {
    Module& m = M();
    m.path = path;
    if (!m.backend) {
        m.tried = false;
        m.error.clear();
    }
}

}  // namespace Engine
