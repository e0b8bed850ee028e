#pragma once
// An embedded browser view shown over the app's window. Pages talk to the app
// only through the bridge: the page posts
//     window.postMessage({lumoApp: "command?argument"}, window.location.origin)
// and a relay of ours, in a script world of its own in the top frame, hands
// the text on with the top frame's origin (a frame of another origin cannot
// reach it). Every callback runs on the main thread in the Messages phase,
// never inside the browser's own signal emission, so a callback may destroy
// the view.
//
// The real view is WebKitGTK's; tests may install a factory of their own.
#include <functional>
#include <memory>
#include <string>

namespace Engine {

class WebView {
public:
    enum class NavigationDecision { Load, Refuse };

    struct Navigation {
        std::string url;
        bool isUserGesture = false;  // a click or a key, not a script or a frame
        bool isNewWindow = false;    // target=_blank and window.open (never loaded in the view)
    };

    struct Callbacks {
        // A command from the page's top frame, with that frame's origin ("https://host[:port]").
        std::function<void(const std::string& message, const std::string& origin)> onMessage;
        // The page could not load: the platform's error text.
        std::function<void(const std::string& error)> onError;
        // A resource of the page answered with an HTTP error ("status url").
        std::function<void(const std::string& text)> onHttpError;
        std::function<void(const std::string& url)> onLoaded;
        std::function<void(const std::string& url)> onStarted;
        // A navigation the view did not load; the owner may open it elsewhere.
        std::function<void(const Navigation& navigation)> onHooked;
        // Asked at once (it must not destroy the view) for every navigation.
        std::function<NavigationDecision(const Navigation& navigation)> decideNavigation;
    };

    struct Options {
        bool transparent = false;
        bool zoom = false;
        std::string userAgent;          // empty: the browser's own
        bool forceDark = false;
        std::string dataDirectory;      // cookies, storage and cache; empty: the browser's default
        float bottomInset = 0.0f;       // part of the frame's height left to the app below the view
    };

    virtual ~WebView() = default;

    virtual void Load(const std::string& url) = 0;
    virtual void SetVisibility(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Runs a script in the page's own script world; onResult (main thread, Messages
    // phase) hears the script's value as text, "" when it failed.
    virtual void EvaluateJS(const std::string& script, std::function<void(const std::string& result)> onResult = nullptr) = 0;
    // Runs a script beside the relay, where `__lumoSend(text)` sends text as the page would.
    virtual void EvaluateBridgeJS(const std::string& script) = 0;
    // Loads that the app asks for with Load are not put to decideNavigation:
    // the app chose the address.
    // Memory and disk caches.
    virtual void ClearCache() = 0;
    virtual void SetTextZoom(int percent) = 0;
    virtual std::string Url() const = 0;

    // Whether views can be made here; `reason` says why not.
    static bool IsAvailable(std::string* reason = nullptr);
    // Null when no view can be made (logged).
    static std::unique_ptr<WebView> Create(const Options& options, Callbacks callbacks);

    // Tests replace the browser (and its availability) here.
    struct Factory {
        std::function<bool(std::string* reason)> isAvailable;
        std::function<std::unique_ptr<WebView>(const Options&, Callbacks)> create;
    };
    static inline Factory factory;

    // "scheme://host[:port]" of an address (default ports left out, as browsers
    // write origins); "" for addresses without a host.
    static std::string OriginOf(const std::string& url);

    // Blocks until the browser has something for the main thread or `ms` passed
    // (drivers and tests that step frames while a page loads).
    static void WaitForActivity(int ms);
};

}  // namespace Engine
