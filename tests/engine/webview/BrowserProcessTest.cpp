// The app's side of the browser process: what it says is outside input. Messages
// cut short, too long or of an unknown kind are refused; a process that is
// missing, ends, answers wrongly or is killed leaves the app running with a
// logged reason, its views failed and their scripts answered; an app killed
// outright takes its browser process with it. The processes
// here are small shell scripts that speak the protocol's bytes (made with its
// own Writer); the real browser is played by the parents' area e2e tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Application.h"
#include "engine/core/TestReset.h"
#include "engine/util/Log.h"
#include "engine/webview/BrowserWire.h"
#include "engine/webview/WebKitView.h"

namespace fs = std::filesystem;
namespace W = Engine::BrowserWire;
using Engine::WebKitView;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

TEST(BrowserWire, MessagesRoundTripAndMalformedOnesAreRefused) {
    std::string bytes = W::Writer(W::Kind::Message).U32(7).Text("close").Text("http://127.0.0.1:8080").Bytes();
    W::Inbox inbox;
    // Arriving in pieces changes nothing.
    inbox.Feed(bytes.data(), 3);
    std::string error;
    EXPECT_FALSE(inbox.Next(&error).has_value());
    inbox.Feed(bytes.data() + 3, bytes.size() - 3);
    std::optional<std::string> message = inbox.Next(&error);
    ASSERT_TRUE(message.has_value()) << error;
    W::Reader r(*message);
    uint32_t view = 0;
    std::string text, origin;
    EXPECT_EQ(r.kind(), W::Kind::Message);
    ASSERT_TRUE(r.U32(view) && r.Text(text) && r.Text(origin));
    EXPECT_TRUE(r.Done());
    EXPECT_EQ(view, 7u);
    EXPECT_EQ(text, "close");
    EXPECT_EQ(origin, "http://127.0.0.1:8080");

    // A text past the bound is cut when written.
    const std::string big(W::MAX_TEXT + 10, 'x');
    std::string cut = W::Writer(W::Kind::Url).U32(1).Text(big).Bytes();
    const std::string cutBody = cut.substr(4);
    W::Reader rc(cutBody);
    ASSERT_TRUE(rc.U32(view) && rc.Text(text));
    EXPECT_EQ(text.size(), W::MAX_TEXT);

    // Lengths the stream refuses.
    for (uint32_t length : {0u, uint32_t(W::MAX_MESSAGE + 1), 0xffffffffu}) {
        W::Inbox bad;
        const char raw[4] = {char(length & 0xff), char(length >> 8 & 0xff), char(length >> 16 & 0xff), char(length >> 24)};
        bad.Feed(raw, 4);
        error.clear();
        EXPECT_FALSE(bad.Next(&error).has_value());
        EXPECT_EQ(error, "a message of " + std::to_string(length) + " bytes");
    }

    // Fields the reader refuses: each case is a message body and whether reading (U32, Text) then Done succeeds.
    const struct {
        std::string body;
        bool ok;
    } cases[] = {
        {std::string("\x45\x01\x00\x00\x00\x02\x00\x00\x00hi", 11), true},
        {std::string("\x45\x01\x00\x00", 4), false},                          // number cut short
        {std::string("\x45\x01\x00\x00\x00\x05\x00\x00\x00hi", 11), false},  // text longer than the message
        {std::string("\x45\x01\x00\x00\x00\xff\xff\xff\xff", 9), false},      // text past every bound
        {std::string("\x45\x01\x00\x00\x00\x02\x00\x00\x00hi!", 12), false}, // a byte left over
        {std::string(), false},
    };
    for (const auto& c : cases) {
        W::Reader reader(c.body);
        uint32_t n = 0;
        std::string t;
        const bool read = reader.U32(n) && reader.Text(t);
        EXPECT_EQ(read && reader.Done(), c.ok) << c.body.size();
    }
    // A flag is 0 or 1 and nothing else.
    const std::string two("\x40\x02\x00\x00\x00", 5);
    W::Reader flag(two);
    bool b = false;
    EXPECT_FALSE(flag.Bool(b));
}

// A browser process of a few lines of shell: it prints `said` (protocol bytes) on its
// socket, then does `then` (`exec cat` keeps the socket open, in the same process, until the app closes it).
class BrowserProcess : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::TestReset::All();
        dir = fs::temp_directory_path() / ("lumo_browser_process_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        WebKitView::SetBrowserPathForTests("");
        Engine::TestReset::All();
        fs::remove_all(dir);
    }
    std::string Script(const std::string& name, const std::string& said, const std::string& then) {
        std::string octal;
        for (unsigned char c : said) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            octal += buf;
        }
        const fs::path path = dir / name;
        std::ofstream(path) << "#!/bin/sh\nprintf '" << octal << "' >&\"$2\"\n" << then << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
    static std::string Ready(uint32_t version, bool available, const std::string& reason = "") {
        return W::Writer(W::Kind::Ready).U32(version).Bool(available).Bool(true).Text(reason).Bytes();
    }
    // Frames until `done`, bounded generously in time: the other process runs on real time.
    static bool StepUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            WebKitView::WaitForActivity(10);
            Engine::Application::Step(1);
        }
        return done();
    }
    fs::path dir;
};

TEST_F(BrowserProcess, OneThatCannotStartOrAnswersWronglyLeavesTheBrowserUnavailable) {
    const std::string missing = (dir / "no-such-browser").string();
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {missing, "the browser process cannot be started: " + missing + ": No such file or directory"},
        {Script("ends", "", "exit 3"), "the browser process ended before it was ready (exit status 3)"},
        {Script("huge", "\xff\xff\xff\xff", "exec cat <&\"$2\" >/dev/null"), "the browser process sent a message of 4294967295 bytes"},
        {Script("other-kind", W::Writer(W::Kind::BackKey).Bytes(), "exec cat <&\"$2\" >/dev/null"),
         "the browser process answered with a malformed message"},
        {Script("bad-flag", std::string("\x11\0\0\0\x40\1\0\0\0\2\0\0\0\1\0\0\0\0\0\0\0", 21), "exec cat <&\"$2\" >/dev/null"),
         "the browser process answered with a malformed message"},
        {Script("other-build", Ready(W::VERSION + 1, true), "exec cat <&\"$2\" >/dev/null"),
         "the browser process belongs to another build of the app"},
        // What the machine lacks is its reason, as the process says it, on one line.
        {Script("no-display", Ready(W::VERSION, false, "no display\nWebView: forged"), ""), "no display WebView: forged"},
    };
    for (const auto& c : cases) {
        Engine::ScopedLogCapture capture;
        WebKitView::SetBrowserPathForTests(c.path);
        std::string reason;
        EXPECT_FALSE(WebKitView::IsAvailable(&reason)) << c.path;
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(capture->ContainsSubstring("WebView: " + c.reason)) << c.reason;
        EXPECT_EQ(WebKitView::BrowserProcessId(), 0) << c.path;
        EXPECT_EQ(WebKitView::Create({}, {}), nullptr);
    }
    // The machine's verdict is kept: no process is started again to hear it.
    EXPECT_TRUE(WebKitView::IsModuleLoaded());
}

// After a good start: garbage, an end or a kill fails the views (their owners hear an
// error and close), scripts waiting for an answer hear "", and the process is reaped.
TEST_F(BrowserProcess, OneLostAfterItStartedFailsItsViewsAndTheAppRunsOn) {
    const std::string huge = "\xff\xff\xff\xff";
    const struct {
        const char* name;
        std::string said;
        bool kill;
        const char* logged;
    } cases[] = {
        {"garbage", Ready(W::VERSION, true) + huge, false, "WebView: the browser process sent a message of 4294967295 bytes"},
        {"unknown-kind", Ready(W::VERSION, true) + W::Writer(W::Kind::Create).U32(1).Bytes(), false,
         "WebView: the browser process sent a malformed message (kind 1)"},
        {"short-field", Ready(W::VERSION, true) + W::Writer(W::Kind::Loaded).U32(1).Bytes(), false,
         "WebView: the browser process sent a malformed message (kind 66)"},
        {"killed", Ready(W::VERSION, true), true, "WebView: the browser process ended: killed by signal 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ScopedLogCapture capture;
        WebKitView::SetBrowserPathForTests(Script(c.name, c.said, "exec cat <&\"$2\" >/dev/null"));
        std::string errors, script = "<none>";
        Engine::WebView::Callbacks callbacks;
        callbacks.onError = [&](const std::string& e) { errors += e; };
        std::unique_ptr<Engine::WebView> view = WebKitView::Create({}, callbacks);
        ASSERT_NE(view, nullptr);
        const int pid = WebKitView::BrowserProcessId();
        ASSERT_GT(pid, 0);
        view->EvaluateJS("1+1", [&](const std::string& r) { script = r; });
        if (c.kill) ::kill(pid, SIGKILL);
        ASSERT_TRUE(StepUntil([&] { return !errors.empty() && script != "<none>"; })) << Joined(capture->Texts());
        EXPECT_EQ(errors, "-1\tnet::ERR_FAILED\tthe browser's process ended");
        EXPECT_EQ(script, "");
        EXPECT_EQ(WebKitView::BrowserProcessId(), 0);
        // The process goes: the app reaps it (cat hears the socket close).
        EXPECT_TRUE(StepUntil([&] { return ::kill(pid, 0) != 0; })) << "process " << pid << " left";
        EXPECT_TRUE(StepUntil([&] { return capture->ContainsSubstring(c.logged); })) << Joined(capture->Texts());
        // Nothing more comes of a failed view, and it closes quietly.
        view.reset();
        EXPECT_EQ(WebKitView::LiveViews(), 0);
    }
}

// The app killed outright (no socket closed in order, no destructor run): its browser
// process goes with it, also one that never reads its socket (the kernel's parent-death signal).
TEST_F(BrowserProcess, EndsWhenTheAppIsKilled) {
    const std::string browser = Script("deaf", Ready(W::VERSION, true), "exec sleep 600");
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t app = ::fork();
    ASSERT_GE(app, 0);
    if (app == 0) {
        ::close(report[0]);
        WebKitView::SetBrowserPathForTests(browser);
        const int pid = WebKitView::IsAvailable(nullptr) ? WebKitView::BrowserProcessId() : 0;
        if (::write(report[1], &pid, sizeof pid) != sizeof pid) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(report[1]);
    int pid = 0;
    const bool heard = ::read(report[0], &pid, sizeof pid) == sizeof pid;
    ::close(report[0]);
    ::kill(app, SIGKILL);
    ::waitpid(app, nullptr, 0);
    ASSERT_TRUE(heard);
    ASSERT_GT(pid, 0);
    // Gone, or a zombie left to whoever adopted it.
    auto gone = [pid] {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const size_t close = text.rfind(')');
        return text.empty() || close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!gone() && std::chrono::steady_clock::now() < deadline) WebKitView::WaitForActivity(10);
    EXPECT_TRUE(gone()) << "the browser process " << pid << " outlived the app";
    if (!gone()) ::kill(pid, SIGKILL);
}

}  // namespace
