#pragma once
// WebKitGTK behind Engine::WebView. The browser runs in a process of its own,
// lumo-browser beside the executable (engine/webview/helper), which opens our
// module lumo-webkit.so and shows the page windows; the app talks to it over a
// socket (engine/webview/BrowserWire.h). It starts at the first call here that
// needs it (a headless run or one that never shows a page starts nothing) and
// ends a little while after the last view closed, taking GTK, WebKitGTK and
// their memory with it. A process that cannot start or is lost is logged: the
// browser is unavailable with its reason, or its views fail.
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
    // Whether the last browser process opened the module (tests: nothing opens it before a page is asked for).
    static bool IsModuleLoaded();
    // The browser process running now, 0 when none.
    static int BrowserProcessId();

    // Where the module and the browser process are looked for: beside the executable.
    // Tests may point elsewhere before the next start; an earlier verdict is then forgotten.
    static void SetModulePathForTests(const std::string& path);
    static void SetBrowserPathForTests(const std::string& path);
};

}  // namespace Engine
