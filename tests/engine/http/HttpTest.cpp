/*
 * Runs the HTTP client against two local servers and checks what a request ends with: body,
 * status, error text, time-out, redirect and size limit. A test fills in a Request, gives it to
 * Run or straight to Http::Send, and then steps frames, because completions run on the test's own
 * thread inside a frame. The route handlers run on the servers' threads and share `released` and
 * the counters with the test, through `mutex` or as atomics. Held routes stay pending until
 * `released` is set, and TearDown sets it before it stops and joins the servers.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "support/ServerThread.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "support/HostileAnswers.h"

namespace Http = Engine::Http;

namespace {

// A real HTTP server on 127.0.0.1 with a few routes, and a second one (another
// host to a client: another port) that redirects lead to; their handler
// threads are held back where a test needs an answer to stay pending.
class HttpTest : public ::testing::Test {
protected:
    // Registers all routes of a server before Listen starts its thread, so no route is added while
    // requests are being served.
    void SetUp() override {
        Engine::Application::ResetForTests();
        server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Last-Modified", "Wed, 21 Oct 2026 07:28:00 GMT");
            res.set_content("hello " + req.get_header_value("X-Test"), "text/plain");
        });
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
        // Answers once `released` is set, or after 5 s without it. The predicate is looked at
        // before the first wait, so a request that comes after the release is answered at once.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            cv.wait_for(lock, std::chrono::seconds(5), [this] { return released; });
            res.set_content("late", "text/plain");
        });
        // OtherUrl is called when a request comes in, not here, so it reads the port that the
        // second server gets only at the end of SetUp.
        server.Get("/away", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(OtherUrl("/echo"), 307);
        });
        // 307 tells a client to repeat the same method, so a client that followed this one would
        // post to the other server's /echo, and `otherHits` would show it.
        server.Post("/away", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(OtherUrl("/echo"), 307);
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        server.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            ++loops;
            res.set_redirect("/loop");
        });
        server.Get("/huge-length", [](const httplib::Request&, httplib::Response& res) {
            HostileAnswers::Endless(res, HostileAnswers::HOSTILE_BYTES, true);
        });
        server.Get("/huge-stream", [](const httplib::Request&, httplib::Response& res) { HostileAnswers::Endless(res); });
        server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) { Hold(res, true); });
        Listen(server, port, thread);
        other.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++otherHits;
            res.set_content("hello " + req.get_header_value("X-Test"), "text/plain");
        });
        other.Post("/echo", [this](const httplib::Request&, httplib::Response& res) {
            ++otherHits;
            res.set_content("posted", "text/plain");
        });
        other.Get("/hold", [this](const httplib::Request&, httplib::Response& res) { Hold(res, false); });
        Listen(other, otherPort, otherThread);
    }
    // Starts one server. The task queue and the socket option are set before listening begins, and
    // the system picks the port, so test processes running side by side do not compete for a fixed
    // one. A port of 0 or less means that the bind failed.
    void Listen(httplib::Server& s, int& p, std::thread& t) {
        // Enough handler threads for every connection a host may get, and more.
        s.new_task_queue = [] { return new httplib::ThreadPool(2 * Http::MAX_HOST_CONNECTIONS + 8); };
        s.set_tcp_nodelay(true);
        p = s.bind_to_any_port("127.0.0.1");
        ASSERT_GT(p, 0);
        t = TestServers::Listen(s);
    }
    // Holds the answer until the test releases it, counting the first server's requests held at once.
    void Hold(httplib::Response& res, bool count) {
        // The lock is given up while wait_for sleeps, so further handlers can come in, count
        // themselves and wait beside this one. That is how `holding` can rise above 1.
        std::unique_lock lock(mutex);
        if (count) {
            ++holding;
            ++arrived;
            mostHeld = std::max(mostHeld, holding);
        }
        cv.wait_for(lock, std::chrono::seconds(20), [this] { return released; });
        // Counted down before the answer leaves the handler. The client can only reuse the
        // connection after that answer, so its next request never adds to a count that still
        // includes this one.
        if (count) --holding;
        res.set_content("held", "text/plain");
    }
    void TearDown() override {
        {
            // Releasing comes first: a handler that is still held would otherwise keep its thread
            // busy for up to 5 or 20 s, and the joins below would wait for it. The flag changes
            // under the mutex so that a handler between its check and its sleep cannot miss the
            // notify.
            std::lock_guard lock(mutex);
            released = true;
        }
        cv.notify_all();
        Http::Shutdown();  // closes kept-alive connections, so the server stops at once
        server.stop();
        other.stop();
        thread.join();
        otherThread.join();
        Engine::Application::ResetForTests();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    std::string OtherUrl(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(otherPort) + path; }
    void Release() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        cv.notify_all();
    }

    // Steps frames until the predicate holds, waiting for the network between frames (bounded).
    static bool PumpUntil(const std::function<bool()>& done, int maxFrames = 400) {
        // The frame count is the only bound: with 50 ms given to each wait, the default 400 frames
        // come to about 20 s, and 2000 frames to about 100 s. The network wait comes before the
        // Step, so an answer that has just arrived can complete in that same round.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Http::WaitForActivity(std::chrono::milliseconds(50));
            Engine::Application::Step(1);
        }
        // Asked once more, because the loop ends on its frame count without looking at what the
        // last Step did.
        return done();
    }
    // Sends one request and steps frames until its completion has run. The answer is empty when
    // the frames run out first, so callers assert on it before they read it.
    std::optional<Http::Result> Run(Http::Request request) {
        std::optional<Http::Result> result;
        Http::Send(std::move(request), [&](Http::Result r) { result = std::move(r); });
        PumpUntil([&] { return result.has_value(); });
        return result;
    }

    httplib::Server server, other;
    std::thread thread, otherThread;
    int port = 0, otherPort = 0;
    // Atomic because handler threads raise them while the test's thread reads and clears them
    // without taking `mutex`.
    std::atomic<int> loops{0}, otherHits{0};
    std::mutex mutex;
    std::condition_variable cv;
    // Read and written under `mutex` once the servers run. It never goes back to false within a
    // test, so every held route answers at once from then on.
    bool released = false;
    int holding = 0, arrived = 0, mostHeld = 0;  // under `mutex`
};

TEST_F(HttpTest, GetWithHeadersCompletesOnTheMainThreadInALaterFrame) {
    Http::Request r;
    r.url = Url("/echo");
    r.headers = {{"X-Test", "value"}};
    std::optional<Http::Result> result;
    // A default thread id belongs to no thread, so `ran` equals `caller` only if the completion
    // really ran on this thread.
    std::thread::id caller = std::this_thread::get_id(), ran;
    Http::Send(r, [&](Http::Result res) {
        ran = std::this_thread::get_id();
        EXPECT_EQ(Engine::Application::CurrentPhase(), Engine::FramePhase::Messages);
        result = std::move(res);
    });
    EXPECT_FALSE(result);  // never inside Send
    // The request counts as in flight as soon as Send returns, before any frame has been stepped.
    EXPECT_EQ(Http::InFlight(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(ran, caller);
    EXPECT_EQ(result->status, 200);
    EXPECT_TRUE(result->Ok());
    EXPECT_EQ(result->body, "hello value");
    EXPECT_EQ(result->lastModified, "Wed, 21 Oct 2026 07:28:00 GMT");
    EXPECT_EQ(Http::InFlight(), 0u);
}

TEST_F(HttpTest, FormPostIsUrlEncodedInOrder) {
    Http::Request r;
    r.method = Http::Method::Post;
    r.url = Url("/form");
    r.form = {{"jwt", "a.b-c_d+e/f=="}, {"b", "x y&z"}};
    auto result = Run(r);
    ASSERT_TRUE(result);
    // The route joins the content type and the two decoded fields with bars, so one comparison
    // covers the header and both values after the round trip.
    EXPECT_EQ(result->body, "application/x-www-form-urlencoded|a.b-c_d+e/f==|x y&z");
    // The plus must travel as %2B: form decoding turns a bare plus into a space, and the token
    // would arrive as "a.b-c_d e/f==". Dot, hyphen and underscore stay as they are, and the space
    // in "x y&z" becomes %20.
    EXPECT_EQ(Http::EncodeForm(r.form), "jwt=a.b-c_d%2Be%2Ff%3D%3D&b=x%20y%26z");
}

TEST_F(HttpTest, HeadGivesHeadersWithoutBody) {
    Http::Request r;
    r.method = Http::Method::Head;
    r.url = Url("/echo");
    // The server answers a HEAD through its GET route, so the same Last-Modified header comes back
    // without the text.
    auto result = Run(r);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_FALSE(result->hasBody);
    EXPECT_EQ(result->lastModified, "Wed, 21 Oct 2026 07:28:00 GMT");
}

TEST_F(HttpTest, ErrorsTable) {
    struct Case {
        const char* name;
        std::string url;
        long totalTimeoutMs;
        bool networkError;
        long status;
        bool hasBody;
        bool timedOut;
    } cases[] = {
        {"HTTP error keeps its body", Url("/missing"), 5000, false, 404, true, false},
        {"no body", Url("/empty"), 5000, false, 204, false, false},
        {"refused connection", "http://127.0.0.1:1/", 5000, true, 0, false, false},
        {"scheme other than http(s)", "file:///etc/hostname", 5000, true, 0, false, false},
        {"bad address", "not a url", 5000, true, 0, false, false},
        {"total time-out", Url("/slow"), 150, true, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Http::Request r;
        r.url = c.url;
        // The limit of 150 ms is far below the 5 s that /slow holds its answer, so that case ends
        // by the client's clock.
        r.totalTimeoutMs = c.totalTimeoutMs;
        auto result = Run(r);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->networkError, c.networkError);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->hasBody, c.hasBody);
        // The error text is empty only for an answer below 400: 204 gives none, 404 gives one
        // although it is no network error, and a request that got no answer has status 0 and
        // always gives one.
        EXPECT_EQ(result->error.empty(), !c.networkError && c.status < 400) << result->error;
        EXPECT_EQ(result->timedOut, c.timedOut) << result->error;
        // A time-out says so, whatever phase libcurl was in.
        if (c.timedOut) {
            EXPECT_EQ(result->error.rfind("timed out after ", 0), 0u) << result->error;
        }
    }
}

// Our headers go only where the request was sent; a redirect that is not
// followed is an error status, and following has its bounds.
TEST_F(HttpTest, RedirectsTable) {
    struct Case {
        const char* name;
        Http::Method method;
        std::string url;
        bool follow;
        bool networkError;
        long status;
        std::string bodyOrError;  // the body, or the start of the error text
        int otherHits;
    } cases[] = {
        {"same host: followed with our headers", Http::Method::Get, Url("/redirect"), true, false, 200, "hello value", 0},
        {"another host: followed without them", Http::Method::Get, Url("/away"), true, false, 200, "hello ", 1},
        {"not followed: an error status", Http::Method::Get, Url("/away"), false, false, 307, "HTTP/1.1 307", 0},
        {"a POST is never followed", Http::Method::Post, Url("/away"), true, false, 307, "HTTP/1.1 307", 0},
        {"only to http and https", Http::Method::Get, Url("/to-file"), true, true, 0, "redirect to a refused address", 0},
        {"a few hops at most", Http::Method::Get, Url("/loop"), true, true, 0, "too many redirects", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the counts read afterwards belong to this request alone.
        otherHits = 0;
        loops = 0;
        Http::Request r;
        r.method = c.method;
        r.url = c.url;
        r.followRedirects = c.follow;
        r.headers = {{"X-Test", "value"}};
        // The form is set on the GET cases as well. They must still go out as GET, since /redirect
        // has no POST route and would not lead to the expected 200.
        r.form = {{"jwt", "secret"}};
        auto result = Run(r);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->networkError, c.networkError) << result->error;
        EXPECT_EQ(result->status, c.status);
        // For a failed request bodyOrError is only the start of the error text, for a good one it
        // is the whole body. "hello " with nothing after it therefore proves that X-Test was not
        // sent to the other host.
        if (c.networkError || c.status >= 300) {
            EXPECT_EQ(result->error.rfind(c.bodyOrError, 0), 0u) << result->error;
            EXPECT_FALSE(result->Ok());
        } else {
            EXPECT_EQ(result->body, c.bodyOrError);
        }
        // An unfollowed 307 counts as an HTTP error, while a network error with status 0 does not.
        EXPECT_EQ(result->IsHttpError(), c.status >= 300);
        EXPECT_EQ(otherHits, c.otherHits);
    }
    // This relies on /loop being the last row, because every case sets the counter back to 0 when
    // it starts.
    EXPECT_EQ(loops, Http::MAX_REDIRECTS + 1);  // the last case: the first ask and its hops
}

// An answer over the request's limit: refused at its headers when it says its
// length, cut while it streams when it does not; to memory and to a file.
TEST_F(HttpTest, AnswersOverTheLimitAreRefused) {
    constexpr int64_t limit = 1 << 20;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("lumo_http_limit_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        std::string path;
        Http::Method method;
        int64_t maxBodyBytes;
        bool toFile;
        bool ok;
        int64_t mostReceived;  // body bytes seen at most
    } cases[] = {
        {"announced: refused at the headers", "/huge-length", Http::Method::Get, limit, false, false, 0},
        {"announced, to a file", "/huge-length", Http::Method::Get, limit, true, false, 0},
        {"no length: cut at the limit", "/huge-stream", Http::Method::Get, limit, false, false, limit},
        {"no length, to a file", "/huge-stream", Http::Method::Get, limit, true, false, limit},
        {"a HEAD has no body to refuse", "/huge-length", Http::Method::Head, limit, false, true, 0},
        {"exactly the limit", "/big", Http::Method::Get, 200000, false, true, 200000},
        {"one byte over", "/big", Http::Method::Get, 199999, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Http::Request r;
        r.method = c.method;
        r.url = Url(c.path);
        r.maxBodyBytes = c.maxBodyBytes;
        if (c.toFile) r.downloadFile = (dir / "answer.bin").string();
        // Keeps the highest byte count reported. It stays 0 if the callback never runs, which fits
        // the rows that are refused at the headers.
        int64_t most = 0;
        r.onProgress = [&](int64_t received, int64_t) { most = std::max(most, received); };
        auto result = Run(r);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Ok(), c.ok) << result->error;
        if (!c.ok) {
            EXPECT_TRUE(result->networkError);
            EXPECT_EQ(result->error.rfind("answer too large", 0), 0u) << result->error;
            EXPECT_TRUE(result->body.empty());
        }
        // A row with 0 means that no body byte may be reported at all. /big announces its 200000
        // bytes, so a limit of 199999 already refuses it at the headers.
        EXPECT_LE(most, c.mostReceived);
        // A refused download leaves neither the target file nor the ".part" file beside it.
        if (c.toFile) {
            EXPECT_FALSE(std::filesystem::exists(r.downloadFile));
            EXPECT_FALSE(std::filesystem::exists(r.downloadFile + ".part"));
        }
    }
    std::filesystem::remove_all(dir);
}

// Every connection a host may have is on the wire at once; a request beyond
// them waits in the client, where its time-out does not run yet. A request
// to the other host, timing out meanwhile, is the clock: no sleeping here.
TEST_F(HttpTest, RequestsOverTheHostLimitWaitWithTheirTimeOutNotRunning) {
    // Sized once and never grown, because each completion holds a reference to its own slot and a
    // reallocation would leave those references dangling.
    std::vector<std::optional<Http::Result>> held(Http::MAX_HOST_CONNECTIONS);
    for (auto& slot : held) {
        Http::Request r;
        r.url = Url("/hold");
        Http::Send(r, [&slot](Http::Result res) { slot = std::move(res); });
    }
    const auto arrivedHere = [this] {
        std::lock_guard lock(mutex);
        return arrived;
    };
    // All connections must be occupied on the server before the next request is sent, or that
    // request could still get one of them.
    ASSERT_TRUE(PumpUntil([&] { return arrivedHere() == Http::MAX_HOST_CONNECTIONS; }, 2000));
    std::optional<Http::Result> queued, clock;
    Http::Request q;
    q.url = Url("/hold");
    q.totalTimeoutMs = 200;
    Http::Send(q, [&](Http::Result res) { queued = std::move(res); });
    Http::Request c;
    // The second server's /hold does not count its requests, so this one leaves `arrived` and
    // `mostHeld` alone.
    c.url = OtherUrl("/hold");
    c.totalTimeoutMs = 2000;  // sent after the queued one, with ten times its time
    Http::Send(c, [&](Http::Result res) { clock = std::move(res); });

    // Stops at whichever ends first. If the waiting request's 200 ms were running, it would end
    // about 1800 ms before the clock, and the next assert would name it.
    ASSERT_TRUE(PumpUntil([&] { return clock.has_value() || queued.has_value(); }, 2000));
    ASSERT_TRUE(clock.has_value()) << "the waiting request ended first: " << queued->error;
    EXPECT_TRUE(clock->timedOut) << clock->error;
    EXPECT_FALSE(queued.has_value());
    EXPECT_EQ(arrivedHere(), Http::MAX_HOST_CONNECTIONS);  // the queued one never reached the server
    Release();
    ASSERT_TRUE(PumpUntil([&] {
        return queued.has_value() && std::all_of(held.begin(), held.end(), [](const auto& h) { return h.has_value(); });
    }, 2000));
    EXPECT_TRUE(queued->Ok()) << queued->error;
    EXPECT_EQ(queued->body, "held");
    for (const auto& h : held) EXPECT_TRUE(h->Ok()) << h->error;
    std::lock_guard lock(mutex);
    // The waiting request got through on a connection that had become free: one more arrival in
    // total, but never more held at once than the limit.
    EXPECT_EQ(mostHeld, Http::MAX_HOST_CONNECTIONS);
    EXPECT_EQ(arrived, Http::MAX_HOST_CONNECTIONS + 1);
}

TEST_F(HttpTest, DownloadToFileWithProgress) {
    auto dir = std::filesystem::temp_directory_path() / ("lumo_http_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Http::Request r;
    r.url = Url("/big");
    r.downloadFile = (dir / "big.bin").string();
    std::vector<int64_t> progress;
    // The total is either the announced 200000 bytes or -1, and the received count may repeat but
    // must not go down.
    r.onProgress = [&](int64_t received, int64_t total) {
        EXPECT_TRUE(total == 200000 || total == -1) << total;
        progress.push_back(received);
    };
    auto result = Run(r);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->Ok());
    EXPECT_TRUE(result->hasBody);
    EXPECT_TRUE(result->body.empty());
    EXPECT_EQ(std::filesystem::file_size(r.downloadFile), 200000u);
    EXPECT_FALSE(std::filesystem::exists(r.downloadFile + ".part"));
    // back() on an empty vector is undefined, so an empty list has to end the test here.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 200000);
    // A failed download leaves the file that was there.
    r.url = Url("/missing");
    // The callback accepts only the totals of /big, and the 404 answer has a body of 14 bytes, so
    // it is taken off before the request is used again.
    r.onProgress = nullptr;
    auto failed = Run(r);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 404);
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
    // The cancel counts at once, without a frame in between.
    EXPECT_EQ(Http::InFlight(), 0u);
    {
        // Lets the held handler finish, so its late answer has a chance to arrive while the next
        // request is pumped. Only then does `ran` staying false say something.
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
    EXPECT_FALSE(ran);
}

TEST_F(HttpTest, ManyInFlightAllComplete) {
    int done = 0;
    for (int i = 0; i < 50; ++i) {
        Http::Request r;
        r.url = Url("/echo");
        // Only a 200 is counted, so a single failed request keeps `done` below 50 and the pump
        // runs out of frames. A plain int is enough because the completions run on this thread.
        Http::Send(r, [&](Http::Result res) { done += res.status == 200; });
    }
    EXPECT_TRUE(PumpUntil([&] { return done == 50; }));
}

TEST_F(HttpTest, ShutdownEndsRequestsAndTheClientStartsAgain) {
    Http::Request slow;
    slow.url = Url("/slow");
    bool ran = false;
    Http::Send(slow, [&](Http::Result) { ran = true; });
    // Ends the pending request without running its completion. Nothing starts the client again by
    // hand: the next Send has to do it.
    Http::Shutdown();
    EXPECT_EQ(Http::InFlight(), 0u);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    Http::Request r;
    r.url = Url("/echo");
    auto result = Run(r);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_FALSE(ran);
}

}  // namespace
