#pragma once
// An embedded browser view shown over the app's window. A page talks to the
// app by navigating to an address of the scheme "appmsg":
//     window.location.assign("appmsg:command?argument")
// The view never loads such an address: it hands the text after the colon on
// with the origin of the page the view shows (the document last committed in
// its top frame). Every callback runs on the main thread in the Messages
// phase, never inside the browser's own signal emission, so a callback may
// destroy the view.
//
// The real view is WebKitGTK's; tests may install a factory of their own.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

class WebView {
public:
    enum class NavigationDecision { Load, Refuse };

    // The scheme of the addresses that carry a page's messages to the app.
    static constexpr const char* MESSAGE_SCHEME = "appmsg";
    // The message an address of that scheme carries (the text after "appmsg:",
    // scheme in any case), or nothing for any other address.
    static std::optional<std::string> MessageOf(const std::string& url);

    struct Navigation {
        std::string url;
        bool isUserGesture = false;  // a click or a key, not a script or a frame
        bool isNewWindow = false;    // target=_blank and window.open (never loaded in the view)
    };

    struct Callbacks {
        // A message from the page ("appmsg:" navigations), with the origin ("https://host[:port]")
        // of the page the view showed then ("" for a page without one).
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

    // Loads that the app asks for with Load are not put to decideNavigation:
    // the app chose the address.
    virtual void Load(const std::string& url) = 0;
    virtual void SetVisibility(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Runs a script in the page's own script world; onResult (main thread, Messages
    // phase) hears the script's value as text, "" when it failed.
    virtual void EvaluateJS(const std::string& script, std::function<void(const std::string& result)> onResult = nullptr) = 0;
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
