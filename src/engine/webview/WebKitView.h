#pragma once
// WebKitGTK behind Engine::WebView. GTK lives on the main thread beside SDL:
// while a view exists, the Messages phase of every frame iterates GTK's main
// context (without blocking), so the browser's signals arrive between two
// frames and its callbacks run in frame order like any other message.
#include <memory>
#include <string>

#include "engine/webview/WebView.h"

namespace Engine {

class WebKitView {
public:
    static bool IsAvailable(std::string* reason);
    static std::unique_ptr<WebView> Create(const WebView::Options& options, WebView::Callbacks callbacks);
    static void WaitForActivity(int ms);
    // Views alive now.
    static int LiveViews();
};

}  // namespace Engine
