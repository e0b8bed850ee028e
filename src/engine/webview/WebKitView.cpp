#include "engine/webview/WebKitView.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/core/Screen.h"
#include "engine/util/Log.h"
#include "engine/webview/BrowserWire.h"
#include "engine/window/Display.h"

namespace Engine {

namespace {

namespace W = BrowserWire;
using Clock = std::chrono::steady_clock;

// Generous bounds: a loaded machine (or a sanitizer build) starts GTK slowly.
constexpr int READY_TIMEOUT_MS = 30000;
constexpr int SEND_TIMEOUT_MS = 2000;
constexpr int FOCUS_TIMEOUT_MS = 2000;
// The browser process ends this many frames after the last view closed (a page
// reloaded with a new view keeps it).
constexpr int RELEASE_AFTER_IDLE_FRAMES = 30;
// An ending browser process that has not gone after this is killed.
constexpr auto END_GRACE = std::chrono::seconds(5);
constexpr const char* GONE_ERROR = "-1\tnet::ERR_FAILED\tthe browser's process ended";

class RemoteView;

struct Ending {
    pid_t pid;
    Clock::time_point killAt;
    bool expected;
};

struct Browser {
    std::string helperPath, modulePath;  // empty: beside the executable
    pid_t pid = 0;
    int fd = -1;
    W::Inbox inbox;
    // Messages that came while the app waited for a focus answer, in their order.
    std::deque<std::string> deferred;
    std::map<uint32_t, RemoteView*> views;
    uint32_t nextView = 0, nextScript = 0, nextQuery = 0;
    int idleFrames = 0;
    bool moduleLoaded = false;
    // What a browser process that started said about this machine (no display, no module): asked once.
    bool verdictKnown = false;
    std::string unavailable;
    bool pumpRegistered = false;
    bool placed = false;
    Display::FramePlacement lastPlacement;
    bool lastHasPlacement = false;
    int lastScreenWidth = 0, lastScreenHeight = 0;
    std::vector<Ending> ending;
    // Callbacks owed to views after the browser process was lost, run in the next Messages phase.
    std::vector<std::pair<uint32_t, std::function<void()>>> posted;
};
Browser& B() {
    static Browser b;
    return b;
}

bool Connected() { return B().fd >= 0; }
void Lost(const std::string& why, bool keepSaid = false);

void Send(W::Writer&& writer) {
    Browser& b = B();
    if (b.fd < 0) return;
    if (!W::SendAll(b.fd, writer.Bytes(), SEND_TIMEOUT_MS)) Lost("takes no messages");
}

class RemoteView final : public WebView {
public:
    RemoteView(uint32_t id, Callbacks callbacks) : _id(id), _callbacks(std::move(callbacks)) { B().views[_id] = this; }
    ~RemoteView() override {
        B().views.erase(_id);
        Send(std::move(W::Writer(W::Kind::Close).U32(_id)));
    }

    void Load(const std::string& url) override { Send(std::move(W::Writer(W::Kind::Load).U32(_id).Text(url))); }
    void SetVisibility(bool visible) override {
        _visible = visible;
        Send(std::move(W::Writer(W::Kind::Show).U32(_id).Bool(visible)));
    }
    bool IsVisible() const override { return _visible; }
    void EvaluateJS(const std::string& script, std::function<void(const std::string&)> onResult) override {
        uint32_t script_id = 0;
        if (onResult) {
            script_id = ++B().nextScript;
            _scripts[script_id] = std::move(onResult);
        }
        if (!Connected()) {
            Fail();
            return;
        }
        Send(std::move(W::Writer(W::Kind::Evaluate).U32(_id).U32(script_id).Text(script)));
    }
    void ClearCache() override { Send(std::move(W::Writer(W::Kind::ClearCache).U32(_id))); }
    void SetTextZoom(int percent) override { Send(std::move(W::Writer(W::Kind::TextZoom).U32(_id).I32(percent))); }
    std::string Url() const override { return _url; }

    const Callbacks& callbacks() const { return _callbacks; }
    void SetUrl(const std::string& url) { _url = url; }
    void ScriptDone(uint32_t script, const std::string& result) {
        auto it = _scripts.find(script);
        if (it == _scripts.end()) return;
        auto callback = std::move(it->second);
        _scripts.erase(it);
        callback(result);
    }
    // The browser process is gone: the page failed, and scripts waiting for it hear "".
    void Fail() {
        Browser& b = B();
        const uint32_t id = _id;
        for (auto& [script, callback] : _scripts)
            b.posted.emplace_back(id, [callback = std::move(callback)] { callback(""); });
        _scripts.clear();
        if (!_failed && _callbacks.onError)
            b.posted.emplace_back(id, [this] {
                auto onError = _callbacks.onError;  // the call may destroy this view
                onError(GONE_ERROR);
            });
        _failed = true;
    }

private:
    uint32_t _id;
    Callbacks _callbacks;
    bool _visible = false;
    bool _failed = false;
    std::string _url;
    std::map<uint32_t, std::function<void(const std::string&)>> _scripts;
};

RemoteView* ViewOf(uint32_t id) {
    auto it = B().views.find(id);
    return it == B().views.end() ? nullptr : it->second;
}

// The browser's windows are the app's own: the keyboard in them is not the app leaving.
class BrowserWindows final : public Display::OwnWindows {
public:
    bool HoldFocus() override;
};
BrowserWindows g_browserWindows;

std::string BesideExecutable(const char* name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return name;
    return (self.parent_path() / name).string();
}

std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "status " + std::to_string(status);
}

// Closes the socket (the process ends on its own when it reads the end) and keeps it to reap.
// What it said before is handled still when `keepSaid`.
void Disconnect(bool expected, bool keepSaid = false) {
    Browser& b = B();
    if (b.fd >= 0) close(b.fd);
    b.fd = -1;
    if (b.pid > 0) b.ending.push_back({b.pid, Clock::now() + END_GRACE, expected});
    b.pid = 0;
    b.inbox.Clear();
    if (!keepSaid) b.deferred.clear();
    b.idleFrames = 0;
    b.placed = false;
}

void Lost(const std::string& why, bool keepSaid) {
    Browser& b = B();
    if (b.fd < 0) return;
    Log::Error("WebView: the browser process " + why + "; its pages are closed");
    Disconnect(false, keepSaid);
    const bool hadViews = !b.views.empty();
    for (auto& [id, view] : b.views) view->Fail();
    // Its window may have had the keyboard: the game's window takes it rather than nobody.
    if (hadViews) Display::FocusGameWindow();
}

void Reap() {
    auto& ending = B().ending;
    for (size_t i = 0; i < ending.size();) {
        int status = 0;
        const pid_t got = waitpid(ending[i].pid, &status, WNOHANG);
        if (got == 0 && Clock::now() < ending[i].killAt) {
            ++i;
            continue;
        }
        if (got == 0) {
            // Past its time: it goes now.
            kill(ending[i].pid, SIGKILL);
            waitpid(ending[i].pid, &status, 0);
            Log::Warning("WebView: the browser process did not end when asked and was killed");
        } else if (got > 0 && (!ending[i].expected || !WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            Log::Error("WebView: the browser process ended: " + DescribeStatus(status));
        }
        ending.erase(ending.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A text of the browser process as one log line of bounded length, whatever it holds.
std::string OneLine(std::string text) {
    if (text.size() > 2000) text.resize(2000);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

void Pump();

// One message of the browser process; false when it is malformed.
bool Handle(const std::string& message) {
    W::Reader r(message);
    uint32_t id = 0;
    std::string text;
    switch (r.kind()) {
    case W::Kind::Started:
    case W::Kind::Loaded:
    case W::Kind::Failed:
    case W::Kind::HttpError: {
        if (!r.U32(id) || !r.Text(text) || !r.Done()) return false;
        RemoteView* v = ViewOf(id);
        if (!v) return true;
        const WebView::Callbacks& c = v->callbacks();
        const auto& callback = r.kind() == W::Kind::Started  ? c.onStarted
                               : r.kind() == W::Kind::Loaded ? c.onLoaded
                               : r.kind() == W::Kind::Failed ? c.onError
                                                             : c.onHttpError;
        if (callback) {
            auto copy = callback;  // the call may destroy the view and its callbacks
            copy(text);
        }
        return true;
    }
    case W::Kind::Message: {
        std::string origin;
        if (!r.U32(id) || !r.Text(text) || !r.Text(origin) || !r.Done()) return false;
        if (RemoteView* v = ViewOf(id); v && v->callbacks().onMessage) {
            auto copy = v->callbacks().onMessage;
            copy(text, origin);
        }
        return true;
    }
    case W::Kind::Hooked: {
        WebView::Navigation n;
        if (!r.U32(id) || !r.Text(n.url) || !r.Bool(n.isUserGesture) || !r.Bool(n.isNewWindow) || !r.Done()) return false;
        if (RemoteView* v = ViewOf(id); v && v->callbacks().onHooked) {
            auto copy = v->callbacks().onHooked;
            copy(n);
        }
        return true;
    }
    case W::Kind::Decide: {
        uint32_t request = 0;
        WebView::Navigation n;
        if (!r.U32(request) || !r.U32(id) || !r.Text(n.url) || !r.Bool(n.isUserGesture) || !r.Bool(n.isNewWindow) || !r.Done())
            return false;
        bool load = false;
        if (RemoteView* v = ViewOf(id))
            load = !v->callbacks().decideNavigation || v->callbacks().decideNavigation(n) == WebView::NavigationDecision::Load;
        Send(std::move(W::Writer(W::Kind::Decision).U32(request).Bool(load)));
        return true;
    }
    case W::Kind::ScriptResult: {
        uint32_t script = 0;
        if (!r.U32(id) || !r.U32(script) || !r.Text(text) || !r.Done()) return false;
        if (RemoteView* v = ViewOf(id)) v->ScriptDone(script, text);
        return true;
    }
    case W::Kind::Url:
        if (!r.U32(id) || !r.Text(text) || !r.Done()) return false;
        if (RemoteView* v = ViewOf(id)) v->SetUrl(text);
        return true;
    case W::Kind::BackKey:
        if (!r.Done()) return false;
        Input::QueueKey(KeyCode::Escape);
        return true;
    case W::Kind::FocusChanged:
        if (!r.Done()) return false;
        Display::OwnWindowFocusChanged();
        return true;
    case W::Kind::FocusGame:
        if (!r.Done()) return false;
        Display::FocusGameWindow();
        return true;
    case W::Kind::FocusAnswer: {
        uint32_t query = 0;
        bool held = false;
        return r.U32(query) && r.Bool(held) && r.Done();  // one that came after its question gave up
    }
    case W::Kind::Log: {
        uint32_t level = 0;
        if (!r.U32(level) || !r.Text(text) || !r.Done() || level > 1) return false;
        if (level == 0) Log::Warning(OneLine(text));
        else Log::Error(OneLine(text));
        return true;
    }
    default: return false;
    }
}

bool CheckedHandle(const std::string& message) {
    if (Handle(message)) return true;
    Lost("sent a malformed message (kind " + std::to_string(static_cast<unsigned char>(message[0])) + ")");
    return false;
}

// Reads what is there; false (the process lost) at its end or a broken stream.
bool Receive() {
    Browser& b = B();
    if (b.fd < 0) return false;
    if (!W::ReceiveAvailable(b.fd, b.inbox)) {
        // What it said before it went still counts: the next Messages phase hears it.
        std::string error;
        while (std::optional<std::string> m = b.inbox.Next(&error)) b.deferred.push_back(std::move(*m));
        Lost("closed its connection", true);
        return false;
    }
    return true;
}

std::optional<std::string> NextMessage() {
    Browser& b = B();
    if (!b.deferred.empty()) {
        std::string m = std::move(b.deferred.front());
        b.deferred.pop_front();
        return m;
    }
    if (b.fd < 0) return std::nullopt;
    std::string error;
    std::optional<std::string> m = b.inbox.Next(&error);
    if (!error.empty()) Lost("sent " + error);
    return m;
}

void SendPlacement(bool force) {
    Browser& b = B();
    Display::FramePlacement p;
    const bool has = Display::GetFramePlacement(p);
    const int sw = Screen::width(), sh = Screen::height();
    if (!force && b.placed && has == b.lastHasPlacement && sw == b.lastScreenWidth && sh == b.lastScreenHeight &&
        (!has || (p.x == b.lastPlacement.x && p.y == b.lastPlacement.y && p.width == b.lastPlacement.width &&
                  p.height == b.lastPlacement.height && p.x11Window == b.lastPlacement.x11Window)))
        return;
    b.placed = true;
    b.lastHasPlacement = has;
    b.lastPlacement = p;
    b.lastScreenWidth = sw;
    b.lastScreenHeight = sh;
    Send(std::move(W::Writer(W::Kind::Place).Bool(has).I32(p.x).I32(p.y).I32(p.width).I32(p.height).U64(p.x11Window).I32(sw).I32(sh)));
}

void Pump() {
    Browser& b = B();
    Reap();
    if (Connected()) Receive();
    while (std::optional<std::string> m = NextMessage())
        if (!CheckedHandle(*m)) break;
    // Owed callbacks of a lost browser process, for views still alive.
    std::vector<std::pair<uint32_t, std::function<void()>>> posted = std::move(b.posted);
    b.posted.clear();
    for (auto& [id, call] : posted)
        if (ViewOf(id)) call();
    if (!Connected()) return;
    if (b.views.empty()) {
        if (++b.idleFrames > RELEASE_AFTER_IDLE_FRAMES) Disconnect(true);
        return;
    }
    b.idleFrames = 0;
    SendPlacement(false);
}

// Starts the browser process and waits for its word; the reason when there is none.
bool Start(std::string* reason) {
    Browser& b = B();
    if (Connected()) return true;
    auto fail = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    if (b.verdictKnown) return fail(b.unavailable);
    const std::string path = b.helperPath.empty() ? BesideExecutable(W::HELPER_NAME) : b.helperPath;
    if (access(path.c_str(), X_OK) != 0)
        return fail("the browser process cannot be started: " + path + ": " + std::strerror(errno));
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        return fail(std::string("the browser process cannot be started: no socket (") + std::strerror(errno) + ")");
    // Everything the child needs is made before the fork: after it, the child only calls what a forked thread may.
    const pid_t parent = getpid();
    std::vector<std::string> args{path, "--socket", std::to_string(sv[1]), "--parent", std::to_string(parent)};
    if (!b.modulePath.empty()) args.insert(args.end(), {"--module", b.modulePath});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(0);
        fcntl(sv[1], F_SETFD, 0);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(sv[1]);
    if (pid < 0) {
        close(sv[0]);
        return fail(std::string("the browser process cannot be started: ") + std::strerror(errno));
    }
    b.pid = pid;
    b.fd = sv[0];
    b.inbox.Clear();
    b.deferred.clear();

    const auto deadline = Clock::now() + std::chrono::milliseconds(READY_TIMEOUT_MS);
    std::optional<std::string> ready;
    std::string error;
    while (!ready && error.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            error = "did not answer within " + std::to_string(READY_TIMEOUT_MS / 1000) + " s";
            break;
        }
        if (!W::WaitReadable(b.fd, static_cast<int>(left))) continue;
        const bool open = W::ReceiveAvailable(b.fd, b.inbox);
        ready = b.inbox.Next(&error);
        if (!error.empty()) error = "sent " + error;
        else if (!ready && !open) error = "ended before it was ready";
    }
    bool available = false;
    std::string said;
    if (ready) {
        W::Reader r(*ready);
        uint32_t version = 0;
        if (r.kind() != W::Kind::Ready || !r.U32(version) || !r.Bool(available) || !r.Bool(b.moduleLoaded) || !r.Text(said) ||
            !r.Done())
            error = "answered with a malformed message";
        else if (version != W::VERSION)
            error = "belongs to another build of the app";
    }
    // A process that failed is not kept: it is waited for here (one that went silent, killed first).
    auto end = [&](bool kill_it) {
        close(b.fd);
        b.fd = -1;
        b.pid = 0;
        b.inbox.Clear();
        if (kill_it) kill(pid, SIGKILL);
        int status = 0;
        return waitpid(pid, &status, 0) == pid ? DescribeStatus(status) : std::string("not found");
    };
    if (!error.empty()) {
        const bool silent = error.rfind("ended", 0) != 0;
        const std::string status = end(silent);
        return fail("the browser process " + error + (silent ? "" : " (" + status + ")"));
    }
    if (!available) {
        // No display, no module: a new process would say the same.
        end(false);
        b.verdictKnown = true;
        b.unavailable = OneLine(said);
        return fail(b.unavailable);
    }
    if (!b.pumpRegistered) {
        b.pumpRegistered = true;
        Application::RegisterSystem(FramePhase::Messages, 50, Pump);
        Display::SetOwnWindows(&g_browserWindows);
    }
    return true;
}

// Asked when the game's window loses or gains the keyboard: the browser process looks at the X server now.
bool BrowserWindows::HoldFocus() {
    Browser& b = B();
    if (!Connected() || b.views.empty()) return false;
    const uint32_t query = ++b.nextQuery;
    Send(std::move(W::Writer(W::Kind::FocusQuery).U32(query)));
    const auto deadline = Clock::now() + std::chrono::milliseconds(FOCUS_TIMEOUT_MS);
    while (Connected()) {
        std::string error;
        while (std::optional<std::string> m = b.inbox.Next(&error)) {
            W::Reader r(*m);
            if (r.kind() == W::Kind::FocusAnswer) {
                uint32_t answered = 0;
                bool held = false;
                if (!r.U32(answered) || !r.Bool(held) || !r.Done()) {
                    Lost("sent a malformed focus answer");
                    return false;
                }
                if (answered == query) return held;
            } else if (r.kind() == W::Kind::Decide) {
                // The page may be waiting for this while we wait for it.
                if (!CheckedHandle(*m)) return false;
            } else {
                b.deferred.push_back(std::move(*m));
            }
        }
        if (!error.empty()) {
            Lost("sent " + error);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        if (W::WaitReadable(b.fd, static_cast<int>(left)) && !Receive()) return false;
    }
    Log::Warning("WebView: the browser process did not say where the keyboard is");
    return false;
}

// As a fresh process: no browser process (the world's reset took the pump with it), paths beside the executable.
void ResetForTests() {
    Browser& b = B();
    if (b.pid > 0) kill(b.pid, SIGKILL);
    Disconnect(true);
    for (const Ending& e : b.ending) {
        kill(e.pid, SIGKILL);
        waitpid(e.pid, nullptr, 0);
    }
    b = Browser{};
}
LUMO_TEST_RESET(Engine, ResetForTests);

}  // namespace

bool WebKitView::IsAvailable(std::string* reason) {
    std::string why;
    if (Start(&why)) return true;
    Log::Error("WebView: " + why);
    if (reason) *reason = why;
    return false;
}

std::unique_ptr<WebView> WebKitView::Create(const WebView::Options& options, WebView::Callbacks callbacks) {
    std::string reason;
    if (!Start(&reason)) {
        Log::Error("WebView: no browser here (" + reason + ")");
        return nullptr;
    }
    Browser& b = B();
    const uint32_t id = ++b.nextView;
    auto view = std::make_unique<RemoteView>(id, std::move(callbacks));
    SendPlacement(true);
    uint32_t inset = 0;
    static_assert(sizeof inset == sizeof options.bottomInset);
    std::memcpy(&inset, &options.bottomInset, sizeof inset);
    Send(std::move(W::Writer(W::Kind::Create).U32(id).Bool(options.transparent).Bool(options.zoom).Bool(options.forceDark)
                       .Text(options.userAgent).Text(options.dataDirectory).U32(inset)));
    if (!Connected()) view->Fail();
    return view;
}

// Waiting never starts the browser: without it there is nothing to wait for.
void WebKitView::WaitForActivity(int ms) {
    Browser& b = B();
    if (!Connected()) return;
    if (!b.deferred.empty() || !b.posted.empty()) return;
    if (W::WaitReadable(b.fd, ms)) Receive();
}

int WebKitView::LiveViews() { return static_cast<int>(B().views.size()); }

bool WebKitView::IsModuleLoaded() { return B().moduleLoaded; }

int WebKitView::BrowserProcessId() { return static_cast<int>(B().pid); }

void WebKitView::SetModulePathForTests(const std::string& path) {
    Browser& b = B();
    b.modulePath = path;
    b.verdictKnown = false;
    b.moduleLoaded = false;
}

void WebKitView::SetBrowserPathForTests(const std::string& path) {
    Browser& b = B();
    b.helperPath = path;
    b.verdictKnown = false;
}

}  // namespace Engine
