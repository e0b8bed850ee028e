// The WebKitGTK back end of Engine::WebView, built as the module lumo-webkit.so
// that the app opens at its first web view (engine/webview/WebKitView.cpp).
// GTK lives on the main thread beside SDL: while a view exists, the Messages
// phase of every frame iterates GTK's main context (without blocking), so the
// browser's signals arrive between two frames and its callbacks run in frame
// order like any other message. Everything of the engine comes through the Host.
#include <malloc.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "engine/webview/WebKitModule.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace Engine {

namespace {

class View;
// Ids start at 1 and are not reused, so a late script answer cannot reach a newer view that
// happens to sit at the same address.
uint64_t g_nextViewId = 0;
// Set by lumo_webkit_backend before it returns the table, so the functions here use it without a
// check.
const WebKitModule::Host* g_host = nullptr;

// State shared by all views. The pointers in live are not owned: a view adds itself at the end of
// its constructor and leaves first thing in its destructor, so being in the list tells whether a
// pointer may still be used.
struct Global {
    bool triedInit = false;
    bool initOk = false;
    std::string reason;
    std::vector<View*> live;
    // One per data folder while views use it. Its browser processes end with it, so it goes
    // a little while after the last view (a page reloaded with a new view keeps it).
    std::map<std::string, WebKitWebContext*> contexts;
    // Counts pumps with no view alive and a context still held; a view's destructor sets it back
    // to 0.
    int idlePumps = 0;
};
// The count must exceed this, so the contexts go on the 31st idle pump.
constexpr int RELEASE_AFTER_IDLE_PUMPS = 30;
Global& G() {
    static Global g;
    return g;
}

void Pump();

// GTK is tried once and the verdict kept: after a failure, later calls only get the stored reason.
// The pump is registered once, and only on success.
bool Init(std::string* reason) {
    Global& g = G();
    if (!g.triedInit) {
        g.triedInit = true;
        // Either an X or a Wayland display will do; a variable set to an empty string counts as
        // unset.
        const char* x = std::getenv("DISPLAY");
        const char* wl = std::getenv("WAYLAND_DISPLAY");
        if ((!x || !*x) && (!wl || !*wl)) {
            g.reason = "no display";
        } else if (!gtk_init_check(nullptr, nullptr)) {
            g.reason = "GTK cannot open the display";
        } else {
            g.initOk = true;
            g_host->registerPump(Pump);
        }
    }
    if (!g.initOk && reason) *reason = g.reason;
    return g.initOk;
}

// The map owns the reference that the constructor returns, and Pump releases it; callers get a
// borrowed pointer. Views with the same folder string share one context and so their cookies and
// storage.
WebKitWebContext* ContextFor(const std::string& dataDirectory) {
    Global& g = G();
    auto it = g.contexts.find(dataDirectory);
    if (it != g.contexts.end()) return it->second;
    WebKitWebContext* context = nullptr;
    if (dataDirectory.empty()) {
        context = webkit_web_context_new();
    } else {
        // With an error code a folder that cannot be made throws nothing; the context is created
        // all the same.
        std::error_code ec;
        std::filesystem::create_directories(dataDirectory, ec);
        const std::string cache = (std::filesystem::path(dataDirectory) / "cache").string();
        WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", dataDirectory.c_str(),
                                                                         "base-cache-directory", cache.c_str(), nullptr);
        context = webkit_web_context_new_with_website_data_manager(data);
        // The context holds a reference of its own to the data manager, so this one can go.
        g_object_unref(data);
    }
    g.contexts[dataDirectory] = context;
    return context;
}

// The error texts of Android's web view ("code\tnet::ERR_NAME\turl"), which the
// app's error handling reads.
std::string ErrorText(const GError* error, const char* uri) {
    // What no case below matches keeps this name and -1. A refused connection gives "-6", a tab,
    // "net::ERR_CONNECTION_REFUSED", a tab and the address, then a space and GLib's message if
    // there is one.
    std::string name = "ERR_FAILED";
    int code = -1;
    if (error) {
        // GLib error codes are unique only within their domain, so the domain is compared before
        // the code.
        if (error->domain == G_RESOLVER_ERROR) {
            name = "ERR_NAME_NOT_RESOLVED";
            code = -2;
        } else if (error->domain == G_IO_ERROR) {
            switch (error->code) {
            case G_IO_ERROR_CONNECTION_REFUSED: name = "ERR_CONNECTION_REFUSED"; code = -6; break;
            case G_IO_ERROR_HOST_UNREACHABLE: name = "ERR_ADDRESS_UNREACHABLE"; code = -2; break;
            case G_IO_ERROR_NETWORK_UNREACHABLE: name = "ERR_INTERNET_DISCONNECTED"; code = -2; break;
            case G_IO_ERROR_TIMED_OUT: name = "ERR_TIMED_OUT"; code = -8; break;
            default: break;
            }
        } else if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) {
            name = "ERR_UNKNOWN_URL_SCHEME";
            code = -10;
        } else if (error->domain == WEBKIT_POLICY_ERROR) {
            name = "ERR_BLOCKED_BY_CLIENT";
            code = -20;
        }
    }
    return std::to_string(code) + "\tnet::" + name + "\t" + (uri ? uri : "") + (error && error->message ? std::string(" ") + error->message : "");
}

#ifdef GDK_WINDOWING_X11
// Whether the X keyboard focus is in one of `windows` or a window inside them.
bool KeyboardIsIn(const std::vector<unsigned long>& windows) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display) || windows.empty()) return false;
    ::Display* x = GDK_DISPLAY_XDISPLAY(display);
    ::Window focus = 0;
    int revert = 0;
    bool found = false;
    // A window may go away between the calls: its error is ours to ignore, not GDK's to report.
    gdk_x11_display_error_trap_push(display);
    XGetInputFocus(x, &focus, &revert);
    // Climbs from the focused window through its parents, since the focus may sit in a child of a
    // listed window. None and PointerRoot are special values, not windows to query. The climb ends
    // at a match, a failed query, the root or after 16 levels.
    for (int depth = 0; !found && focus != None && focus != PointerRoot && depth < 16; ++depth) {
        found = std::find(windows.begin(), windows.end(), focus) != windows.end();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (found || !XQueryTree(x, focus, &root, &parent, &children, &count)) break;
        // Xlib allocates the child list although only the parent is wanted, so it is freed at
        // every level.
        if (children) XFree(children);
        if (parent == root) break;
        focus = parent;
    }
    gdk_x11_display_error_trap_pop_ignored(display);
    return found;
}
#endif

class View final : public WebView {
public:
    // Builds the page and a window around it, which stays hidden until SetVisibility shows it. The
    // signal handlers get this object as a raw pointer, so the destructor has to disconnect them.
    View(const Options& options, Callbacks callbacks) : _callbacks(std::move(callbacks)), _bottomInset(options.bottomInset) {
        _view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ContextFor(options.dataDirectory), nullptr));
        // Turns the new widget's floating reference into one this object owns. The window holds
        // another, so the page survives gtk_widget_destroy until the destructor's own unref.
        g_object_ref_sink(_view);
        WebKitSettings* settings = webkit_web_view_get_settings(_view);
        // Makes the level set by SetTextZoom scale text only, not images.
        webkit_settings_set_zoom_text_only(settings, TRUE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        if (!options.userAgent.empty()) webkit_settings_set_user_agent(settings, options.userAgent.c_str());
        if (!options.transparent) {
            GdkRGBA white{1, 1, 1, 1};
            webkit_web_view_set_background_color(_view, &white);
        }
        // This setting belongs to the whole GTK process, so the view created last decides it for
        // all of them.
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", options.forceDark ? TRUE : FALSE, nullptr);

        g_signal_connect(_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(_view, "load-failed", G_CALLBACK(OnLoadFailed), this);
        g_signal_connect(_view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(_view, "resource-load-started", G_CALLBACK(OnResourceLoadStarted), this);
        g_signal_connect(_view, "web-process-terminated", G_CALLBACK(OnProcessTerminated), this);

        _window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        g_object_ref_sink(_window);
        gtk_window_set_title(GTK_WINDOW(_window), "lumo-letters parents");
        gtk_window_set_decorated(GTK_WINDOW(_window), FALSE);
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(_window), TRUE);
        gtk_window_set_type_hint(GTK_WINDOW(_window), GDK_WINDOW_TYPE_HINT_DIALOG);
        gtk_container_add(GTK_CONTAINER(_window), GTK_WIDGET(_view));
        g_signal_connect(_window, "key-press-event", G_CALLBACK(OnKeyPress), this);
        g_signal_connect(_window, "focus-in-event", G_CALLBACK(OnFocusChange), this);
        g_signal_connect(_window, "focus-out-event", G_CALLBACK(OnFocusChange), this);
        // Connected before the browser's own handler, which takes the press.
        g_signal_connect(_view, "button-press-event", G_CALLBACK(OnButtonPress), this);
        // The handler hides the window and returns TRUE, which keeps GTK from destroying it on a
        // close request; _window stays valid for as long as the view lives.
        g_signal_connect(_window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
        gtk_widget_show(GTK_WIDGET(_view));
        Place();
        // Comes last, because Pump dispatches whatever is in this list and the window and its
        // placement must exist by then.
        G().live.push_back(this);
    }

    ~View() override {
        // Leaving the list and cutting the handlers come before stopping the load and destroying
        // the window, so signals those two emit cannot reach a view that is being torn down.
        auto& live = G().live;
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        g_signal_handlers_disconnect_by_data(_view, this);
        g_signal_handlers_disconnect_by_data(_window, this);
        // A resource can outlive the view, and both its finished handler and its weak reference
        // carry this pointer, so both are cut.
        for (GObject* resource : _resources) {
            g_signal_handlers_disconnect_by_data(resource, this);
            g_object_weak_unref(resource, OnResourceGone, this);
        }
        webkit_web_view_stop_loading(_view);
        // Asked before the window is destroyed; afterwards there is no X window left to compare
        // the focus with.
        const bool hadKeyboard = HoldsFocus();
        gtk_widget_destroy(_window);
        g_object_unref(_window);
        g_object_unref(_view);
        // The keyboard goes back to the game, not to the desktop behind a window that is gone.
        if (hadKeyboard) g_host->focusAppWindow();
        G().idlePumps = 0;
    }

    void Load(const std::string& url) override {
        // Set before the load starts, so that OnDecidePolicy can recognise this navigation as the
        // app's own. A second Load replaces an address still waiting.
        _appLoad = url;
        webkit_web_view_load_uri(_view, url.c_str());
    }

    void SetVisibility(bool visible) override {
        _visible = visible;
        if (visible) {
            // Placing comes first so that the window does not appear at an old position.
            // FollowAppWindow comes last, as it needs the GDK window that showing creates.
            Place();
            gtk_widget_show(_window);
            FollowAppWindow();
        } else {
            gtk_widget_hide(_window);
        }
    }
    bool IsVisible() const override { return _visible; }

    void EvaluateJS(const std::string& script, std::function<void(const std::string&)> onResult) override {
        // Without a listener no completion callback is passed, so there is no request to allocate
        // or free.
        if (!onResult) {
            webkit_web_view_evaluate_javascript(_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                                nullptr, nullptr, nullptr);
            return;
        }
        // The answer may come after this view is gone: it finds its view by id among the live ones.
        auto* pending = new PendingScript{_id, std::move(onResult)};
        // WebKit carries the request as a plain pointer; OnScriptDone takes ownership of it and
        // frees it.
        webkit_web_view_evaluate_javascript(_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, OnScriptDone, pending);
    }

    void ClearCache() override {
        // The cache belongs to the context, so this clears it for every view with the same data
        // folder.
        WebKitWebContext* context = webkit_web_view_get_context(_view);
        webkit_web_context_clear_cache(context);
        WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
        // A time span of 0 covers entries of any age. The call returns before the clearing is
        // done, and nobody is told when it ends.
        webkit_website_data_manager_clear(
            data, static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE | WEBKIT_WEBSITE_DATA_DISK_CACHE), 0,
            nullptr, nullptr, nullptr);
    }

    // 150 becomes a level of 1.5; zero and negative values are raised to 1 percent, a level of
    // 0.01.
    void SetTextZoom(int percent) override { webkit_web_view_set_zoom_level(_view, std::max(1, percent) / 100.0); }

    std::string Url() const override {
        const char* uri = webkit_web_view_get_uri(_view);
        return uri ? uri : "";
    }

    // Keeps the view over the app window's frame as the window moves or the frame turns.
    void Place() {
        Display::FramePlacement p;
        if (g_host->framePlacement(p)) {
            _x11Parent = p.x11Window;
        } else {
            // No window of the app: a portrait frame of the screen's shape, at most 90 % of the desktop's height.
            GdkRectangle area{0, 0, 1280, 720};
            if (GdkDisplay* display = gdk_display_get_default())
                if (GdkMonitor* monitor = gdk_display_get_primary_monitor(display) ? gdk_display_get_primary_monitor(display)
                                                                                  : gdk_display_get_monitor(display, 0))
                    gdk_monitor_get_workarea(monitor, &area);
            // A screen of 512 by 1024 on the default area of 1280 by 720 gives a scale of
            // min(1152/512, 648/1024) = 0.6328125, so a frame of 324 by 648 at x 478 and y 36.
            const int fw = std::max(1, g_host->screenWidth()), fh = std::max(1, g_host->screenHeight());
            const double scale = std::min(area.width * 0.9 / fw, area.height * 0.9 / fh);
            p.width = std::max(1, int(fw * scale));
            p.height = std::max(1, int(fh * scale));
            p.x = area.x + (area.width - p.width) / 2;
            p.y = area.y + (area.height - p.height) / 2;
        }
        // The inset is cut from the bottom and y stays: 0.25 of a height of 800 leaves 600. The
        // clamp and the lower bound of 1 keep the window from vanishing at large insets.
        p.height = std::max(1, p.height - static_cast<int>(p.height * std::clamp(_bottomInset, 0.0f, 0.9f)));
        // Dispatch calls this on every pump while the view is visible, so an unchanged frame stops
        // here and the window manager is not asked again. _placed starts with a height of -1,
        // which p cannot have, so the first call gets through.
        if (p.x == _placed.x && p.y == _placed.y && p.width == _placed.width && p.height == _placed.height) return;
        _placed = p;
        gtk_window_move(GTK_WINDOW(_window), p.x, p.y);
        gtk_window_resize(GTK_WINDOW(_window), p.width, p.height);
        gtk_widget_set_size_request(GTK_WIDGET(_view), p.width, p.height);
    }

    void Dispatch() {
        if (_visible) Place();
        // Each event may destroy this view: stop as soon as it is gone.
        while (!_events.empty()) {
            // The event is moved out and erased before it runs, because it may destroy this view
            // and _events with it. Events that it queues on a surviving view run in the same loop.
            auto event = std::move(_events.front());
            _events.erase(_events.begin());
            View* self = this;
            event();
            auto& live = G().live;
            if (std::find(live.begin(), live.end(), self) == live.end()) return;
        }
    }

    // Whether the keyboard is in this view's window.
    bool HoldsFocus() const {
#ifdef GDK_WINDOWING_X11
        if (unsigned long id = X11Id()) return KeyboardIsIn({id});
#endif
        return false;
    }
    unsigned long X11Id() const {
#ifdef GDK_WINDOWING_X11
        // The result stays 0 while the window is not realized or when the display is not X11;
        // callers take 0 as no window.
        if (GdkWindow* own = gtk_widget_get_realized(_window) ? gtk_widget_get_window(_window) : nullptr)
            if (GDK_IS_X11_WINDOW(own)) return gdk_x11_window_get_xid(own);
#endif
        return 0;
    }

private:
    // The window manager keeps the view above the app's window.
    void FollowAppWindow() {
#ifdef GDK_WINDOWING_X11
        // The tie is made once. The flag is set only on success, so a later SetVisibility(true)
        // tries again after a failed attempt.
        if (!_x11Parent || _transientSet) return;
        GdkDisplay* display = gdk_display_get_default();
        GdkWindow* own = gtk_widget_get_window(_window);
        if (!display || !own || !GDK_IS_X11_DISPLAY(display)) return;
        // The wrapper is null when the X window no longer exists; the reference it returns is ours
        // and is dropped once the hint is set.
        if (GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, _x11Parent)) {
            gdk_window_set_transient_for(own, parent);
            g_object_unref(parent);
            _transientSet = true;
        }
#endif
    }

    // Signal handlers queue callbacks here instead of calling the app, so they run from Dispatch,
    // outside the browser's emission and in order of arrival. Events may capture the raw view
    // pointer because they are stored in that view and are run only by it.
    void Queue(std::function<void()> event) { _events.push_back(std::move(event)); }

    struct PendingScript {
        uint64_t viewId;
        std::function<void(const std::string&)> onResult;
    };
    static void OnScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
        // Owns the request from here, so it is freed on every way out. If the view is gone, the
        // result is dropped and onResult is not called.
        std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        std::string text;
        if (value) {
            // Undefined and null leave the text empty, just as a failed script does, instead of
            // giving the words "undefined" or "null".
            if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                gchar* raw = jsc_value_to_string(value);
                text = raw ? raw : "";
                g_free(raw);
            }
            g_object_unref(value);
        }
        if (error) g_error_free(error);
        for (View* view : G().live)
            if (view->_id == pending->viewId) {
                view->Queue([cb = std::move(pending->onResult), text] { cb(text); });
                return;
            }
    }

    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<View*>(data);
        // The address is read now and copied into the event, since the view may show another one
        // by the time the event runs.
        const char* uri = webkit_web_view_get_uri(view);
        std::string url = uri ? uri : "";
        if (event == WEBKIT_LOAD_COMMITTED) {
            // From here the view shows the new document: its messages speak for its origin.
            self->_shownOrigin = g_host->originOf(url);
        } else if (event == WEBKIT_LOAD_STARTED) {
            // The flag covers one load. WebKit reports a failed load as finished too, and without
            // the flag onLoaded would follow onError.
            self->_failed = false;
            self->Queue([self, url] {
                if (self->_callbacks.onStarted) self->_callbacks.onStarted(url);
            });
        } else if (event == WEBKIT_LOAD_FINISHED && !self->_failed) {
            self->Queue([self, url] {
                if (self->_callbacks.onLoaded) self->_callbacks.onLoaded(url);
            });
        }
    }

    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
        auto* self = static_cast<View*>(data);
        // A load we stopped ourselves (a refused navigation, a new load) is no failure.
        if (error && error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) return FALSE;
        if (error && error->domain == WEBKIT_POLICY_ERROR && error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)
            return FALSE;
        self->_failed = true;
        std::string text = ErrorText(error, uri);
        self->Queue([self, text] {
            if (self->_callbacks.onError) self->_callbacks.onError(text);
        });
        return TRUE;  // no error page of the browser's own
    }

    static void OnResourceFinished(WebKitWebResource* resource, gpointer data) {
        auto* self = static_cast<View*>(data);
        WebKitURIResponse* response = webkit_web_resource_get_response(resource);
        const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
        // A missing response counts as status 0 and is not reported. _failed is left alone, so a
        // page answered with 404 can still reach onLoaded.
        if (status < 400) return;
        const char* uri = webkit_web_resource_get_uri(resource);
        std::string text = std::to_string(status) + " " + (uri ? uri : "");
        self->Queue([self, text] {
            if (self->_callbacks.onHttpError) self->_callbacks.onHttpError(text);
        });
    }

    static void OnResourceLoadStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*, gpointer data) {
        // The list holds no references. The weak reference removes an entry when its resource
        // dies, so the destructor walks only living objects.
        g_signal_connect(resource, "finished", G_CALLBACK(OnResourceFinished), data);
        static_cast<View*>(data)->_resources.push_back(G_OBJECT(resource));
        g_object_weak_ref(G_OBJECT(resource), OnResourceGone, data);
    }
    static void OnResourceGone(gpointer data, GObject* resource) {
        auto& list = static_cast<View*>(data)->_resources;
        list.erase(std::remove(list.begin(), list.end(), resource), list.end());
    }

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
        auto* self = static_cast<View*>(data);
        // FALSE leaves other decisions, such as those about responses, to WebKit's default
        // handling.
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        Navigation navigation;
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        navigation.url = uri ? uri : "";
        // A message of the page: never loaded, handed on with the origin of the page shown now
        // (the browser's interface here does not say which frame navigates).
        if (std::optional<std::string> message = g_host->messageOf(navigation.url)) {
            webkit_policy_decision_ignore(decision);
            if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
                g_host->warning("WebView: a page message sent as a new window was dropped");
                return TRUE;
            }
            // The origin is copied now, because another document may be committed before the event
            // runs.
            self->Queue([self, text = std::move(*message), origin = self->_shownOrigin] {
                if (self->_callbacks.onMessage) self->_callbacks.onMessage(text, origin);
            });
            return TRUE;
        }
        navigation.isUserGesture = webkit_navigation_action_is_user_gesture(action);
        navigation.isNewWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        // Pages of the app's own (about:blank, data of a load we started) load as they are.
        NavigationDecision answer = NavigationDecision::Load;
        // The address must match exactly and the type must be OTHER, so a link click or a reload
        // to the same address is still put to the owner.
        const bool appLoad = !navigation.isNewWindow && !self->_appLoad.empty() && navigation.url == self->_appLoad &&
                             webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER;
        // Clearing the address lets each Load pass once. In the other case the owner is called
        // directly, not through the queue, because WebKit needs the answer in this handler.
        if (appLoad)
            self->_appLoad.clear();
        else if (self->_callbacks.decideNavigation)
            answer = self->_callbacks.decideNavigation(navigation);
        // The owner is asked about new windows too, but its answer does not count: they end in
        // onHooked.
        if (navigation.isNewWindow) answer = NavigationDecision::Refuse;
        if (answer == NavigationDecision::Load) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        webkit_policy_decision_ignore(decision);
        self->Queue([self, navigation] {
            if (self->_callbacks.onHooked) self->_callbacks.onHooked(navigation);
        });
        return TRUE;
    }

    static void OnProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
        auto* self = static_cast<View*>(data);
        // Uses the tab-separated layout of ErrorText, with the reason in the place of the address.
        std::string text = std::string("-1\tnet::ERR_FAILED\t") + (reason == WEBKIT_WEB_PROCESS_CRASHED ? "the page's process crashed"
                                                                                                      : "the page's process ended");
        self->_failed = true;
        self->Queue([self, text] {
            if (self->_callbacks.onError) self->_callbacks.onError(text);
        });
    }

    static gboolean OnFocusChange(GtkWidget*, GdkEventFocus*, gpointer) {
        // Gaining and losing the focus both come here, and the host is not told which. FALSE lets
        // GTK go on handling the event.
        g_host->ownFocusChanged();
        return FALSE;
    }

    // A press in the page gives it the keyboard, also where no window manager would.
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
        auto* self = static_cast<View*>(data);
        // The press's own time goes along, since window managers may turn down a focus request
        // that looks older than the last user input.
        if (!gtk_window_is_active(GTK_WINDOW(self->_window)))
            if (GdkWindow* own = gtk_widget_get_window(self->_window)) gdk_window_focus(own, event->time);
        return FALSE;
    }

    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
        // Escape in the page is the device's back key, as in the app's window.
        if (event->keyval == GDK_KEY_Escape) {
            // TRUE ends the handling at the window, so the page does not see Escape.
            g_host->queueBackKey();
            return TRUE;
        }
        return FALSE;
    }

    Callbacks _callbacks;
    float _bottomInset = 0;
    uint64_t _id = ++g_nextViewId;
    // The address of a Load that OnDecidePolicy has not yet matched; empty when none is waiting.
    std::string _appLoad;
    std::string _shownOrigin;  // of the document committed last in the top frame
    WebKitWebView* _view = nullptr;
    GtkWidget* _window = nullptr;
    std::vector<std::function<void()>> _events;
    std::vector<GObject*> _resources;
    Display::FramePlacement _placed{-1, -1, -1, -1, 0};
    unsigned long _x11Parent = 0;
    bool _transientSet = false;
    bool _visible = false;
    bool _failed = false;
};

void Pump() {
    // GTK's sources run first and their signal handlers fill the views' queues; then each view
    // empties its queue. An event that arrives in the first step can so reach the app in the same
    // pump.
    Global& g = G();
    if (!g.initOk) return;
    // Whatever GTK has ready now, without waiting; a bound keeps a busy page from holding the frame.
    for (int i = 0; i < 200 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    // A copy, because callbacks may create or destroy views during the loop. Destroyed ones fail
    // the check below, and new ones wait for the next pump.
    std::vector<View*> views = g.live;
    for (View* view : views)
        if (std::find(g.live.begin(), g.live.end(), view) != g.live.end()) view->Dispatch();
    if (g.live.empty() && !g.contexts.empty() && ++g.idlePumps > RELEASE_AFTER_IDLE_PUMPS) {
        // Drops the map's references; the next view then makes a new context through ContextFor.
        for (auto& [folder, context] : g.contexts) g_object_unref(context);
        g.contexts.clear();
        // What the browser freed goes back to the system, not only to the allocator.
        malloc_trim(0);
    }
}

bool IsAvailable(std::string* reason) { return Init(reason); }

std::unique_ptr<WebView> Create(const WebView::Options& options, WebView::Callbacks callbacks) {
    std::string reason;
    if (!Init(&reason)) {
        g_host->error("WebView: no browser here (" + reason + ")");
        return nullptr;
    }
    return std::make_unique<View>(options, std::move(callbacks));
}

void WaitForActivity(int ms) {
    if (!G().initOk) return;
    // The timer bounds the blocking call below, with at least 1 ms even for zero or negative
    // values. When it fires it removes itself, which is why it is looked up by id before being
    // destroyed.
    guint timer = g_timeout_add(static_cast<guint>(std::max(1, ms)), [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
    // Runs one round, in which handlers only fill the queues; the callbacks queued wait for the
    // next Pump.
    g_main_context_iteration(nullptr, TRUE);
    // The timer may still be pending when something else woke the loop.
    if (GSource* source = g_main_context_find_source_by_id(nullptr, timer)) g_source_destroy(source);
}

int LiveViews() { return static_cast<int>(G().live.size()); }

bool HoldsFocus() {
#ifdef GDK_WINDOWING_X11
    // The app's own window is in the list too, so the answer stays yes when the keyboard moves
    // between the game and a page.
    std::vector<unsigned long> windows;
    for (View* view : G().live)
        if (unsigned long id = view->X11Id()) windows.push_back(id);
    Display::FramePlacement game;
    if (g_host->framePlacement(game) && game.x11Window) windows.push_back(game.x11Window);
    return KeyboardIsIn(windows);
#else
    return false;
#endif
}

// Filled by position, so the order must match the fields of WebKitModule::Backend. It lives as
// long as the module is loaded, and so does the pointer handed out below.
constexpr WebKitModule::Backend BACKEND{IsAvailable, Create, WaitForActivity, LiveViews, HoldsFocus};

}  // namespace

}  // namespace Engine

// C linkage keeps the name unmangled and the visibility attribute exports it, so it can be looked
// up by name in the opened module.
extern "C" __attribute__((visibility("default"))) const Engine::WebKitModule::Backend* lumo_webkit_backend(
    const Engine::WebKitModule::Shape& shape, const Engine::WebKitModule::Host* host) {
    // The caller's shape is compared with the one this module was built with. On a difference, or
    // without a host, it returns null and g_host stays as it was.
    if (!(shape == Engine::WebKitModule::Shape{}) || !host) return nullptr;
    Engine::g_host = host;
    return &Engine::BACKEND;
}
