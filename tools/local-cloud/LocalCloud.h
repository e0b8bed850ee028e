#pragma once
// The local cloud service: answers the app's signed cloud operations over HTTP
// on 127.0.0.1, keeps its state in SQLite, and serves the pages and pictures
// that the app's online features fetch. Runs in-process for tests (Start on a
// free port) or as the lumo-cloud program beside the app.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace LocalCloudService {

using Json = nlohmann::ordered_json;

// Minimal HS256 of our own (the server does not share the app's code).
namespace Token {
std::string Sign(const std::string& payloadJson, const std::string& key);
// The payload text when the token is well formed and, with a key, its signature holds.
std::optional<std::string> Payload(const std::string& token, const std::string* key);
std::string Base64Url(const std::string& bytes);
std::optional<std::string> FromBase64Url(const std::string& text);
}  // namespace Token

enum class FaultKind {
    Status500,        // HTTP 500 with a JSON error body
    EmptyBody,        // HTTP 200 with no body
    NotJson,          // HTTP 200 with a body that is not JSON
    CloseConnection,  // headers promise a body, then the connection closes
    Delay,            // waits delayMs, then answers normally
    Status401,        // HTTP 401, status "401"
    Status403,        // HTTP 403, status "403"
    WrongKeyToken,    // normal answer whose "jwt" is signed with another key
    ClientMessage,    // normal answer carrying clientMessage as "client_message"
};

struct Fault {
    Fault(FaultKind k = FaultKind::Status500, std::string forOp = "*", int delay = 0, Json message = Json(), int count = 1)
        : kind(k), op(std::move(forOp)), delayMs(delay), clientMessage(std::move(message)), times(count) {}
    FaultKind kind;
    std::string op;  // operation it applies to; "*" any
    int delayMs;
    Json clientMessage;
    int times;  // how many requests it answers; -1 every one
};

// An update offered to every game for the life of one server (not stored).
struct GameUpdateOffer {
    int latestBuild = 0;
    std::string isRequired = "0";
    std::string coverPhotoUrl;
};

struct Options {
    int port = 0;              // 0: any free port
    std::string dataDir;       // empty: state in memory only
    std::string publicPassphrase;
    // Expected "x-api-key" per path prefix ("" for the bare root, "dev", "staging", "prod");
    // a prefix without an entry takes requests without a key.
    std::map<std::string, std::string> apiKeys;
    // The games library answered to "getLibrary" (LibraryDocument.json) and its
    // pictures (pictures/, served under /library/); empty: the one kept beside this source.
    std::string libraryDir;
    // Creative documents per analytics scene (CreativeDocuments.json) added as "creative_data"
    // to "clientEvent" answers, and their pictures (pictures/, served under /creatives/);
    // empty: no creatives. DefaultCreativesDir() is the one kept beside this source.
    std::string creativesDir;
    // The end-of-play cards answered to "getSnapshot" (SnapshotDocument.json: library game
    // ids, interval, headlines, card count); empty: the one kept beside this source.
    std::string snapshotDir;
    // The parents' page (index.html and its files, served at the server's root
    // and under /parents-static/); empty: the one kept beside this source.
    std::string parentsDir;
    // Answered to "getGameUpdate" before the game_updates table; empty: the table alone.
    std::optional<GameUpdateOffer> gameUpdate;
};

std::string DefaultCreativesDir();

struct RecordedRequest {
    std::string op;
    std::string prefix;
    std::string apiKey;       // header as received ("" when missing)
    std::string payload;      // verified payload as received, passwords masked
    std::string deviceToken;
};

class LocalCloud {
public:
    LocalCloud();
    ~LocalCloud();
    LocalCloud(const LocalCloud&) = delete;
    LocalCloud& operator=(const LocalCloud&) = delete;

    // Opens the database and listens on 127.0.0.1. False (with `error`) when it cannot.
    bool Start(const Options& options, std::string* error = nullptr);
    void Stop();
    // Blocks until Stop (from another thread or a signal handler's thread).
    void Wait();
    int Port() const { return _port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

    // Scripted faults, used in order of addition.
    void AddFault(Fault fault);
    void ClearFaults();
    // Fields merged into the answer of an operation, and into its signed "jwt"
    // (a null value drops that field from the "jwt").
    void SetAnswerFields(const std::string& op, Json fields);
    void SetJwtFields(const std::string& op, Json fields);
    // What "gameMode" answers for a game ("" every game) and a device ("" every
    // device); the most specific entry wins. Without one: not in review, analytics on.
    void SetGameMode(const std::string& gameId, const std::string& deviceToken, bool isGameInReview,
                     bool shouldSendAnalyticsEvents);
    // A legacy account reachable through "legacyClientAccessToken".
    void AddLegacyUser(const std::string& oldDeviceToken, const std::string& userToken, const std::string& email);
    // "getGameUpdate" offers an update to builds below latestBuild of a game ("" every
    // game); a cover address may start with "{files}" (the parents' page files).
    void SetGameUpdate(const std::string& gameId, int latestBuild, const std::string& isRequired, const std::string& coverPhotoUrl);
    // The parents' page's "Last-Modified" (empty: its files' own time).
    void SetParentsLastModified(const std::string& httpDate);

    std::vector<RecordedRequest> Requests() const;
    void ClearRequests();
    // Runs a query on the state and answers its rows (tests and tools read the store).
    std::vector<std::vector<std::string>> Query(const std::string& sql, const std::vector<std::string>& args = {}) const;
    int64_t CountRows(const std::string& table) const;

private:
    struct Answer {
        int http = 200;
        Json body;
        Json jwt;  // signed into "jwt" when not null
    };
    struct Context {
        std::string op, prefix, key, deviceToken, accessToken;
        int64_t accountId = 0;
        Json claims;
    };

    void Handle(const httplib::Request& req, httplib::Response& res);
    std::optional<Fault> TakeFault(const std::string& op);
    bool SleepInterruptible(int ms);
    Answer Dispatch(Context& ctx);
    Answer Fail(int http, const std::string& status, const std::string& message) const;
    Answer OkAnswer() const;
    Answer LibraryAnswer(const Json& claims) const;
    Answer ClientEventAnswer(const Context& ctx) const;
    std::string CreativeDataForBatch(const Json& events) const;
    Answer SnapshotAnswer() const;
    Answer GameUpdateAnswer(const Json& claims) const;
    void ServeParentsPage(const httplib::Request& req, httplib::Response& res) const;
    void ParentsApi(const httplib::Request& req, httplib::Response& res);
    // The verified claims of a page token and the device's passphrase.
    std::optional<std::pair<Json, std::string>> VerifyPageToken(const std::string& jwt) const;

    void Exec(const std::string& sql, const std::vector<std::string>& args = {}) const;
    std::optional<std::string> One(const std::string& sql, const std::vector<std::string>& args = {}) const;
    std::string MaskSecrets(const Json& payload) const;

    Options _options;
    int _port = 0;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    sqlite3* _db = nullptr;
    mutable std::recursive_mutex _dbMutex;

    mutable std::mutex _mutex;
    std::deque<Fault> _faults;
    std::map<std::string, Json> _answerFields, _jwtFields;
    std::string _parentsLastModified;
    std::vector<RecordedRequest> _requests;
    std::condition_variable _stopCv;
    bool _stopping = false;
    std::atomic<bool> _running{false};
};

}  // namespace LocalCloudService
