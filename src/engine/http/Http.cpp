/*
 * Runs HTTP requests on one background thread through libcurl's multi interface and hands the
 * results back by Application::Post. Send stores the callbacks in _live and queues a Job; Run
 * moves jobs from waiting to running and follows redirects hop by hop, and Finish posts a Result
 * that Deliver matches to its callback by id. A request whose _live entry is gone gets no
 * callback, which is how a cancel takes effect at once, before the thread has dropped the
 * transfer. The first Send starts the thread, and a Send after Shutdown can start it anew.
 */
#include "engine/http/Http.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Application.h"
#include "engine/http/CurlLibrary.h"
#include "engine/util/Log.h"

namespace Engine::Http {

// The name must be given in lower case, as OnHeader stores it. Of a repeated header the first
// value is found. The pointer leads into `headers`, so it holds only while this Result lives and
// its headers are not changed.
const std::string* Result::Header(const std::string& lowerName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerName) return &value;
    return nullptr;
}

namespace {

constexpr int64_t PROGRESS_STEP = 16 * 1024;

using SteadyClock = std::chrono::steady_clock;

// "scheme://host:port" of an address, lower-case, with the scheme's default
// port: the key of a host's connections and of where headers may go.
std::string Origin(const std::string& url) {
    const size_t sep = url.find("://");
    if (sep == std::string::npos) return url;
    auto lower = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
        return t;
    };
    const std::string scheme = lower(url.substr(0, sep));
    // With no path, query or fragment find_first_of gives npos; the count is then larger than the
    // text and substr stops at its end.
    std::string authority = url.substr(sep + 3, url.find_first_of("/?#", sep + 3) - (sep + 3));
    // Credentials are dropped, so they neither split one host into several keys nor end up in the
    // key. The last '@' counts, as a password may contain one.
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    const size_t close = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    // A bracketed IPv6 host has colons of its own, so only a colon behind the ']' starts a port.
    // "Host:8080" splits into "host" and "8080"; without a port, https gets 443 and everything
    // else 80.
    const bool hasPort = colon != std::string::npos && (close == std::string::npos || colon > close);
    std::string host = lower(hasPort ? authority.substr(0, colon) : authority);
    std::string port = hasPort ? authority.substr(colon + 1) : "";
    if (port.empty()) port = scheme == "https" ? "443" : "80";
    return scheme + "://" + host + ":" + port;
}

bool IsWebAddress(const std::string& url) {
    const std::string origin = Origin(url);
    return origin.rfind("http://", 0) == 0 || origin.rfind("https://", 0) == 0;
}

// One request as the network thread sees it. It is held by a unique_ptr that moves from _incoming
// to waiting to running, and back to waiting for a redirect; the Job itself stays at one heap
// address, which libcurl keeps as callback data and private pointer. After Send has queued it,
// only the network thread touches it.
struct Job {
    RequestId id = 0;
    Request request;
    std::string origin;      // of the address first asked: our headers go nowhere else
    std::string hopOrigin;   // of the hop now asked: the host whose connection it holds
    int hops = 0;
    long usedMs = 0;         // time spent running in earlier hops
    SteadyClock::time_point hopStart;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;
    FILE* file = nullptr;
    std::string partPath;
    Fields headers;
    long hopStatus = 0;           // status line of the answer being read
    int64_t contentLength = -1;   // its Content-Length, -1 when none
    int64_t received = 0;         // body bytes of this hop
    bool tooLarge = false;
    bool wantsProgress = false;
    int64_t lastProgress = -1;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    long ElapsedMs() const {
        return usedMs + static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - hopStart).count());
    }
};

// The caller's side of a request, kept apart from the Job so that callbacks are not run on the
// network thread. An entry means the request is neither delivered nor cancelled, and InFlight
// counts just these.
struct Live {
    std::function<void(Result)> onDone;
    std::function<void(int64_t, int64_t)> onProgress;
};

class Client {
public:
    static Client& Get() {
        // Never freed: the network thread must not outlive a destroyed client at exit.
        static Client* client = new Client();
        return *client;
    }

    RequestId Send(Request request, std::function<void(Result)> onDone) {
        RequestId id = _nextId.fetch_add(1);
        {
            std::lock_guard lock(_liveMutex);
            // Entered before the job is queued: a quick answer must find its callback here, or
            // Deliver would take the request for a cancelled one and drop the result.
            _live[id] = Live{std::move(onDone), request.onProgress};
        }
        auto job = std::make_unique<Job>();
        job->id = id;
        job->wantsProgress = static_cast<bool>(request.onProgress);
        request.onProgress = nullptr;  // runs on the main thread only, from _live
        job->request = std::move(request);
        std::lock_guard lock(_mutex);
        // Tested under the same lock that OpenLibrary holds when it sets the error and takes the
        // queue. A request is thus either among the jobs OpenLibrary fails or turned away here,
        // and is never left in a queue that no thread reads.
        if (!_loadError.empty()) {
            // Without the network library every request fails at once, as one without a network would.
            Result result;
            result.networkError = true;
            result.error = _loadError;
            Application::Post([id, r = std::move(result)]() mutable { Client::Get().Deliver(id, std::move(r)); });
            return id;
        }
        StartThreadLocked();
        _incoming.push_back(std::move(job));
        WakeLocked();
        return id;
    }

    void Cancel(RequestId id) {
        {
            std::lock_guard lock(_liveMutex);
            // This alone silences the request, even when its result is already posted. The id
            // queued below only lets the network thread stop the transfer and free its connection;
            // an id it no longer knows is passed over.
            _live.erase(id);
        }
        std::lock_guard lock(_mutex);
        if (!_started) return;
        _cancels.push_back(id);
        WakeLocked();
    }

    void CancelAll() {
        std::vector<RequestId> ids;
        {
            std::lock_guard lock(_liveMutex);
            for (auto& [id, live] : _live) ids.push_back(id);
            _live.clear();
        }
        std::lock_guard lock(_mutex);
        if (!_started) return;
        _cancels.insert(_cancels.end(), ids.begin(), ids.end());
        WakeLocked();
    }

    size_t InFlight() {
        std::lock_guard lock(_liveMutex);
        return _live.size();
    }

    void WaitForActivity(std::chrono::milliseconds max) {
        std::unique_lock lock(_activityMutex);
        // Taken at entry, so only a request that finishes after this point ends the wait early.
        // Comparing counts rather than trusting the wake-up also keeps a spurious one from ending
        // it.
        uint64_t seen = _activity;
        _activityCv.wait_for(lock, max, [&] { return _activity != seen; });
    }

    void Shutdown() {
        CancelAll();
        std::thread thread;
        {
            std::lock_guard lock(_mutex);
            if (!_started) return;
            _stop = true;
            WakeLocked();
            thread = std::move(_thread);
        }
        // Joined without _mutex, because Run takes that lock at the top of each round to see
        // _stop. The multi handle goes only after the join: by then Run has detached its running
        // transfers and nobody polls the handle.
        if (thread.joinable()) thread.join();
        std::lock_guard lock(_mutex);
        if (_multi) _curl->multi_cleanup(_multi);
        _multi = nullptr;
        _started = false;
        _stop = false;
        _incoming.clear();
        _cancels.clear();
    }

    // Main thread: a posted completion arrives.
    void Deliver(RequestId id, Result result) {
        std::function<void(Result)> onDone;
        {
            std::lock_guard lock(_liveMutex);
            auto it = _live.find(id);
            if (it == _live.end()) return;  // cancelled meanwhile
            // Moved out and called after the lock is released, since a callback may well send or
            // cancel another request, which locks _liveMutex again. The entry is erased first, so
            // InFlight no longer counts this request while its callback runs.
            onDone = std::move(it->second.onDone);
            _live.erase(it);
        }
        if (onDone) onDone(std::move(result));
    }

    void DeliverProgress(RequestId id, int64_t received, int64_t total) {
        std::function<void(int64_t, int64_t)> onProgress;
        {
            std::lock_guard lock(_liveMutex);
            auto it = _live.find(id);
            if (it == _live.end()) return;
            // Copied, not moved: the entry stays for later progress reports and the final result.
            onProgress = it->second.onProgress;
        }
        if (onProgress) onProgress(received, total);
    }

    void Signal() {
        {
            std::lock_guard lock(_activityMutex);
            ++_activity;
        }
        _activityCv.notify_all();
    }

private:
    Client() = default;

    void StartThreadLocked() {
        if (_started) return;
        _started = true;
        _thread = std::thread([this] { Run(); });
    }

    // The thread polls from the moment its multi handle exists; before that it has not looked yet.
    void WakeLocked() {
        // Callers hold _mutex, under which OpenLibrary sets _multi and Shutdown clears it. libcurl
        // remembers a wake-up sent while nobody polls, so work queued between Run's look at the
        // queue and its multi_poll does not wait out the poll.
        if (_multi) _curl->multi_wakeup(_multi);
    }

    // On the network thread: libcurl is opened here, so the first request's caller does not wait for it.
    bool OpenLibrary() {
        std::string error;
        const Curl::Api* curl = Curl::Load(&error);
        std::vector<std::unique_ptr<Job>> failed;
        {
            std::lock_guard lock(_mutex);
            if (curl) {
                _curl = curl;
                _multi = curl->multi_init();
                // Connections are reused; requests wait in our queue before they would reach this cap.
                if (_multi) curl->multi_setopt(_multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(MAX_HOST_CONNECTIONS));
                else error = "the network library cannot make a transfer list";
            }
            if (!_multi) {
                _loadError = error;
                failed.swap(_incoming);
                _cancels.clear();
            }
        }
        if (_multi) return true;
        Log::Error("Http: " + error);
        for (auto& job : failed) {
            // The text has to be in errorBuffer before Finish: with an empty buffer Finish would
            // ask _curl for a message, and _curl is null when the library did not load.
            std::snprintf(job->errorBuffer, sizeof job->errorBuffer, "%s", error.c_str());
            Finish(std::move(job), CURLE_FAILED_INIT);
        }
        return false;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* job = static_cast<Job*>(user);
        size_t n = size * count;
        // Cut while it streams: an answer without a length may be endless.
        if (job->received + static_cast<int64_t>(n) > job->request.maxBodyBytes) {
            // libcurl reports the abort as a plain write error, so this flag is what lets Finish
            // name the real reason.
            job->tooLarge = true;
            return 0;  // aborts the transfer
        }
        job->received += static_cast<int64_t>(n);
        // A short write, as on a full disk, returns fewer bytes than were offered, and libcurl
        // then ends the transfer with an error.
        if (job->file) return std::fwrite(data, 1, n, job->file);
        job->body.append(data, n);
        return n;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* job = static_cast<Job*>(user);
        size_t n = size * count;
        std::string line(data, n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            job->headers.clear();  // a new response (after a 100-continue)
            job->contentLength = -1;
            const size_t space = line.find(' ');
            // "HTTP/1.1 200 OK" has its first space at index 8, and atol reads 200 from there and
            // stops at the next space. The number is needed before the transfer ends, to judge the
            // announced length below.
            job->hopStatus = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
            return n;
        }
        if (line.empty()) {
            // The headers are complete: a body announced over the limit is refused before a byte of it.
            const bool body = job->request.method != Method::Head && job->hopStatus >= 200 && job->hopStatus < 300;
            if (body && job->contentLength > job->request.maxBodyBytes) {
                job->tooLarge = true;
                return 0;
            }
            // The length has passed the limit above, so a server cannot make this reserve more
            // than maxBodyBytes.
            if (body && !job->file && job->contentLength > 0) job->body.reserve(static_cast<size_t>(job->contentLength));
            return n;
        }
        auto colon = line.find(':');
        if (colon == std::string::npos) return n;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        size_t start = line.find_first_not_of(" \t", colon + 1);
        std::string value = start == std::string::npos ? "" : line.substr(start);
        if (name == "content-length") {
            char* end = nullptr;
            const long long length = std::strtoll(value.c_str(), &end, 10);
            // Text without a leading number, or a negative one, leaves the length at -1, that is
            // unknown; OnBody then guards the limit alone.
            if (end != value.c_str() && length >= 0) job->contentLength = length;
        }
        job->headers.emplace_back(std::move(name), std::move(value));
        return n;
    }

    static int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
        auto* job = static_cast<Job*>(user);
        if (!job->wantsProgress || dlnow == job->lastProgress) return 0;
        bool done = dltotal > 0 && dlnow >= dltotal;
        // The first call reports, then each further 16384 bytes, and the end whenever the total is
        // known. After a report at 10000, 20000 is skipped and 26384 is sent. This keeps a fast
        // download from flooding the main thread with posts.
        if (job->lastProgress >= 0 && !done && dlnow - job->lastProgress < PROGRESS_STEP) return 0;
        job->lastProgress = dlnow;
        RequestId id = job->id;
        int64_t total = dltotal > 0 ? static_cast<int64_t>(dltotal) : -1;
        int64_t now = static_cast<int64_t>(dlnow);
        // Captures the id and numbers, not the job, which may be freed before the main thread gets
        // to run this.
        Application::Post([id, now, total] { Client::Get().DeliverProgress(id, now, total); });
        return 0;
    }

    // Makes the transfer of the job's current hop; its time-outs are what is left of the request's.
    bool Setup(Job& job) {
        Request& r = job.request;
        job.body.clear();
        job.headers.clear();
        job.hopStatus = 0;
        job.contentLength = -1;
        job.received = 0;
        job.lastProgress = -1;
        job.errorBuffer[0] = 0;
        job.hopStart = SteadyClock::now();
        job.easy = _curl->easy_init();
        if (!job.easy) return false;
        CURL* e = job.easy;
        // With a total of 30000 ms and 12000 used in earlier hops, 18000 are left. It never falls
        // below 1, because libcurl reads a time-out of 0 as none at all.
        const long left = std::max(1L, r.totalTimeoutMs - job.usedMs);
        _curl->easy_setopt(e, CURLOPT_URL, r.url.c_str());
        // Lets Run get from a finished handle back to its Job.
        _curl->easy_setopt(e, CURLOPT_PRIVATE, &job);
        _curl->easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorBuffer);
        _curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        _curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        _curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        _curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Redirects are followed here, hop by hop, never by libcurl: it would send our headers on to any host.
        _curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        _curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(left, std::max(1L, r.connectTimeoutMs)));
        _curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, left);
        _curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Client::OnBody);
        _curl->easy_setopt(e, CURLOPT_WRITEDATA, &job);
        _curl->easy_setopt(e, CURLOPT_HEADERFUNCTION, &Client::OnHeader);
        _curl->easy_setopt(e, CURLOPT_HEADERDATA, &job);
        _curl->easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        _curl->easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Client::OnProgress);
        _curl->easy_setopt(e, CURLOPT_XFERINFODATA, &job);
        switch (r.method) {
            case Method::Get: _curl->easy_setopt(e, CURLOPT_HTTPGET, 1L); break;
            case Method::Head: _curl->easy_setopt(e, CURLOPT_NOBODY, 1L); break;
            case Method::Post: {
                std::string data = r.form.empty() ? r.body : EncodeForm(r.form);
                // The size must be set before COPYPOSTFIELDS, which otherwise takes the length
                // with strlen and would cut a body at its first zero byte. The copying option is
                // needed because `data` ends with this block.
                _curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data.size()));
                _curl->easy_setopt(e, CURLOPT_COPYPOSTFIELDS, data.c_str());
                std::string type = !r.form.empty() ? "application/x-www-form-urlencoded"
                                   : r.contentType.empty() ? "application/octet-stream" : r.contentType;
                job.headerList = _curl->slist_append(job.headerList, ("Content-Type: " + type).c_str());
                break;
            }
        }
        // A hop to another scheme, host or port goes without the caller's headers, which may carry
        // credentials. Even http to https on one host counts as another, as 80 and 443 differ. A
        // later hop back to the first origin gets them again.
        if (job.hopOrigin == job.origin)
            for (const auto& [name, value] : r.headers)
                job.headerList = _curl->slist_append(job.headerList, (name + ": " + value).c_str());
        if (job.headerList) _curl->easy_setopt(e, CURLOPT_HTTPHEADER, job.headerList);
        if (!r.downloadFile.empty()) {
            // Written beside the target, so an existing download file stays untouched until the
            // whole answer is there and Finish renames this one over it.
            job.partPath = r.downloadFile + ".part";
            job.file = std::fopen(job.partPath.c_str(), "wb");
            if (!job.file) {
                std::snprintf(job.errorBuffer, sizeof job.errorBuffer, "cannot write the download file");
                // The handle and header list stay with the job; the caller passes it to Finish,
                // which reports errorBuffer and releases them.
                return false;
            }
        }
        return true;
    }

    // Frees what Setup made and leaves the pointers null, so it can run twice and the job can be
    // set up again. A file still open here belongs to a cancelled, stopped or redirected hop, and
    // its part file is deleted; Finish has closed its own by then. The handle leaves the multi
    // before its clean-up, as libcurl requires.
    void Release(Job& job) {
        if (job.easy) {
            if (_multi) _curl->multi_remove_handle(_multi, job.easy);
            _curl->easy_cleanup(job.easy);
        }
        job.easy = nullptr;
        if (job.headerList) _curl->slist_free_all(job.headerList);
        job.headerList = nullptr;
        if (job.file) {
            std::fclose(job.file);
            job.file = nullptr;
            std::error_code ec;
            std::filesystem::remove(job.partPath, ec);
        }
    }

    static bool IsRedirect(long status) {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    // A finished hop that redirects and may be followed: the job is set to its next hop and true.
    // False leaves the answer as the result, or sets `refusal` when the redirect may not be followed.
    bool NextHop(Job& job, std::string& refusal) {
        const Request& r = job.request;
        // A redirected POST is not sent again; its 3xx answer becomes the result.
        if (!r.followRedirects || (r.method != Method::Get && r.method != Method::Head)) return false;
        long status = 0;
        _curl->easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
        if (!IsRedirect(status)) return false;
        char* location = nullptr;
        // libcurl resolves a relative Location against the current address, so this is a full one.
        // The text belongs to the handle, hence the copy before Release frees it.
        _curl->easy_getinfo(job.easy, CURLINFO_REDIRECT_URL, &location);
        if (!location || !*location) return false;
        const std::string next = location;
        if (!IsWebAddress(next)) {
            // True together with a refusal means "do not follow": Run goes on only when the
            // refusal is empty and otherwise hands the text to Finish as the error.
            refusal = "redirect to a refused address (only http and https)";
            return true;
        }
        if (job.hops >= MAX_REDIRECTS) {
            refusal = "too many redirects (more than " + std::to_string(MAX_REDIRECTS) + ")";
            return true;
        }
        // ElapsedMs already includes the earlier hops, so this replaces the sum rather than adding
        // to it. It has to be read before Setup restarts hopStart; time spent waiting for a free
        // connection between hops is not charged.
        job.usedMs = job.ElapsedMs();
        ++job.hops;
        job.request.url = next;
        job.hopOrigin = Origin(next);
        return true;
    }

    // Turns a job that is over, for whatever reason, into a Result and posts it. The order of the
    // tests picks the message: a refusal, a time-out, the size limit, libcurl's own detail, and
    // last its general text for the code. An HTTP error status is no network error and keeps its
    // body.
    void Finish(std::unique_ptr<Job> job, CURLcode code, const std::string& refusal = "") {
        Result result;
        if (!refusal.empty()) {
            result.networkError = true;
            result.error = refusal;
        } else if (code != CURLE_OK || !job->easy) {
            result.networkError = true;
            if (code == CURLE_OPERATION_TIMEDOUT) {
                // libcurl names the phase it was in ("Failed to resolve host ... with timeout"): a time-out it is.
                result.timedOut = true;
                result.error = "timed out after " + std::to_string(job->ElapsedMs()) + " ms";
            } else if (job->tooLarge) {
                result.error = "answer too large (over " + std::to_string(job->request.maxBodyBytes) + " bytes)";
            } else if (job->errorBuffer[0]) {
                result.error = job->errorBuffer;
            } else {
                result.error = _curl->easy_strerror(code);
            }
        } else {
            _curl->easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &result.status);
            if (result.status >= 300) result.error = "HTTP/1.1 " + std::to_string(result.status);
        }
        result.headers = std::move(job->headers);
        if (const std::string* lm = result.Header("last-modified")) result.lastModified = *lm;
        if (job->file) {
            long size = std::ftell(job->file);
            bool flushed = std::fflush(job->file) == 0;
            std::fclose(job->file);
            job->file = nullptr;
            std::error_code ec;
            if (result.Ok() && flushed) {
                std::filesystem::rename(job->partPath, job->request.downloadFile, ec);
                if (ec) {
                    result.networkError = true;
                    result.error = "cannot replace the download file: " + ec.message();
                }
            }
            // After a successful rename there is nothing left under this name; in the other cases
            // it clears away the partial download.
            std::filesystem::remove(job->partPath, ec);
            result.hasBody = size > 0;
        } else if (!result.networkError) {  // a cut or broken answer's bytes are not its body
            result.hasBody = !job->body.empty();
            result.body = std::move(job->body);
        }
        Release(*job);
        RequestId id = job->id;
        Application::Post([id, r = std::move(result)]() mutable { Client::Get().Deliver(id, std::move(r)); });
        Signal();
    }

    // Starts waiting jobs, in order, on hosts with a free connection. A job never
    // waits inside libcurl, where its time-out would already run.
    void StartWaiting(std::deque<std::unique_ptr<Job>>& waiting, std::map<RequestId, std::unique_ptr<Job>>& running,
                      std::map<std::string, int>& perHost) {
        for (auto it = waiting.begin(); it != waiting.end();) {
            Job& job = **it;
            // A full host is only stepped over, so its queue does not hold up jobs for other hosts
            // behind it.
            if (perHost[job.hopOrigin] >= MAX_HOST_CONNECTIONS) {
                ++it;
                continue;
            }
            std::unique_ptr<Job> owned = std::move(*it);
            it = waiting.erase(it);
            if (!Setup(*owned)) {
                Finish(std::move(owned), CURLE_FAILED_INIT);
                continue;
            }
            // Counted only once Setup has succeeded; a job that failed above never held a
            // connection, and Finish does not give one back.
            ++perHost[owned->hopOrigin];
            _curl->multi_add_handle(_multi, owned->easy);
            RequestId id = owned->id;
            running[id] = std::move(owned);
        }
    }

    // The network thread's loop: take new work and cancels, start what fits, let libcurl move
    // data, settle what ended, then sleep in multi_poll. The containers are local because no other
    // thread uses them.
    void Run() {
        if (!OpenLibrary()) return;
        std::map<RequestId, std::unique_ptr<Job>> running;
        std::deque<std::unique_ptr<Job>> waiting;
        std::map<std::string, int> perHost;
        auto leaveHost = [&perHost](const Job& job) {
            // Finds the count by hopOrigin, so a job must leave its host before that field
            // changes. Empty hosts are erased to keep the map from growing with each new one.
            if (--perHost[job.hopOrigin] <= 0) perHost.erase(job.hopOrigin);
        };
        while (true) {
            std::vector<std::unique_ptr<Job>> incoming;
            std::vector<RequestId> cancels;
            {
                std::lock_guard lock(_mutex);
                if (_stop) break;
                incoming.swap(_incoming);
                cancels.swap(_cancels);
            }
            for (auto& job : incoming) {
                job->origin = job->hopOrigin = Origin(job->request.url);
                // Arrivals join the queue before cancels are looked at. A request sent and
                // cancelled within one round is therefore found below and dropped without being
                // started.
                waiting.push_back(std::move(job));
            }
            for (RequestId id : cancels) {
                if (auto it = running.find(id); it != running.end()) {
                    leaveHost(*it->second);
                    Release(*it->second);
                    running.erase(it);
                    continue;
                }
                auto it = std::find_if(waiting.begin(), waiting.end(), [id](const auto& j) { return j->id == id; });
                if (it != waiting.end()) waiting.erase(it);
            }
            StartWaiting(waiting, running, perHost);
            int active = 0;
            _curl->multi_perform(_multi, &active);
            int left = 0;
            bool ended = false;
            while (CURLMsg* msg = _curl->multi_info_read(_multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Job* raw = nullptr;
                _curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
                // Read now, because the message is no longer valid once Release removes its handle
                // from the multi.
                CURLcode code = msg->data.result;
                if (!raw) continue;
                auto it = running.find(raw->id);
                if (it == running.end()) continue;
                std::unique_ptr<Job> job = std::move(it->second);
                running.erase(it);
                // Must come before NextHop, which overwrites hopOrigin: the connection would
                // otherwise be given back to the new host and the old one would stay counted as
                // busy.
                leaveHost(*job);
                ended = true;
                std::string refusal;
                if (code == CURLE_OK && NextHop(*job, refusal) && refusal.empty()) {
                    // The next hop gets a new handle, header list and part file from Setup, so the
                    // old ones go first. The connection itself stays in the multi's pool for
                    // reuse.
                    Release(*job);
                    waiting.push_front(std::move(job));  // ahead of requests that have not started
                    continue;
                }
                Finish(std::move(job), code, refusal);
            }
            if (ended) {
                // Freed connections go to waiting requests now, not after the next poll.
                StartWaiting(waiting, running, perHost);
                continue;
            }
            // Sleeps until a transfer has something to do, WakeLocked rouses it, or a second has
            // passed.
            _curl->multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
        // Stopped midway: these transfers end without a Result, as Shutdown has already dropped
        // their callbacks. Waiting jobs hold no handles or files and simply go with the deque.
        for (auto& [id, job] : running) Release(*job);
    }

    std::atomic<RequestId> _nextId{1};
    // Guards _live alone, while _mutex guards what callers exchange with the network thread. No
    // method here takes one while holding the other, so they cannot deadlock against each other.
    std::mutex _liveMutex;
    std::map<RequestId, Live> _live;

    std::mutex _mutex;
    const Curl::Api* _curl = nullptr;  // set by the network thread once libcurl is open
    std::string _loadError;            // libcurl could not be opened: every request fails with this
    CURLM* _multi = nullptr;
    std::thread _thread;
    bool _started = false;
    bool _stop = false;
    std::vector<std::unique_ptr<Job>> _incoming;
    std::vector<RequestId> _cancels;

    std::mutex _activityMutex;
    std::condition_variable _activityCv;
    uint64_t _activity = 0;
};

}  // namespace

RequestId Send(Request request, std::function<void(Result)> onDone) { return Client::Get().Send(std::move(request), std::move(onDone)); }
void Cancel(RequestId id) { Client::Get().Cancel(id); }
void CancelAll() { Client::Get().CancelAll(); }
size_t InFlight() { return Client::Get().InFlight(); }
void WaitForActivity(std::chrono::milliseconds max) { Client::Get().WaitForActivity(max); }
void Shutdown() { Client::Get().Shutdown(); }

std::string EncodeForm(const Fields& form) {
    std::string out;
    for (const auto& [name, value] : form) {
        // Each pair writes at least its '=', so `out` is non-empty from the second pair on, even
        // when the first name is empty.
        if (!out.empty()) out += '&';
        for (const std::string* part : {&name, &value}) {
            // Unsigned, so that a byte above 127 is valid for isalnum and prints as two hex digits
            // rather than as a sign-extended number. The name "q" with the value "a b&c" becomes
            // "q=a%20b%26c".
            for (unsigned char c : *part) {
                if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                    out += static_cast<char>(c);
                } else {
                    // Room for '%', two digits and the closing zero.
                    char buf[4];
                    std::snprintf(buf, sizeof buf, "%%%02X", c);
                    out += buf;
                }
            }
            // Compares addresses, not text, so a value equal to its name is still told apart.
            if (part == &name) out += '=';
        }
    }
    return out;
}

}  // namespace Engine::Http
