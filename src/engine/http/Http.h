#pragma once
// HTTP(S) client: libcurl's multi interface driven by one network thread.
// Send is called on the main thread; the completion (and download progress)
// runs on the main thread in the Messages phase of a later frame.
// Only http and https are spoken, TLS peers are verified, and every request
// has a connect and a total time-out, so no request stays open forever.
// Requests beyond MAX_HOST_CONNECTIONS to one host wait here, not inside
// libcurl: their time-outs start when they do.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::Http {

enum class Method { Get, Head, Post };

// Connections to one host (scheme, name, port) at most; callers that run
// several downloads at once stay below it, with room for cloud operations.
constexpr int MAX_HOST_CONNECTIONS = 16;
// Hops of a followed redirect chain at most.
constexpr int MAX_REDIRECTS = 5;
// Body bytes of an answer unless the request says otherwise.
constexpr int64_t DEFAULT_MAX_BODY_BYTES = 64 << 20;

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Request {
    Method method = Method::Get;
    std::string url;
    Fields headers;          // sent as "Name: value"
    Fields form;             // POST: application/x-www-form-urlencoded, in this order
    std::string body;        // POST without form fields: sent as is with contentType
    std::string contentType;
    std::string downloadFile;  // non-empty: the body goes to this file (replaced only on success)
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;  // counted from when the request starts, over all its hops
    // GET and HEAD only: follows up to MAX_REDIRECTS hops to http(s) addresses;
    // `headers` go only to the scheme, host and port first asked. Otherwise a
    // 3xx answer is the result (an HTTP error status).
    bool followRedirects = false;
    // An answer whose Content-Length is larger is refused at its headers; one
    // without a length is cut here while it streams. Both fail as "answer too large".
    int64_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    // Main thread; total is -1 while unknown.
    std::function<void(int64_t received, int64_t total)> onProgress;
};

struct Result {
    bool networkError = false;  // no HTTP answer at all (refused, reset, timed out, bad address, TLS, too large)
    bool timedOut = false;      // the network error is a time-out
    long status = 0;            // HTTP status when an answer came
    std::string error;          // text of the network error or of the HTTP error status
    std::string body;           // in memory unless downloadFile was given
    bool hasBody = false;       // the answer carried body bytes
    Fields headers;             // answer headers of the last response, names lower-case
    std::string lastModified;   // "Last-Modified" header, empty when none

    // A 3xx that was not followed is an error status too: its body is not the answer.
    bool IsHttpError() const { return !networkError && status >= 300; }
    bool Ok() const { return !networkError && status >= 200 && status < 300; }
    const std::string* Header(const std::string& lowerName) const;
};

using RequestId = uint64_t;

// Queues the request; onDone runs once on the main thread unless cancelled.
RequestId Send(Request request, std::function<void(Result)> onDone);
// The completion of a cancelled request never runs.
void Cancel(RequestId id);
void CancelAll();
// Requests sent whose completion has not run yet.
size_t InFlight();

// Blocks the caller until the network thread has posted something or `max`
// passed. For drivers and tests that step frames while waiting for answers.
void WaitForActivity(std::chrono::milliseconds max);

// Ends every request and joins the network thread (it starts again on the next Send).
void Shutdown();

// "a=b&c=d" with both sides percent-encoded.
std::string EncodeForm(const Fields& form);

}  // namespace Engine::Http
