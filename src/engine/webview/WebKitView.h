#pragma once
// WebKitGTK behind Engine::WebView. The browser lives in a module of ours,
// lumo-webkit.so beside the executable, opened at the first call here that
// needs it (a headless run or one that never shows a page loads no GTK at all).
// A module that cannot be opened makes the browser unavailable, with its reason.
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
    // Whether the module has been opened (tests: nothing opens it before a page is asked for).
    static bool IsModuleLoaded();

    // Where the module is looked for: beside the executable. Tests may point
    // elsewhere before the first use; an earlier failed attempt is then forgotten.
    static void SetModulePathForTests(const std::string& path);
};

}  // namespace Engine
