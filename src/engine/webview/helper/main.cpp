// The browser process, lumo-browser: the app (engine/webview/WebKitView.cpp)
// starts it beside itself with one end of a socket pair, and it opens our
// WebKitGTK module (lumo-webkit.so, beside it) and runs the page windows the
// app asks for, speaking engine/webview/BrowserWire.h. The browser's libraries
// (GTK, WebKitGTK, Mesa) live only here, so they go when it ends: when the app
// closes the socket (no view left) or dies (the kernel's parent-death signal).
#include <dlfcn.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "engine/webview/BrowserWire.h"
#include "engine/webview/WebKitModule.h"

namespace {

using namespace Engine;
namespace W = BrowserWire;

// How long a message may wait for room on the socket before the app counts as gone.
constexpr int SEND_TIMEOUT_MS = 30000;
// How long a navigation waits for the app's decision before it is refused.
constexpr int DECISION_TIMEOUT_MS = 10000;

struct State {
    int fd = -1;
    bool running = true;
    const WebKitModule::Backend* backend = nullptr;
    void (*pump)() = nullptr;
    bool hasPlacement = false;
    Display::FramePlacement placement;
    int screenWidth = 720, screenHeight = 1280;
    std::map<uint32_t, std::unique_ptr<WebView>> views;
    std::map<uint32_t, std::string> sentUrls;
    W::Inbox inbox;
    // Messages that came while a navigation waited for its decision, in their order.
    std::deque<std::string> deferred;
    uint32_t nextRequest = 0;
};
State& S() {
    static State s;
    return s;
}

void Send(W::Writer&& writer) {
    State& s = S();
    if (s.fd < 0) return;
    if (!W::SendAll(s.fd, writer.Bytes(), SEND_TIMEOUT_MS)) s.running = false;
}

void SendLog(uint32_t level, const std::string& text) { Send(std::move(W::Writer(W::Kind::Log).U32(level).Text(text))); }

// The app hears a view's address before any event of it, so Url() there is never behind.
void SyncUrl(uint32_t id) {
    State& s = S();
    auto it = s.views.find(id);
    if (it == s.views.end()) return;
    const std::string url = it->second->Url();
    std::string& sent = s.sentUrls[id];
    if (url == sent) return;
    sent = url;
    Send(std::move(W::Writer(W::Kind::Url).U32(id).Text(url)));
}

void SendEvent(W::Kind kind, uint32_t id, const std::string& text) {
    SyncUrl(id);
    Send(std::move(W::Writer(kind).U32(id).Text(text)));
}

bool FocusInApp() { return S().backend && S().backend->holdsFocus(); }

void AnswerFocus(W::Reader& reader) {
    uint32_t query = 0;
    if (!reader.U32(query) || !reader.Done()) {
        S().running = false;
        return;
    }
    Send(std::move(W::Writer(W::Kind::FocusAnswer).U32(query).Bool(FocusInApp())));
}

// Asked inside the browser's signal: the page waits for the app's word, answering
// the app's focus questions meanwhile (the app may be waiting for one) and keeping
// everything else for later (it may close this very view).
WebView::NavigationDecision AskApp(uint32_t id, const WebView::Navigation& navigation) {
    State& s = S();
    const uint32_t request = ++s.nextRequest;
    SyncUrl(id);
    Send(std::move(W::Writer(W::Kind::Decide).U32(request).U32(id).Text(navigation.url).Bool(navigation.isUserGesture).Bool(navigation.isNewWindow)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DECISION_TIMEOUT_MS);
    while (s.running) {
        std::string error;
        while (std::optional<std::string> message = s.inbox.Next(&error)) {
            W::Reader reader(*message);
            if (reader.kind() == W::Kind::Decision) {
                uint32_t answered = 0;
                bool load = false;
                if (!reader.U32(answered) || !reader.Bool(load) || !reader.Done()) {
                    s.running = false;
                    return WebView::NavigationDecision::Refuse;
                }
                if (answered == request) return load ? WebView::NavigationDecision::Load : WebView::NavigationDecision::Refuse;
            } else if (reader.kind() == W::Kind::FocusQuery) {
                AnswerFocus(reader);
            } else {
                s.deferred.push_back(std::move(*message));
            }
        }
        if (!error.empty()) s.running = false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (!s.running || left <= 0) break;
        if (W::WaitReadable(s.fd, static_cast<int>(left)) && !W::ReceiveAvailable(s.fd, s.inbox)) s.running = false;
    }
    SendLog(1, "WebView: no decision from the app for a navigation; refused");
    return WebView::NavigationDecision::Refuse;
}

WebView::Callbacks CallbacksFor(uint32_t id) {
    WebView::Callbacks c;
    c.onMessage = [id](const std::string& message, const std::string& origin) {
        SyncUrl(id);
        Send(std::move(W::Writer(W::Kind::Message).U32(id).Text(message).Text(origin)));
    };
    c.onError = [id](const std::string& text) { SendEvent(W::Kind::Failed, id, text); };
    c.onHttpError = [id](const std::string& text) { SendEvent(W::Kind::HttpError, id, text); };
    c.onLoaded = [id](const std::string& url) { SendEvent(W::Kind::Loaded, id, url); };
    c.onStarted = [id](const std::string& url) { SendEvent(W::Kind::Started, id, url); };
    c.onHooked = [id](const WebView::Navigation& navigation) {
        SyncUrl(id);
        Send(std::move(W::Writer(W::Kind::Hooked).U32(id).Text(navigation.url).Bool(navigation.isUserGesture).Bool(navigation.isNewWindow)));
    };
    c.decideNavigation = [id](const WebView::Navigation& navigation) { return AskApp(id, navigation); };
    return c;
}

WebView* ViewOf(uint32_t id) {
    auto it = S().views.find(id);
    return it == S().views.end() ? nullptr : it->second.get();
}

// One message of the app; false when it is malformed.
bool Handle(const std::string& message) {
    State& s = S();
    W::Reader r(message);
    uint32_t id = 0;
    switch (r.kind()) {
    case W::Kind::Create: {
        WebView::Options o;
        uint32_t inset = 0;
        if (!r.U32(id) || !r.Bool(o.transparent) || !r.Bool(o.zoom) || !r.Bool(o.forceDark) || !r.Text(o.userAgent) ||
            !r.Text(o.dataDirectory) || !r.U32(inset) || !r.Done() || s.views.count(id))
            return false;
        std::memcpy(&o.bottomInset, &inset, sizeof inset);
        if (auto view = s.backend->create(o, CallbacksFor(id))) s.views[id] = std::move(view);
        else SendEvent(W::Kind::Failed, id, "-1\tnet::ERR_FAILED\tthe browser made no view");
        return true;
    }
    case W::Kind::Load: {
        std::string url;
        if (!r.U32(id) || !r.Text(url) || !r.Done()) return false;
        if (WebView* v = ViewOf(id)) v->Load(url);
        return true;
    }
    case W::Kind::Show: {
        bool visible = false;
        if (!r.U32(id) || !r.Bool(visible) || !r.Done()) return false;
        if (WebView* v = ViewOf(id)) v->SetVisibility(visible);
        return true;
    }
    case W::Kind::Evaluate: {
        uint32_t script = 0;
        std::string text;
        if (!r.U32(id) || !r.U32(script) || !r.Text(text) || !r.Done()) return false;
        if (WebView* v = ViewOf(id)) {
            if (script == 0)
                v->EvaluateJS(text, nullptr);
            else
                v->EvaluateJS(text, [id, script](const std::string& result) {
                    Send(std::move(W::Writer(W::Kind::ScriptResult).U32(id).U32(script).Text(result)));
                });
        } else if (script != 0) {
            Send(std::move(W::Writer(W::Kind::ScriptResult).U32(id).U32(script).Text("")));
        }
        return true;
    }
    case W::Kind::ClearCache:
        if (!r.U32(id) || !r.Done()) return false;
        if (WebView* v = ViewOf(id)) v->ClearCache();
        return true;
    case W::Kind::TextZoom: {
        int32_t percent = 100;
        if (!r.U32(id) || !r.I32(percent) || !r.Done()) return false;
        if (WebView* v = ViewOf(id)) v->SetTextZoom(percent);
        return true;
    }
    case W::Kind::Close:
        if (!r.U32(id) || !r.Done()) return false;
        s.views.erase(id);
        s.sentUrls.erase(id);
        return true;
    case W::Kind::Place: {
        Display::FramePlacement p;
        bool has = false;
        uint64_t window = 0;
        int32_t sw = 0, sh = 0;
        if (!r.Bool(has) || !r.I32(p.x) || !r.I32(p.y) || !r.I32(p.width) || !r.I32(p.height) || !r.U64(window) || !r.I32(sw) ||
            !r.I32(sh) || !r.Done())
            return false;
        p.x11Window = static_cast<unsigned long>(window);
        s.hasPlacement = has;
        s.placement = p;
        s.screenWidth = sw;
        s.screenHeight = sh;
        return true;
    }
    case W::Kind::FocusQuery: AnswerFocus(r); return s.running;
    case W::Kind::Decision: return true;  // one whose navigation gave up waiting
    default: return false;
    }
}

void HandleAll() {
    State& s = S();
    std::string error;
    while (s.running) {
        std::string message;
        if (!s.deferred.empty()) {
            message = std::move(s.deferred.front());
            s.deferred.pop_front();
        } else if (std::optional<std::string> next = s.inbox.Next(&error)) {
            message = std::move(*next);
        } else {
            break;
        }
        if (!Handle(message)) {
            std::fprintf(stderr, "lumo-browser: a malformed message from the app (kind %u); ending\n",
                         unsigned(static_cast<unsigned char>(message[0])));
            s.running = false;
        }
    }
    if (!error.empty()) {
        std::fprintf(stderr, "lumo-browser: %s from the app; ending\n", error.c_str());
        s.running = false;
    }
}

const WebKitModule::Host HOST{
    [](const std::string& text) { SendLog(0, text); },
    [](const std::string& text) { SendLog(1, text); },
    [](void (*pump)()) { S().pump = pump; },
    [](Display::FramePlacement& placement) {
        if (!S().hasPlacement) return false;
        placement = S().placement;
        return true;
    },
    [] { return S().screenWidth; },
    [] { return S().screenHeight; },
    [] { Send(W::Writer(W::Kind::BackKey)); },
    [](const std::string& url) { return WebView::OriginOf(url); },
    [](const std::string& url) { return WebView::MessageOf(url); },
    [] { Send(W::Writer(W::Kind::FocusChanged)); },
    [] { Send(W::Writer(W::Kind::FocusGame)); },
};

std::string BesideThisProgram() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return WebKitModule::FILE_NAME;
    return (self.parent_path() / WebKitModule::FILE_NAME).string();
}

// The module and the browser: the reason when either is missing.
bool Open(const std::string& path, bool& moduleLoaded, std::string& reason) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        reason = "the browser module cannot be loaded: " + std::string(why ? why : path);
        return false;
    }
    auto entry = reinterpret_cast<WebKitModule::EntryFunction>(dlsym(handle, WebKitModule::ENTRY));
    if (!entry) {
        reason = "the browser module " + path + " has no entry " + WebKitModule::ENTRY;
        return false;
    }
    S().backend = entry(WebKitModule::Shape{}, &HOST);
    if (!S().backend) {
        reason = "the browser module " + path + " belongs to another build of the app";
        return false;
    }
    moduleLoaded = true;
    return S().backend->isAvailable(&reason);
}

int Usage() {
    std::fprintf(stderr, "lumo-browser: the app's browser process, started by the app (--socket FD --parent PID [--module PATH])\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    State& s = S();
    std::string module;
    long parent = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--socket") s.fd = std::atoi(value.c_str());
        else if (key == "--parent") parent = std::atol(value.c_str());
        else if (key == "--module") module = value;
        else return Usage();
    }
    if (s.fd < 0 || parent <= 0 || argc % 2 == 0) return Usage();
    // Ends with the app, also when the app is killed; an app already gone before this line is seen here.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) return 0;
    // The browser's own processes start from here: the app's socket is not theirs.
    fcntl(s.fd, F_SETFD, FD_CLOEXEC);
    signal(SIGPIPE, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    bool moduleLoaded = false;
    std::string reason;
    const bool available = Open(module.empty() ? BesideThisProgram() : module, moduleLoaded, reason);
    Send(std::move(W::Writer(W::Kind::Ready).U32(W::VERSION).Bool(available).Bool(moduleLoaded).Text(reason)));
    if (!available || !s.running) return 0;

    // The app's messages wake the browser's loop; they are read here and handled between its iterations.
    g_unix_fd_add(s.fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                  [](gint fd, GIOCondition, gpointer) -> gboolean {
                      if (W::ReceiveAvailable(fd, S().inbox)) return G_SOURCE_CONTINUE;
                      S().running = false;
                      return G_SOURCE_REMOVE;
                  },
                  nullptr);
    while (s.running) {
        s.backend->waitForActivity(1000);
        HandleAll();
        if (s.pump) s.pump();
        for (const auto& [id, view] : s.views) SyncUrl(id);
    }
    // The views go first, so the browser's own processes hear that their pages are gone.
    s.views.clear();
    if (s.pump) s.pump();
    close(s.fd);
    // GTK's and WebKit's exit handlers are not needed for anything the app keeps.
    std::fflush(nullptr);
    _exit(0);
}
