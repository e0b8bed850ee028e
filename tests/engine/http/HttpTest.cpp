/*
 * Runs the HTTP client against a real local server and checks what reaches the caller, and when. A
 * test sends a request, then alternates between waiting for network activity and stepping a frame,
 * because callbacks are delivered inside a step. Server handlers run on other threads, and the
 * flag that holds back the slow route is shared with them under a mutex. Teardown has to release
 * that route before the server thread can be joined.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Core.h"
#include "engine/http/Http.h"

namespace Http = Engine::Http;

namespace {

// A real HTTP server on 127.0.0.1 with a few routes; its handler threads are
// held back by `gate` where a test needs an answer to stay pending.
class HttpTest : public ::testing::Test {
protected:
    // The routes are registered before the server starts to listen, so no request can arrive ahead
    // of its handler.
    void SetUp() override {
        Engine::Application::ResetForTests();
        server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Last-Modified", "Wed, 21 Oct 2026 07:28:00 GMT");
            res.set_content("hello " + req.get_header_value("X-Test"), "text/plain");
        });
        // Echoes the content type and the decoded fields, so a test sees what the server
        // understood and not the raw bytes.
        server.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.get_param_value("jwt") + "|" +
                                req.get_param_value("b"),
                            "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(R"({"result":"0"})", "application/json");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200000, 'x'), "application/octet-stream");
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The wait gives up the lock while it sleeps and checks the flag again on each
            // wake-up. The five-second cap keeps a handler from blocking forever if no test
            // releases it.
            cv.wait_for(lock, std::chrono::seconds(5), [this] { return released; });
            res.set_content("late", "text/plain");
        });
        // Small answers are sent at once and are not held back to be merged with later data.
        server.set_tcp_nodelay(true);
        // The system picks a free port, so test runs side by side do not collide.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // Listening blocks, so it needs its own thread. The port is already known here, and tests
        // can build addresses at once.
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    void TearDown() override {
        {
            // The flag changes under the mutex, so a handler cannot check it, miss the change and
            // then sleep through the notification.
            std::lock_guard lock(mutex);
            released = true;
        }
        cv.notify_all();
        Http::Shutdown();  // closes kept-alive connections, so the server stops at once
        server.stop();
        // The join must come before the fixture's members are destroyed, because handlers use the
        // mutex and the condition variable.
        thread.join();
        Engine::Application::ResetForTests();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Steps frames until the predicate holds, waiting for the network between frames (bounded).
    static bool PumpUntil(const std::function<bool()>& done, int maxFrames = 400) {
        // The predicate is checked before the first wait, so a finished request costs no frame.
        // The waits add up to at most 400 * 50 ms = 20 s.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Http::WaitForActivity(std::chrono::milliseconds(50));
            Engine::Application::Step(1);
        }
        // Checks once more, so a result that arrives in the last round still counts.
        return done();
    }
    // Sends one request and pumps frames until its callback has stored a result. An empty return
    // value means that no answer came within the limit, so callers assert on it before reading.
    std::optional<Http::Result> Run(Http::Request request) {
        std::optional<Http::Result> result;
        Http::Send(std::move(request), [&](Http::Result r) { result = std::move(r); });
        PumpUntil([&] { return result.has_value(); });
        return result;
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
};

TEST_F(HttpTest, GetWithHeadersCompletesOnTheMainThreadInALaterFrame) {
    Http::Request r;
    r.url = Url("/echo");
    r.headers = {{"X-Test", "value"}};
    std::optional<Http::Result> result;
    std::thread::id caller = std::this_thread::get_id(), ran;
    Http::Send(r, [&](Http::Result res) {
        ran = std::this_thread::get_id();
        EXPECT_EQ(Engine::Application::CurrentPhase(), Engine::FramePhase::Messages);
        result = std::move(res);
    });
    EXPECT_FALSE(result);  // never inside Send
    EXPECT_EQ(Http::InFlight(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(ran, caller);
    EXPECT_EQ(result->status, 200);
    EXPECT_TRUE(result->Ok());
    EXPECT_EQ(result->body, "hello value");
    EXPECT_EQ(result->lastModified, "Wed, 21 Oct 2026 07:28:00 GMT");
    // The request has left the count by the time its callback has run.
    EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpTest, FormPostIsUrlEncodedInOrder) {
    Http::Request r;
    r.method = Http::Method::Post;
    r.url = Url("/form");
    // The values hold characters with a meaning of their own in a form: an unescaped '&' would
    // split the field and an unescaped '+' would be read as a space.
    r.form = {{"jwt", "a.b-c_d+e/f=="}, {"b", "x y&z"}};
    auto result = Run(r);
    ASSERT_TRUE(result);
    // The server's decoded values equal the originals, so the escaping survives the round trip.
    EXPECT_EQ(result->body, "application/x-www-form-urlencoded|a.b-c_d+e/f==|x y&z");
    EXPECT_EQ(Http::EncodeForm(r.form), "jwt=a.b-c_d%2Be%2Ff%3D%3D&b=x%20y%26z");
}

TEST_F(HttpTest, HeadGivesHeadersWithoutBody) {
    Http::Request r;
    r.method = Http::Method::Head;
    r.url = Url("/echo");
    auto result = Run(r);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // A separate flag is needed because an empty body string alone would not tell "no body" from
    // "an empty one".
    EXPECT_FALSE(result->hasBody);
    EXPECT_EQ(result->lastModified, "Wed, 21 Oct 2026 07:28:00 GMT");
}

TEST_F(HttpTest, ErrorsTable) {
    // An answer from the server is not a network error, whatever its status. Status 0 marks the
    // rows in which no answer was had.
    struct Case {
        const char* name;
        std::string url;
        long totalTimeoutMs;
        bool networkError;
        long status;
        bool hasBody;
    } cases[] = {
        {"HTTP error keeps its body", Url("/missing"), 5000, false, 404, true},
        {"no body", Url("/empty"), 5000, false, 204, false},
        {"refused connection", "http://127.0.0.1:1/", 5000, true, 0, false},
        {"scheme other than http(s)", "file:///etc/hostname", 5000, true, 0, false},
        {"bad address", "not a url", 5000, true, 0, false},
        {"total time-out", Url("/slow"), 150, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Http::Request r;
        r.url = c.url;
        // The slow route holds its answer for up to 5 s, so the 150 ms limit of the last row runs
        // out first.
        r.totalTimeoutMs = c.totalTimeoutMs;
        auto result = Run(r);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->networkError, c.networkError);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->hasBody, c.hasBody);
        // The error text is tied to success, not to the network flag: 404 has a text although
        // networkError is false, while 204 has none.
        EXPECT_EQ(result->error.empty(), !c.networkError && c.status < 400) << result->error;
    }
}

TEST_F(HttpTest, RedirectsAreFollowed) {
    Http::Request r;
    r.url = Url("/redirect");
    auto result = Run(r);
    ASSERT_TRUE(result);
    // No X-Test header was sent, so /echo adds nothing after "hello ". The text itself proves that
    // the second address was reached.
    EXPECT_EQ(result->body, "hello ");
}

TEST_F(HttpTest, DownloadToFileWithProgress) {
    // The process id in the name keeps runs side by side out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("lumo_http_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Http::Request r;
    r.url = Url("/big");
    r.downloadFile = (dir / "big.bin").string();
    std::vector<int64_t> progress;
    r.onProgress = [&](int64_t received, int64_t total) {
        // A total of -1 is accepted for the case that the length is not known.
        EXPECT_TRUE(total == 200000 || total == -1) << total;
        progress.push_back(received);
    };
    auto result = Run(r);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->Ok());
    EXPECT_TRUE(result->hasBody);
    // The data went to the file, so the string stays empty although hasBody is true.
    EXPECT_TRUE(result->body.empty());
    EXPECT_EQ(std::filesystem::file_size(r.downloadFile), 200000u);
    EXPECT_FALSE(std::filesystem::exists(r.downloadFile + ".part"));
    ASSERT_FALSE(progress.empty());
    // The values are running totals and not chunk sizes, so they may repeat but must not fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 200000);
    // A failed download leaves the file that was there.
    r.url = Url("/missing");
    // The callback insists on a total of 200000, which the 14-byte body of the 404 answer would
    // break.
    r.onProgress = nullptr;
    auto failed = Run(r);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 404);
    // The old size shows that the error body was not written over the earlier download.
    EXPECT_EQ(std::filesystem::file_size(r.downloadFile), 200000u);
    std::filesystem::remove_all(dir);
}

TEST_F(HttpTest, CancelledRequestNeverCompletes) {
    Http::Request r;
    r.url = Url("/slow");
    bool ran = false;
    auto id = Http::Send(r, [&](Http::Result) { ran = true; });
    Engine::Application::Step(2);
    Http::Cancel(id);
    EXPECT_EQ(Http::InFlight(), 0u);
    {
        // Lets the handler answer after the cancel; that late answer must not reach the callback.
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    // A second request shows the thread still serves after the cancel.
    auto after = Run([&] {
        Http::Request e;
        e.url = Url("/echo");
        return e;
    }());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    // Checked last, after more frames have been pumped, so a stray callback would have had its
    // chance to run.
    EXPECT_FALSE(ran);
}

TEST_F(HttpTest, ManyInFlightAllComplete) {
    int done = 0;
    for (int i = 0; i < 50; ++i) {
        Http::Request r;
        r.url = Url("/echo");
        // Only status 200 adds 1, so a single failed request keeps the sum below 50 and the pump
        // runs out. The counter needs no lock because callbacks run on the thread that steps the
        // frames.
        Http::Send(r, [&](Http::Result res) { done += res.status == 200; });
    }
    EXPECT_TRUE(PumpUntil([&] { return done == 50; }));
}

TEST_F(HttpTest, ShutdownEndsRequestsAndTheClientStartsAgain) {
    Http::Request slow;
    slow.url = Url("/slow");
    bool ran = false;
    Http::Send(slow, [&](Http::Result) { ran = true; });
    // Pending requests are dropped here without their callbacks being run.
    Http::Shutdown();
    EXPECT_EQ(Http::InFlight(), 0u);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    Http::Request r;
    r.url = Url("/echo");
    // No explicit restart is needed: sending a request after a shutdown brings the client back.
    auto result = Run(r);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_FALSE(ran);
}

}  // namespace
