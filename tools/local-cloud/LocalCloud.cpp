#include "LocalCloud.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

namespace LocalCloudService {

// ---------------------------------------------------------------- tokens

namespace Token {

// Turns three bytes into four characters, highest six bits first, and leaves out the "=" padding.
// One byte left over gives two characters and two bytes give three: "Man" becomes "TWFu" and "Ma"
// becomes "TWE".
std::string Base64Url(const std::string& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    // Goes through unsigned char because plain char may be signed: a byte of 0xFF would widen to
    // -1, and its sign bits would overwrite the neighbouring bytes in v.
    auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // Written as i + 2 < size, since size() - 2 is unsigned and would wrap to a huge number for
    // inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        for (int s = 18; s >= 0; s -= 6) out += alphabet[(v >> s) & 63];
    }
    if (bytes.size() - i == 1) {
        uint32_t v = at(i) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
    } else if (bytes.size() - i == 2) {
        uint32_t v = (at(i) << 16) | (at(i + 1) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
    }
    return out;
}

// Reverses Base64Url. A character outside the alphabet, "=" included, makes the whole text
// invalid, while an empty text decodes to an empty string.
std::optional<std::string> FromBase64Url(const std::string& text) {
    // Four characters hold three bytes, so a rest of two or three characters can occur, but a
    // single one carries six bits and cannot make up a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '-') v = 62;
        else if (c == '_') v = 63;
        else return std::nullopt;
        // Bits collect at the low end, and a byte is taken out as soon as eight are there. Old
        // bits that shift out at the top of the unsigned value were already written, so acc needs
        // no clearing. For "TWE", two characters give 12 bits and the byte "M", 4 bits stay, and
        // the third makes 10 and gives "a".
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // Up to six bits can be left over here. They are the zero filling of the encoder (two bits in
    // "TWE") and are dropped without a check.
    return out;
}

// Answers the raw digest, not hex: 32 bytes for SHA-256, with len cutting the larger buffer to
// that size. Sign encodes it and Payload compares it as bytes.
static std::string Hmac(const std::string& key, const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    static const unsigned char empty = 0;
    HMAC(EVP_sha256(), key.empty() ? &empty : reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &len);
    return std::string(reinterpret_cast<char*>(out), len);
}

// The signature covers the two encoded parts and the dot between them, not the JSON itself. The
// result is a compact JWT of three parts, in which the payload is readable without the key.
std::string Sign(const std::string& payloadJson, const std::string& key) {
    std::string input = Base64Url(R"({"typ":"JWT","alg":"HS256"})") + "." + Base64Url(payloadJson);
    return input + "." + Base64Url(Hmac(key, input));
}

// Has two uses, told apart by the key pointer. With a null key it decodes the payload and proves
// nothing, which lets a caller read device_token to find the right key. With a key it answers the
// payload only when the signature and the algorithm fit. Each failure gives nullopt, with no
// reason attached.
std::optional<std::string> Payload(const std::string& token, const std::string* key) {
    size_t a = token.find('.');
    if (a == std::string::npos) return std::nullopt;
    size_t b = token.find('.', a + 1);
    if (b == std::string::npos) return std::nullopt;
    size_t c = token.find('.', b + 1);
    std::string header = token.substr(0, a), payload = token.substr(a + 1, b - a - 1);
    std::string signature = token.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
    auto decoded = FromBase64Url(payload);
    if (!decoded) return std::nullopt;
    if (key) {
        // An empty key is refused outright, since anyone can compute a signature made with it.
        if (key->empty()) return std::nullopt;
        auto sig = FromBase64Url(signature);
        // Computed over the header and payload text as received, not over a new encoding of them,
        // so a client may order or space its JSON differently and still verify.
        std::string expected = Hmac(*key, header + "." + payload);
        // The sizes must be compared first, because CRYPTO_memcmp reads the same number of bytes
        // from both sides. It takes the same time wherever the first difference is, unlike a plain
        // string comparison.
        if (!sig || sig->size() != expected.size() || CRYPTO_memcmp(sig->data(), expected.data(), expected.size()) != 0)
            return std::nullopt;
        // Only HS256 is signed here; a token naming another algorithm is not ours.
        auto h = FromBase64Url(header);
        if (!h) return std::nullopt;
        // Besides a parse error, an "alg" that is not a string also throws, from value(), so both
        // end in the same refusal.
        try {
            auto hj = Json::parse(*h);
            if (!hj.is_object() || hj.value("alg", "") != "HS256") return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return decoded;
}

}  // namespace Token

// ---------------------------------------------------------------- helpers

namespace {

// Each byte becomes two digits, high half first, so the text is twice as long as the argument:
// RandomHex(24) gives 48 characters and RandomHex(64) gives 128.
std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    RAND_bytes(buf.data(), static_cast<int>(bytes));
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : buf) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// The same password and salt must give the same text again, because a login is checked by hashing
// once more and comparing. Changing the round count, digest or length therefore makes the hashes
// kept in an existing database unmatchable. The 32 bytes encode to 43 characters.
std::string HashPassword(const std::string& password, const std::string& salt) {
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                      static_cast<int>(salt.size()), 20000, EVP_sha256(), sizeof out, out);
    return Token::Base64Url(std::string(reinterpret_cast<char*>(out), sizeof out));
}

// Text of a claim or field: strings as they are, other values in JSON form, missing as "".
std::string Text(const Json& obj, const char* key) {
    // Callers lean on "" for anything absent and never see an exception for a wrong type. A number
    // 42 gives "42" and true gives "true", so an id compares equal whether a client sent it as a
    // number or as a string.
    if (!obj.is_object()) return "";
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return "";
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

// Text "@" text "." text, without white space around the "@".
bool LooksLikeEmail(const std::string& email) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    // Tries each "@" in turn, from index 1 so that a character stands before it. The search looks
    // for a fitting stretch within the text and does not judge the text as a whole.
    for (size_t at = 1; at < email.size(); ++at) {
        if (email[at] != '@' || space(email[at - 1])) continue;
        size_t end = at + 1;
        while (end < email.size() && !space(email[end])) ++end;
        for (size_t dot = at + 2; dot + 1 < end; ++dot)
            if (email[dot] == '.') return true;
    }
    return false;
}

// Run at each start, also over a kept database file. IF NOT EXISTS leaves existing tables as they
// are, so a column added here does not reach an older file. Several inserts give VALUES without
// column names and depend on the column order. An account made by AddLegacyUser has a NULL
// password_hash, which signup uses to tell it from a full account.
const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS devices(device_token TEXT PRIMARY KEY, jwt_passphrase TEXT NOT NULL, identifier TEXT,
  info TEXT NOT NULL, created INTEGER NOT NULL, modified INTEGER);
CREATE TABLE IF NOT EXISTS accounts(id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT UNIQUE, password_salt TEXT,
  password_hash TEXT, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(access_token TEXT PRIMARY KEY, account_id INTEGER NOT NULL, device_token TEXT,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS legacy_users(old_device_token TEXT NOT NULL, user_token TEXT NOT NULL, account_id INTEGER NOT NULL,
  PRIMARY KEY(old_device_token, user_token));
CREATE TABLE IF NOT EXISTS newsletter(email TEXT PRIMARY KEY, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS messages(id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, device_token TEXT,
  fields TEXT NOT NULL, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS game_data(owner TEXT PRIMARY KEY, version TEXT, data TEXT, modified INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS game_modes(game_id TEXT NOT NULL, device_token TEXT NOT NULL, is_game_in_review TEXT NOT NULL,
  should_send_analytics_events TEXT NOT NULL, PRIMARY KEY(game_id, device_token));
CREATE TABLE IF NOT EXISTS client_events(id INTEGER PRIMARY KEY AUTOINCREMENT, device_token TEXT, data TEXT NOT NULL,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS client_event_items(batch_id INTEGER NOT NULL, config_guid TEXT NOT NULL, game_id INTEGER,
  event_id INTEGER, type INTEGER, timestamp INTEGER, data TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS game_updates(game_id TEXT PRIMARY KEY, latest_build INTEGER NOT NULL, is_required TEXT NOT NULL,
  cover_photo_url TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS requests(id INTEGER PRIMARY KEY AUTOINCREMENT, op TEXT NOT NULL, device_token TEXT,
  payload TEXT NOT NULL, created INTEGER NOT NULL);
)SQL";

const char* kForgotPasswordPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Forgot password</title></head>
<body><h1>Forgot your password?</h1>
<p>This is the local cloud service. Accounts here are for testing; ask the developer to reset the password.</p>
</body></html>
)HTML";

}  // namespace

// ---------------------------------------------------------------- life

LocalCloud::LocalCloud() = default;
LocalCloud::~LocalCloud() { Stop(); }

// Opens the database, registers the routes, binds the port and then starts the accept thread.
// Folders left empty in the options fall back to paths built into the program, except dataDir,
// which selects an in-memory database, and creativesDir, which turns creatives off. On failure it
// answers false and puts the reason in error when that is given.
bool LocalCloud::Start(const Options& options, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        if (_db) sqlite3_close(_db);
        _db = nullptr;
        return false;
    };
    if (_running) return fail("already running");
    _options = options;
    std::string dbPath = ":memory:";
    // Without a data folder the whole store lives in memory and is gone after Stop; with one,
    // accounts and devices outlast a restart.
    if (!options.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.dataDir, ec);
        if (ec) return fail("cannot create " + options.dataDir + ": " + ec.message());
        dbPath = (std::filesystem::path(options.dataDir) / "cloud.sqlite").string();
    }
    if (sqlite3_open_v2(dbPath.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK)
        return fail("cannot open " + dbPath);
    // Another process may have the database file open, so a locked table is retried for up to five
    // seconds before a statement fails.
    sqlite3_busy_timeout(_db, 5000);
    char* err = nullptr;
    // The result is ignored on purpose of use: an in-memory database cannot switch to WAL and
    // simply goes on with its own journal mode.
    sqlite3_exec(_db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    if (sqlite3_exec(_db, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string text = err ? err : "schema";
        sqlite3_free(err);
        return fail(text);
    }
    // Requests without a device token are checked against this passphrase, and Token::Payload
    // refuses an empty key, so no device could register without it.
    if (options.publicPassphrase.empty()) return fail("no public passphrase");

    _server = std::make_unique<httplib::Server>();
    _server->set_keep_alive_max_count(1000);
    _server->set_tcp_nodelay(true);
    _server->set_keep_alive_timeout(2);  // headers and body leave at once, not after a delayed ACK
    // A worker stays with its connection, and a Delay fault sleeps on its worker, so the pool has
    // to be wide enough for other requests to go on meanwhile. The server takes ownership of the
    // pool.
    _server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // Group 1 is the environment and group 2 the operation, which Handle reads as matches 1 and 2.
    // "/cloud/v2/dev/gameMode" gives "dev" and "gameMode"; plain "/gameMode" gives an empty
    // prefix.
    _server->Post(R"(/(?:cloud/v2/(dev|staging|prod)/)?([A-Za-z_\-]+))",
                  [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    _server->Get(R"(/(?:cloud/v2/(dev|staging|prod)/)?forgotPassword)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kForgotPasswordPage, "text/html; charset=utf-8");
    });
    if (!options.dataDir.empty()) {
        // Pictures and pages for the app's online features.
        auto publicDir = std::filesystem::path(options.dataDir) / "public";
        std::error_code ec;
        std::filesystem::create_directories(publicDir, ec);
        _server->set_mount_point("/files", publicDir.string());
    }
    // The parents' page: its files, its data for the page's own script, and the page at every path of the root.
    if (_options.parentsDir.empty()) _options.parentsDir = LUMO_LOCAL_CLOUD_PARENTS_DIR;
    // Mounted folders are looked up before the Get handlers, so an existing file is served
    // directly and a handler sees just the paths that no file matched.
    _server->set_mount_point("/parents-static", _options.parentsDir);
    _server->Get(R"(/parents-api/([a-z]+))", [this](const httplib::Request& req, httplib::Response& res) { ParentsApi(req, res); });
    _server->Post(R"(/parents-api/([a-z]+))", [this](const httplib::Request& req, httplib::Response& res) { ParentsApi(req, res); });
    // The lookahead keeps the listed prefixes away from the page, so that a wrong path below them
    // ends as not found instead of answering with HTML. The character class has no dot, so names
    // with an extension do not match either.
    _server->Get(R"(/(?!files/|library/|parents-static/|parents-api/|cloud/|forgotPassword)[A-Za-z0-9_\-/]*)",
                 [this](const httplib::Request& req, httplib::Response& res) { ServeParentsPage(req, res); });
    if (_options.libraryDir.empty()) _options.libraryDir = LUMO_LOCAL_CLOUD_LIBRARY_DIR;
    if (_options.snapshotDir.empty()) _options.snapshotDir = LUMO_LOCAL_CLOUD_SNAPSHOT_DIR;
    _server->set_mount_point("/library", (std::filesystem::path(_options.libraryDir) / "pictures").string());
    if (!_options.creativesDir.empty())
        _server->set_mount_point("/creatives", (std::filesystem::path(_options.creativesDir) / "pictures").string());
    {
        // Clears the flag of an earlier Stop. If it stayed set, Wait would return at once and a
        // Delay fault would be cut off.
        std::lock_guard lock(_mutex);
        _stopping = false;
    }
    // Binding happens here and not on the thread, so a taken port is reported to the caller and,
    // with port 0, the port chosen by the system is known when Start returns. A failed bind gives
    // -1 or less than 1 and is caught below.
    _port = options.port == 0 ? _server->bind_to_any_port("127.0.0.1") : (_server->bind_to_port("127.0.0.1", options.port) ? options.port : -1);
    if (_port <= 0) {
        _server.reset();
        return fail("cannot listen on 127.0.0.1:" + std::to_string(options.port));
    }
    _running = true;
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost; wait until it runs.
    for (int i = 0; i < 5000 && !_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The order matters. The flag is set first to wake handlers that sleep in a Delay fault, since the
// join below waits for them. The database is closed last, when no handler can be using it. A
// second call, such as the one from the destructor, finds nothing left to do.
void LocalCloud::Stop() {
    {
        // Set under the lock so that a waiter cannot test the flag, miss the notification and then
        // go to sleep.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _stopCv.notify_all();
    if (_server) _server->stop();
    if (_thread.joinable()) _thread.join();
    _server.reset();
    _running = false;
    std::lock_guard lock(_dbMutex);
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

// Blocks the caller until Stop is called from elsewhere. The flag is the condition, so a spurious
// wake-up goes back to waiting, and a Stop that came earlier is noticed at once.
void LocalCloud::Wait() {
    std::unique_lock lock(_mutex);
    _stopCv.wait(lock, [this] { return _stopping; });
}

// Answers true when the full time has passed and false when Stop cut it short. wait_for gives the
// value of the flag, hence the negation.
bool LocalCloud::SleepInterruptible(int ms) {
    std::unique_lock lock(_mutex);
    return !_stopCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _stopping; });
}

// ---------------------------------------------------------------- scripting

void LocalCloud::AddFault(Fault fault) {
    std::lock_guard lock(_mutex);
    // Order counts: TakeFault picks the first entry that fits the operation, so faults for one
    // operation happen in the order they were added.
    _faults.push_back(std::move(fault));
}

void LocalCloud::ClearFaults() {
    std::lock_guard lock(_mutex);
    _faults.clear();
}

// Handle copies these fields over the body of successful answers to this operation, where they win
// over the computed ones. A later call for the same operation replaces the whole set and does not
// add to it.
void LocalCloud::SetAnswerFields(const std::string& op, Json fields) {
    std::lock_guard lock(_mutex);
    _answerFields[op] = std::move(fields);
}

// Like SetAnswerFields, but for the signed part: the fields are merged before signing, so the app
// sees a valid token. A null value removes a field from the answer. For getLibrary, a
// "library_json" string also replaces the document that LibraryAnswer starts from.
void LocalCloud::SetJwtFields(const std::string& op, Json fields) {
    std::lock_guard lock(_mutex);
    _jwtFields[op] = std::move(fields);
}

// An empty game id or device token stands for all games or all devices when the gameMode operation
// looks a row up. This needs an open database: before Start, Query has no handle and the setting
// is dropped without notice.
void LocalCloud::SetGameMode(const std::string& gameId, const std::string& deviceToken, bool isGameInReview,
                             bool shouldSendAnalyticsEvents) {
    Exec("INSERT OR REPLACE INTO game_modes VALUES(?, ?, ?, ?)",
         {gameId, deviceToken, isGameInReview ? "1" : "0", shouldSendAnalyticsEvents ? "1" : "0"});
}

void LocalCloud::AddLegacyUser(const std::string& oldDeviceToken, const std::string& userToken, const std::string& email) {
    // Held over the three statements so that no other thread's work comes between them. Query
    // locks the same mutex again on this thread, which is why it must be a recursive one.
    std::lock_guard lock(_dbMutex);
    Exec("INSERT OR IGNORE INTO accounts(email, created) VALUES(?, ?)", {email, std::to_string(Now())});
    // Looked up by e-mail and not by the last inserted row, because the insert above is ignored
    // when the account already exists.
    auto id = One("SELECT id FROM accounts WHERE email = ?", {email});
    Exec("INSERT OR REPLACE INTO legacy_users VALUES(?, ?, ?)", {oldDeviceToken, userToken, id.value_or("0")});
}

// Hands out the first fault for this operation, with "*" fitting each one, and counts it down. A
// fault with times 2 is given twice and then removed; one with times 0 stays until ClearFaults.
std::optional<Fault> LocalCloud::TakeFault(const std::string& op) {
    std::lock_guard lock(_mutex);
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (it->op != "*" && it->op != op) continue;
        // Copied before the countdown, because erase destroys the entry that the iterator points
        // to.
        Fault f = *it;
        if (it->times > 0 && --it->times == 0) _faults.erase(it);
        return f;
    }
    return std::nullopt;
}

// Answers a copy, so a test can read it without the lock while handlers go on recording.
std::vector<RecordedRequest> LocalCloud::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

void LocalCloud::ClearRequests() {
    std::lock_guard lock(_mutex);
    _requests.clear();
}

// ---------------------------------------------------------------- store

void LocalCloud::Exec(const std::string& sql, const std::vector<std::string>& args) const { Query(sql, args); }

// First column of the first row. A NULL column comes out of Query as "", so nullopt means that
// there was no row, not that the value was NULL.
std::optional<std::string> LocalCloud::One(const std::string& sql, const std::vector<std::string>& args) const {
    auto rows = Query(sql, args);
    if (rows.empty() || rows[0].empty()) return std::nullopt;
    return rows[0][0];
}

// The one place where statements run after start-up; Exec and One both come through here. With no
// open database it answers no rows. An SQL error is printed and also gives no rows, and a step
// that fails ends the loop in the same way, so the result alone does not show whether a write took
// effect.
std::vector<std::vector<std::string>> LocalCloud::Query(const std::string& sql, const std::vector<std::string>& args) const {
    std::lock_guard lock(_dbMutex);
    std::vector<std::vector<std::string>> rows;
    if (!_db) return rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "lumo-cloud: SQL error: %s\n", sqlite3_errmsg(_db));
        return rows;
    }
    // SQLite counts parameters from 1. Everything is bound as text, and INTEGER columns turn "12"
    // into a number by their affinity, in inserts and in comparisons with the column. Binding also
    // keeps client text out of the SQL.
    for (size_t i = 0; i < args.size(); ++i)
        sqlite3_bind_text(stmt, static_cast<int>(i + 1), args[i].c_str(), static_cast<int>(args[i].size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) {
            // SQLite gives a null pointer for a NULL column, and a string cannot be built from
            // that.
            const unsigned char* text = sqlite3_column_text(stmt, c);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

int64_t LocalCloud::CountRows(const std::string& table) const {
    // A table name cannot be bound as a parameter and has to be joined into the SQL, so it may
    // hold just lower-case letters and underscores. Other names answer -1, as does a table that
    // does not exist, while an empty table answers 0.
    if (table.empty() || table.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos) return -1;
    auto v = One("SELECT COUNT(*) FROM " + table);
    return v ? std::stoll(*v) : -1;
}

// Works on a copy because Dispatch still needs the real passwords from the claims. The masked text
// goes to both the requests table and the list that Requests answers.
std::string LocalCloud::MaskSecrets(const Json& payload) const {
    Json copy = payload;
    for (const char* key : {"password", "newPassword", "confirmPassword"})
        if (copy.is_object() && copy.contains(key)) copy[key] = "***";
    return copy.dump();
}

// ---------------------------------------------------------------- requests

LocalCloud::Answer LocalCloud::Fail(int http, const std::string& status, const std::string& message) const {
    Answer a;
    a.http = http;
    // The "0" is more than a message: Handle merges scripted fields just into answers with result
    // "1", so a refusal goes out unchanged. The jwt stays null and no token is signed.
    a.body = Json{{"result", "0"}, {"status", status}, {"message", message}};
    return a;
}

// The library document with its picture addresses on this server; a request
// that already holds this version is told so instead.
LocalCloud::Answer LocalCloud::LibraryAnswer(const Json& claims) const {
    std::string text;
    {
        // A document set with SetJwtFields (tests, --jwt) stands in for the kept one.
        std::lock_guard lock(_mutex);
        auto it = _jwtFields.find("getLibrary");
        if (it != _jwtFields.end() && it->second.is_object() && it->second.contains("library_json") &&
            it->second["library_json"].is_string())
            text = it->second["library_json"].get<std::string>();
    }
    if (text.empty()) {
        std::ifstream in(std::filesystem::path(_options.libraryDir) / "LibraryDocument.json", std::ios::binary);
        text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && text.empty()) return Fail(500, "500", "NO_LIBRARY_DOCUMENT");
    }
    Json doc = Json::parse(text, nullptr, false);
    if (!doc.is_object()) doc = Json::object();  // answered as it is: the app judges it
    // The client may send library_data as an object or as JSON in a string, so both are accepted.
    // If the string does not parse, the value is no object and the full document is sent.
    Json request = claims.contains("library_data") ? claims["library_data"] : Json::object();
    if (request.is_string()) request = Json::parse(request.get<std::string>(), nullptr, false);
    // An empty dateModified in the document never counts as up to date. Otherwise a request
    // without a date would match it, "" being equal to "", and would get no document.
    if (request.is_object() && !Text(doc, "dateModified").empty() && Text(request, "date_modified") == Text(doc, "dateModified")) {
        Answer a = OkAnswer();
        a.body["message"] = "ALREADY_UP_TO_DATE";
        return a;
    }
    const std::string files = BaseUrl() + "library/";
    // Replaces in the text and not in the parsed document, so the rest goes out byte for byte. The
    // 7 is the length of "{files}". The search goes on behind the inserted address, which keeps it
    // from being scanned again.
    for (size_t at = text.find("{files}"); at != std::string::npos; at = text.find("{files}", at + files.size()))
        text.replace(at, 7, files);
    Answer a = OkAnswer();
    a.jwt = Json{{"library_json", text}};
    return a;
}

// One batch of analytics events: kept whole, and each event as a row of its own
// so that tools can read them. A batch with an event that is not one is refused
// and nothing of it is kept.
LocalCloud::Answer LocalCloud::ClientEventAnswer(const Context& ctx) const {
    const Json& c = ctx.claims;
    Json data = c.contains("client_event_data") ? c["client_event_data"] : Json();
    if (!data.is_object() || !data.contains("configGuid") || !data["configGuid"].is_string() || !data.contains("data") ||
        !data["data"].is_array())
        return Fail(200, "400", "INVALID_CLIENT_EVENT_DATA");
    // Checks the whole batch before the first write, so a bad last event leaves no rows of the
    // earlier ones behind.
    for (const Json& event : data["data"]) {
        if (!event.is_object()) return Fail(200, "400", "INVALID_EVENT");
        for (const char* key : {"structureVersion", "gameId", "id", "type", "timestamp"})
            if (!event.contains(key) || !event[key].is_number_integer()) return Fail(200, "400", "INVALID_EVENT");
    }
    // All threads share one connection, and with it one transaction. The lock is held from BEGIN
    // to COMMIT so that another request's statements do not fall into this transaction or change
    // last_insert_rowid before it is read.
    std::lock_guard lock(_dbMutex);
    Exec("BEGIN");
    Exec("INSERT INTO client_events(device_token, data, created) VALUES(?, ?, ?)", {ctx.deviceToken, data.dump(), std::to_string(Now())});
    std::string batch = One("SELECT last_insert_rowid()").value_or("0");
    const std::string guid = data["configGuid"].get<std::string>();
    // The batch id and configGuid are repeated on each row so that a tool can select events
    // without parsing the batch. The full event is kept as well, next to the columns taken out of
    // it.
    for (const Json& event : data["data"])
        Exec("INSERT INTO client_event_items VALUES(?, ?, ?, ?, ?, ?, ?)",
             {batch, guid, event["gameId"].dump(), event["id"].dump(), event["type"].dump(), event["timestamp"].dump(), event.dump()});
    Exec("COMMIT");
    // Later features add their documents to this answer.
    Answer a = OkAnswer();
    std::string creatives = CreativeDataForBatch(data["data"]);
    if (!creatives.empty()) a.body["creative_data"] = creatives;
    return a;
}

std::string DefaultCreativesDir() { return LUMO_LOCAL_CLOUD_CREATIVES_DIR; }

// The creatives of the screen the batch last opened (its last SceneOpen event, type 7,
// names the screen by number), with picture addresses on this server.
std::string LocalCloud::CreativeDataForBatch(const Json& events) const {
    if (_options.creativesDir.empty() || !events.is_array()) return "";
    // (none)
    static const char* const SCENES[] = {"Home", "Selection", "GamePlay", "Snapshot", "", "Library", "ForParents", "", "CompanySplash",
                                         "", "", "Feed"};
    // Overwritten by each later event of type 7, so the last screen counts. A number without a
    // name sets it back to "" and the batch then gets no creatives.
    std::string scene;
    for (const Json& event : events) {
        if (!event.is_object() || !event.contains("type") || event["type"] != 7 || !event.contains("data")) continue;
        const Json& d = event["data"];
        if (!d.is_array() || d.empty() || !d[0].is_string()) continue;
        const std::string number = d[0].get<std::string>();
        // At most two digits reach stoi, so it can neither throw nor overflow. "2" gives GamePlay,
        // "4" gives an empty name, and "123" or "x" give -1.
        const int n = std::all_of(number.begin(), number.end(), ::isdigit) && !number.empty() && number.size() < 3 ? std::stoi(number) : -1;
        scene = n >= 0 && n < static_cast<int>(std::size(SCENES)) ? SCENES[n] : "";
    }
    if (scene.empty()) return "";
    std::ifstream in(std::filesystem::path(_options.creativesDir) / "CreativeDocuments.json", std::ios::binary);
    // Parses without exceptions: a file that is absent or malformed gives a discarded value, which
    // is no object, and the answer goes out without creative data.
    Json docs = Json::parse(in, nullptr, false);
    if (!docs.is_object() || !docs.contains(scene)) return "";
    std::string text = docs[scene].dump();
    const std::string files = BaseUrl() + "creatives/";
    for (size_t at = text.find("{files}"); at != std::string::npos; at = text.find("{files}", at + files.size()))
        text.replace(at, 7, files);
    return text;
}

// Our end-of-play cards document as the signed "snapshot_data"; a test's or
// --jwt's own "snapshot_data" replaces it (merged after this answer).
LocalCloud::Answer LocalCloud::SnapshotAnswer() const {
    std::ifstream in(std::filesystem::path(_options.snapshotDir) / "SnapshotDocument.json", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json doc = Json::parse(text, nullptr, false);
    // Unlike the library document, this one is sent as a JSON object inside the token and not as
    // text, so it has to parse; otherwise the request fails with 500.
    if (!doc.is_object()) return Fail(500, "500", "NO_SNAPSHOT_DOCUMENT");
    Answer a = OkAnswer();
    a.jwt = Json{{"snapshot_data", doc}};
    return a;
}

// Leaves jwt null, which means an answer without a token. An operation that has something signed
// to say fills it in, and fields from SetJwtFields can add one later.
LocalCloud::Answer LocalCloud::OkAnswer() const {
    Answer a;
    a.body = Json{{"result", "1"}, {"status", "200"}, {"message", "OK"}};
    return a;
}

// The path of each operation from request to answer. Checks run from cheap to specific: fault, API
// key, token, device, session. A failed check fills the answer and falls through to the end, so
// that refused requests are recorded too.
void LocalCloud::Handle(const httplib::Request& req, httplib::Response& res) {
    std::string prefix = req.matches.size() > 1 ? std::string(req.matches[1]) : "";
    std::string op = req.matches.size() > 2 ? std::string(req.matches[2]) : "";
    std::string apiKey = req.get_header_value("x-api-key");

    std::optional<Fault> fault = TakeFault(op);
    if (fault && fault->kind == FaultKind::Delay) {
        // False means that the server is stopping. The handler leaves at once, because Stop waits
        // for it.
        if (!SleepInterruptible(fault->delayMs)) return;
        // A Delay with times 1 was used up by the first call, so this one finds what was added
        // after it. A second Delay is dropped and not slept.
        fault = TakeFault(op);  // a delay may precede another fault
        if (fault && fault->kind == FaultKind::Delay) fault.reset();
    }
    // These faults answer before the token is read, so the request is recorded without payload or
    // device. WrongKeyToken and ClientMessage go through normal handling, are recorded there and
    // take effect at the end.
    if (fault && fault->kind != FaultKind::WrongKeyToken && fault->kind != FaultKind::ClientMessage) {
        std::lock_guard lock(_mutex);
        _requests.push_back({op, prefix, apiKey, "", ""});
    }
    if (fault) {
        switch (fault->kind) {
            case FaultKind::Status500:
                res.status = 500;
                res.set_content(R"({"result":"0","status":"500","message":"INTERNAL_ERROR"})", "application/json");
                return;
            case FaultKind::EmptyBody: res.status = 200; return;
            case FaultKind::NotJson:
                res.status = 200;
                res.set_content("<html><body>Bad gateway</body></html>", "text/html");
                return;
            case FaultKind::CloseConnection:
                // Announces 64 bytes and then refuses to deliver them, so the client sees headers
                // followed by a broken connection and not a complete short answer.
                res.set_content_provider(64, "application/json",
                                         [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            case FaultKind::Status401:
                res.status = 401;
                res.set_content(R"({"result":"0","status":"401","message":"UNAUTHORIZED"})", "application/json");
                return;
            case FaultKind::Status403:
                res.status = 403;
                res.set_content(R"({"result":"0","status":"403","message":"FORBIDDEN"})", "application/json");
                return;
            default: break;
        }
    }

    RecordedRequest record;
    record.op = op;
    record.prefix = prefix;
    record.apiKey = apiKey;

    Answer answer;
    Context ctx;
    ctx.op = op;
    ctx.prefix = prefix;
    // A prefix without a configured key, or with an empty one, is not checked. As in
    // Token::Payload, the sizes are compared first because CRYPTO_memcmp reads equal lengths.
    auto expectedKey = _options.apiKeys.find(prefix);
    if (expectedKey != _options.apiKeys.end() && !expectedKey->second.empty() &&
        (apiKey.size() != expectedKey->second.size() ||
         CRYPTO_memcmp(apiKey.data(), expectedKey->second.data(), apiKey.size()) != 0)) {
        answer = Fail(403, "INVALID_API_KEY", "INVALID_API_KEY");
    } else if (!req.has_param("jwt")) {
        answer = Fail(400, "400", "MISSING_JWT");
    } else {
        std::string jwt = req.get_param_value("jwt");
        // Read without a check at first, because device_token inside the payload tells which
        // passphrase the signature needs. The claims go into ctx after the same token has passed
        // with that key.
        std::optional<std::string> unverified = Token::Payload(jwt, nullptr);
        Json claims;
        try {
            if (unverified) claims = Json::parse(*unverified);
        } catch (const std::exception&) {
            claims = Json();
        }
        if (!claims.is_object()) {
            answer = Fail(400, "400", "INVALID_TOKEN");
        } else {
            std::string deviceToken = Text(claims, "device_token");
            // A request without a device token is signed with the public passphrase. One that
            // names a device needs that device's own, and an unknown device is refused instead of
            // falling back to the public one.
            std::string key = _options.publicPassphrase;
            bool known = true;
            if (!deviceToken.empty()) {
                auto pass = One("SELECT jwt_passphrase FROM devices WHERE device_token = ?", {deviceToken});
                if (pass) key = *pass;
                else known = false;
            }
            std::optional<std::string> verified = known ? Token::Payload(jwt, &key) : std::nullopt;
            if (!known) {
                answer = Fail(403, "403", "UNKNOWN_DEVICE");
            } else if (!verified) {
                answer = deviceToken.empty() ? Fail(400, "400", "INVALID_SIGNATURE") : Fail(403, "403", "INVALID_SIGNATURE");
            } else {
                ctx.claims = std::move(claims);
                ctx.key = key;
                ctx.deviceToken = deviceToken;
                ctx.accessToken = Text(ctx.claims, "access_token");
                record.payload = MaskSecrets(ctx.claims);
                record.deviceToken = deviceToken;
                // Written once the signature holds but before the session check, so a request with
                // an expired session is in the table, while one with a bad signature is just in
                // the in-memory list.
                Exec("INSERT INTO requests(op, device_token, payload, created) VALUES(?, ?, ?, ?)",
                     {op, deviceToken, record.payload, std::to_string(Now())});
                // registerDevice is the one operation open to a caller without a device token,
                // since its answer is what hands the token out.
                if (op != "registerDevice" && deviceToken.empty()) {
                    answer = Fail(403, "403", "NO_DEVICE");
                } else if (!ctx.accessToken.empty()) {
                    // An access token that is sent must belong to a session, even for operations
                    // that need no account. Without one, accountId keeps its initial value and
                    // Dispatch works for the device alone.
                    auto account = One("SELECT account_id FROM sessions WHERE access_token = ?", {ctx.accessToken});
                    if (!account)
                        answer = Fail(401, "401", "INVALID_ACCESS_TOKEN");
                    else {
                        ctx.accountId = std::stoll(*account);
                        answer = Dispatch(ctx);
                    }
                } else {
                    answer = Dispatch(ctx);
                }
            }
        }
    }
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(record);
        // Scripted fields are applied here, after the operation and before signing, so they
        // override computed values and are covered by the signature.
        if (answer.body.value("result", "") == "1") {
            if (auto it = _answerFields.find(op); it != _answerFields.end() && it->second.is_object())
                for (auto& [k, v] : it->second.items()) answer.body[k] = v;
            if (auto it = _jwtFields.find(op); it != _jwtFields.end() && it->second.is_object()) {
                if (answer.jwt.is_null()) answer.jwt = Json::object();
                for (auto& [k, v] : it->second.items()) {
                    if (v.is_null()) answer.jwt.erase(k);  // null drops the field
                    else answer.jwt[k] = v;
                }
            }
        }
    }
    if (!answer.jwt.is_null()) {
        std::string key = ctx.key.empty() ? _options.publicPassphrase : ctx.key;
        // Signs with a random key of the usual length: the token is well formed and its content
        // readable, but the app's signature check has to refuse it.
        if (fault && fault->kind == FaultKind::WrongKeyToken) key = RandomHex(64);
        answer.body["jwt"] = Token::Sign(answer.jwt.dump(), key);
    }
    if (fault && fault->kind == FaultKind::ClientMessage) answer.body["client_message"] = fault->clientMessage;
    res.status = answer.http;
    res.set_content(answer.body.dump(), "application/json");
}

// Runs one operation for claims whose signature Handle has checked. Refusals of user input mostly
// come back as HTTP 200 with result "0", so the app reads the reason from the message and does not
// treat it as a transport error.
LocalCloud::Answer LocalCloud::Dispatch(Context& ctx) {
    const Json& c = ctx.claims;
    const std::string& op = ctx.op;
    std::string now = std::to_string(Now());
    // True when the request carries no session; account ids start at 1, so 0 can stand for none.
    auto needAccount = [&]() { return ctx.accountId == 0; };

    if (op == "registerDevice") {
        Json info = Json::object();
        for (const char* k : {"old_device_token", "system", "model", "platform", "identifierForVendor", "isSimulator",
                              "language", "country", "timezone", "deviceName", "bundle_id", "game_id"})
            if (c.contains(k)) info[k] = c[k];
        // Each registration makes a new device with a passphrase of its own. The answer is still
        // signed with the key that the request used, since the client learns the new one from this
        // very token; later requests must use it.
        std::string token = RandomHex(24), passphrase = RandomHex(64);
        Exec("INSERT INTO devices(device_token, jwt_passphrase, identifier, info, created) VALUES(?, ?, ?, ?, ?)",
             {token, passphrase, Text(c, "identifierForVendor"), info.dump(), now});
        Answer a = OkAnswer();
        a.jwt = Json{{"device_token", token}, {"jwt_passphrase", passphrase}};
        return a;
    }
    if (op == "legacyClientAccessToken") {
        // Both old tokens must match a pair stored by AddLegacyUser. The old pair stays valid, so
        // a repeated call opens another session for the same account.
        auto account = One("SELECT account_id FROM legacy_users WHERE old_device_token = ? AND user_token = ?",
                           {Text(c, "old_device_token"), Text(c, "user_token")});
        if (!account) return Fail(200, "404", "UNKNOWN_USER");
        std::string access = RandomHex(24);
        Exec("INSERT INTO sessions VALUES(?, ?, ?, ?)", {access, *account, ctx.deviceToken, now});
        Answer a = OkAnswer();
        a.jwt = Json{{"access_token", access}};
        return a;
    }
    if (op == "signup" || op == "add-credentials") {
        std::string email = Text(c, "email"), password = Text(c, "password");
        if (!LooksLikeEmail(email)) return Fail(200, "400", "INVALID_EMAIL");
        if (password.size() < 6) return Fail(200, "400", "INVALID_PASSWORD");
        // Accounts without a password, made by AddLegacyUser, do not count as taken.
        if (One("SELECT id FROM accounts WHERE email = ? AND password_hash IS NOT NULL", {email}))
            return Fail(200, "409", "EMAIL_EXISTS");
        std::string salt = RandomHex(16), hash = HashPassword(password, salt);
        if (op == "add-credentials") {
            if (needAccount()) return Fail(401, "401", "NO_ACCOUNT");
            Exec("UPDATE accounts SET email = ?, password_salt = ?, password_hash = ? WHERE id = ?",
                 {email, salt, hash, std::to_string(ctx.accountId)});
            return OkAnswer();
        }
        Exec("INSERT OR REPLACE INTO accounts(email, password_salt, password_hash, created) VALUES(?, ?, ?, ?)",
             {email, salt, hash, now});
        // Read back by e-mail because the row was just written and its number is needed for the
        // session.
        auto id = One("SELECT id FROM accounts WHERE email = ?", {email});
        std::string access = RandomHex(24);
        Exec("INSERT INTO sessions VALUES(?, ?, ?, ?)", {access, id.value_or("0"), ctx.deviceToken, now});
        Answer a = OkAnswer();
        a.jwt = Json{{"access_token", access}};
        return a;
    }
    if (op == "logout") {
        if (needAccount()) return Fail(200, "400", "NOT_LOGGED_IN");
        Exec("DELETE FROM sessions WHERE access_token = ?", {ctx.accessToken});
        return OkAnswer();
    }
    if (op == "changePassword") {
        if (needAccount()) return Fail(401, "401", "NOT_LOGGED_IN");
        auto row = Query("SELECT password_salt, password_hash FROM accounts WHERE id = ?", {std::to_string(ctx.accountId)});
        // The stored salt, row[0][0], goes into the hash of the given password, and the result is
        // compared with row[0][1]. The old password is checked first, so a wrong one is reported
        // before a mismatch of the new ones.
        if (row.empty() || HashPassword(Text(c, "password"), row[0][0]) != row[0][1]) return Fail(200, "400", "WRONG_PASSWORD");
        std::string next = Text(c, "newPassword");
        if (next != Text(c, "confirmPassword")) return Fail(200, "400", "PASSWORDS_DIFFER");
        if (next.size() < 6) return Fail(200, "400", "INVALID_PASSWORD");
        // A new password gets a new salt, so equal passwords do not show as equal hashes. Existing
        // sessions stay open.
        std::string salt = RandomHex(16);
        Exec("UPDATE accounts SET password_salt = ?, password_hash = ? WHERE id = ?",
             {salt, HashPassword(next, salt), std::to_string(ctx.accountId)});
        return OkAnswer();
    }
    if (op == "subscribe_to_newsletter") {
        std::string email = Text(c, "email");
        if (!LooksLikeEmail(email)) return Fail(200, "400", "INVALID_EMAIL");
        Exec("INSERT OR REPLACE INTO newsletter VALUES(?, ?)", {email, now});
        return OkAnswer();
    }
    if (op == "feedback" || op == "contactUs") {
        Json fields = Json::object();
        // Only message fields are kept; the device and access tokens in the same claims do not get
        // into the stored text.
        for (auto& [k, v] : c.items())
            if (k.rfind("feedback_", 0) == 0 || k.rfind("contactus_", 0) == 0 || k == "installed_games") fields[k] = v;
        Exec("INSERT INTO messages(kind, device_token, fields, created) VALUES(?, ?, ?, ?)", {op, ctx.deviceToken, fields.dump(), now});
        return OkAnswer();
    }
    if (op == "gameMode") {
        // Up to four rows can fit, and the ORDER BY picks the most specific. A comparison gives 0
        // or 1 and 0 sorts first, so a row for this device beats one for all devices, and among
        // those a row for this game beats one for all games. With no row, the defaults below
        // apply.
        auto rows = Query(
            "SELECT is_game_in_review, should_send_analytics_events FROM game_modes WHERE game_id IN (?, '') AND "
            "device_token IN (?, '') ORDER BY device_token = '', game_id = '' LIMIT 1",
            {Text(c, "game_id"), ctx.deviceToken});
        Answer a = OkAnswer();
        a.jwt = rows.empty() ? Json{{"is_game_in_review", "0"}, {"should_send_analytics_events", "1"}}
                             : Json{{"is_game_in_review", rows[0][0]}, {"should_send_analytics_events", rows[0][1]}};
        return a;
    }
    if (op == "deviceModified") {
        Json info = c.contains("deviceInfo") ? c["deviceInfo"] : Json();
        // Accepts the info as an object or as JSON in a string. A string that does not parse stays
        // a string and is refused by the object check that follows.
        if (info.is_string()) {
            try {
                info = Json::parse(info.get<std::string>());
            } catch (const std::exception&) {
            }
        }
        if (!info.is_object()) return Fail(200, "400", "MISSING_DEVICE_INFO");
        Json known = Json::object();
        for (const char* k : {"system", "deviceName", "language", "country", "timezone"})
            if (info.contains(k)) known[k] = info[k];
        // json_patch merges the known fields into the stored info: named keys are replaced, the
        // others kept, and a key sent as null is removed.
        Exec("UPDATE devices SET modified = ?, info = json_patch(info, ?) WHERE device_token = ?", {now, known.dump(), ctx.deviceToken});
        return OkAnswer();
    }
    // Game data belongs to the account when there is a session and otherwise to the device. The
    // prefix keeps the two kinds of key apart, so data saved before signing in is not found under
    // the account.
    std::string owner = ctx.accountId ? "account:" + std::to_string(ctx.accountId) : "device:" + ctx.deviceToken;
    if (op == "set_game_data") {
        // Standard Base64 of the game's JSON; anything else is refused, not stored.
        std::string data = Text(c, "game_data");
        bool base64 = !data.empty() && data.size() % 4 == 0 &&
                      data.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") == std::string::npos;
        if (!base64) return Fail(200, "400", "INVALID_GAME_DATA");
        Exec("INSERT OR REPLACE INTO game_data VALUES(?, ?, ?, ?)", {owner, Text(c, "game_data_version"), data, now});
        return OkAnswer();
    }
    if (op == "get_game_data") {
        auto row = Query("SELECT version, data FROM game_data WHERE owner = ?", {owner});
        Answer a = OkAnswer();
        // With nothing stored, the client gets its own version back together with "NO_DATA", so
        // the version does not look like a newer one on the server.
        a.body["game_data_version"] = row.empty() ? Text(c, "game_data_version") : row[0][0];
        a.body["game_data"] = row.empty() || row[0][1].empty() ? "NO_DATA" : row[0][1];
        return a;
    }
    if (op == "clientEvent") return ClientEventAnswer(ctx);
    if (op == "getLibrary") return LibraryAnswer(c);
    if (op == "getSnapshot") return SnapshotAnswer();
    if (op == "getGameUpdate") return GameUpdateAnswer(c);
    return Fail(404, "404", "UNKNOWN_OPERATION");
}

// ---------------------------------------------------------------- game updates

void LocalCloud::SetGameUpdate(const std::string& gameId, int latestBuild, const std::string& isRequired,
                               const std::string& coverPhotoUrl) {
    Exec("INSERT OR REPLACE INTO game_updates VALUES(?, ?, ?, ?)", {gameId, std::to_string(latestBuild), isRequired, coverPhotoUrl});
}

// An update for a build below the latest one of the game (or of every game).
LocalCloud::Answer LocalCloud::GameUpdateAnswer(const Json& claims) const {
    Answer a = OkAnswer();
    a.jwt = Json::object();
    std::vector<std::vector<std::string>> rows;
    if (const auto& offer = _options.gameUpdate)
        rows.push_back({std::to_string(offer->latestBuild), offer->isRequired, offer->coverPhotoUrl});
    else
        rows = Query("SELECT latest_build, is_required, cover_photo_url FROM game_updates WHERE game_id IN (?, '') "
                     "ORDER BY game_id = '' LIMIT 1",
                     {Text(claims, "game_id")});
    if (rows.empty()) return a;
    long long build = 0, latest = 0;
    try {
        build = std::stoll(Text(claims, "build_number"));
        latest = std::stoll(rows[0][0]);
    } catch (const std::exception&) {
        return a;
    }
    if (build >= latest) return a;
    std::string cover = rows[0][2];
    if (cover.rfind("{files}", 0) == 0) cover = BaseUrl() + "parents-static/" + cover.substr(7);
    a.jwt["game_update"] = Json{{"is_required", rows[0][1]}, {"cover_photo_url", cover}};
    return a;
}

// ---------------------------------------------------------------- the parents' page

void LocalCloud::SetParentsLastModified(const std::string& httpDate) {
    std::lock_guard lock(_mutex);
    _parentsLastModified = httpDate;
}

namespace {
std::string HttpDate(std::time_t t) {
    char buf[64];
    std::tm tm{};
    // gmtime_r writes into the local tm, whereas gmtime shares one buffer that parallel handlers
    // would overwrite.
    gmtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buf;
}

// A file that cannot be opened reads as "", which ServeParentsPage takes as no page and ParentsApi
// as no games.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

void LocalCloud::ServeParentsPage(const httplib::Request&, httplib::Response& res) const {
    const std::filesystem::path dir(_options.parentsDir);
    std::string page = ReadFile(dir / "index.html");
    if (page.empty()) {
        res.status = 404;
        res.set_content("no parents' page", "text/plain");
        return;
    }
    std::string lastModified;
    {
        std::lock_guard lock(_mutex);
        lastModified = _parentsLastModified;
    }
    if (lastModified.empty()) {
        // The newest of the page's files: a changed page is a new "Last-Modified".
        std::filesystem::file_time_type newest{};
        std::error_code ec;
        for (const char* name : {"index.html", "parents.js", "parents.css"}) {
            // A file that cannot be read sets ec and is left out of the comparison; it does not
            // fail the page.
            auto t = std::filesystem::last_write_time(dir / name, ec);
            if (!ec && t > newest) newest = t;
        }
        // File times run on a clock of their own whose start may differ, so the time is carried
        // over by its distance from now: a file changed 90 s ago becomes the system time 90 s ago.
        auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            newest - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
        lastModified = HttpDate(std::chrono::system_clock::to_time_t(system));
    }
    res.set_header("Last-Modified", lastModified);
    res.set_header("Cache-Control", "no-cache");
    res.set_content(page, "text/html; charset=utf-8");
}

// Does the device part of Handle's check for the page: reads the device from the unverified
// payload, then verifies with that device's passphrase. A token without a device is refused, so
// the public passphrase does not open the page. The passphrase is returned too, because ParentsApi
// signs the login token with it.
std::optional<std::pair<Json, std::string>> LocalCloud::VerifyPageToken(const std::string& jwt) const {
    auto unverified = Token::Payload(jwt, nullptr);
    if (!unverified) return std::nullopt;
    Json claims = Json::parse(*unverified, nullptr, false);
    if (!claims.is_object()) return std::nullopt;
    const std::string deviceToken = Text(claims, "device_token");
    if (deviceToken.empty()) return std::nullopt;
    auto passphrase = One("SELECT jwt_passphrase FROM devices WHERE device_token = ?", {deviceToken});
    if (!passphrase || !Token::Payload(jwt, &*passphrase)) return std::nullopt;
    return std::make_pair(std::move(claims), *passphrase);
}

// The page's own data: what it shows (the account, the maker's games, this
// device's settings) and its sign-in, which hands the page a login token
// signed for this device.
void LocalCloud::ParentsApi(const httplib::Request& req, httplib::Response& res) {
    const std::string what = req.matches.size() > 1 ? std::string(req.matches[1]) : "";
    auto answer = [&](int status, Json body) {
        res.status = status;
        res.set_header("Cache-Control", "no-store");
        res.set_content(body.dump(), "application/json");
    };
    auto verified = VerifyPageToken(req.get_param_value("jwt"));
    if (!verified) return answer(403, Json{{"message", "This page needs the app's token."}});
    const Json& claims = verified->first;
    const std::string deviceToken = Text(claims, "device_token");
    const std::string now = std::to_string(Now());
    // Opens a session and signs its access token with the passphrase of the device that showed the
    // page, so the app on that device can verify it like any other answer. The game id is taken
    // over from the page's token, or 0 when it has none.
    auto loginToken = [&](const std::string& accountId) {
        std::string access = RandomHex(24);
        Exec("INSERT INTO sessions VALUES(?, ?, ?, ?)", {access, accountId, deviceToken, now});
        Json payload{{"access_token", access}, {"device_token", deviceToken}, {"game_id", claims.contains("game_id") ? claims["game_id"] : Json(0)}};
        return answer(200, Json{{"login_token", Token::Sign(payload.dump(), verified->second)}});
    };

    if (what == "overview" && req.method != "POST") {
        Json account{{"signed_in", false}};
        const std::string access = Text(claims, "access_token");
        if (!access.empty()) {
            // The join finds no row for an ended session, and the page then shows the visitor as
            // signed out instead of failing.
            auto rows = Query("SELECT accounts.email FROM sessions JOIN accounts ON accounts.id = sessions.account_id "
                              "WHERE sessions.access_token = ?",
                              {access});
            if (!rows.empty()) account = Json{{"signed_in", true}, {"email", rows[0][0]}};
        }
        std::vector<long long> installed;
        if (claims.contains("installed_games") && claims["installed_games"].is_array())
            for (const auto& id : claims["installed_games"])
                if (id.is_number_integer()) installed.push_back(id.get<long long>());
        Json games = Json::array();
        Json doc = Json::parse(ReadFile(std::filesystem::path(_options.libraryDir) / "LibraryDocument.json"), nullptr, false);
        if (doc.is_object() && doc.contains("games") && doc["games"].is_array()) {
            // Names are stored once under a key and games refer to them, so the texts are gathered
            // first. A key without a text is shown as it is.
            std::map<std::string, std::string> texts;
            if (doc.contains("localizationTexts") && doc["localizationTexts"].is_array())
                for (const auto& t : doc["localizationTexts"])
                    if (t.is_object()) texts[Text(t, "key")] = Text(t, "value");
            const std::string ownId = Text(claims, "game_id");
            for (const auto& g : doc["games"]) {
                if (!g.is_object() || !g.contains("id") || !g["id"].is_number_integer()) continue;
                if (g.contains("games") && g["games"].is_array() && !g["games"].empty()) continue;  // bundles
                const long long id = g["id"].get<long long>();
                // The game that opened the page is left out of the list of other games.
                if (std::to_string(id) == ownId) continue;
                std::string name = texts.count(Text(g, "displayNameKey")) ? texts[Text(g, "displayNameKey")] : Text(g, "displayNameKey");
                std::string icon = Text(g, "iconUrl");
                // A path without a host is enough here, unlike in LibraryAnswer, because the
                // browser loads the icon from the server that gave it the page.
                if (icon.rfind("{files}", 0) == 0) icon = "/library/" + icon.substr(7);
                games.push_back(Json{{"id", id}, {"name", name}, {"icon", icon},
                                     {"installed", std::find(installed.begin(), installed.end(), id) != installed.end()}});
            }
        }
        Json settings = Json::array();
        settings.push_back(Json{{"name", "App build"}, {"value", Text(claims, "build_number")}});
        settings.push_back(Json{{"name", "Platform"}, {"value", Text(claims, "platform") == "2" ? "Google Play" : Text(claims, "platform")}});
        settings.push_back(Json{{"name", "Our games on this device"}, {"value", std::to_string(installed.size())}});
        // Shows the last six characters of the token, enough to tell devices apart without giving
        // the token itself. A shorter token starts at 0, since the unsigned difference would wrap.
        settings.push_back(Json{{"name", "This device"}, {"value", "…" + deviceToken.substr(deviceToken.size() > 6 ? deviceToken.size() - 6 : 0)}});
        return answer(200, Json{{"account", account}, {"games", games}, {"settings", settings}});
    }
    if ((what == "login" || what == "signup") && req.method == "POST") {
        const std::string email = req.get_param_value("email"), password = req.get_param_value("password");
        if (!LooksLikeEmail(email)) return answer(400, Json{{"message", "Please enter a valid email address."}});
        if (password.size() < 6) return answer(400, Json{{"message", "The password needs at least 6 characters."}});
        // Signup does not answer here when it succeeds: it writes the account and goes on into the
        // login below, which finds the new row, checks the password against it and opens the
        // session.
        if (what == "signup") {
            if (One("SELECT id FROM accounts WHERE email = ? AND password_hash IS NOT NULL", {email}))
                return answer(409, Json{{"message", "There is already an account with this e-mail."}});
            std::string salt = RandomHex(16);
            Exec("INSERT OR REPLACE INTO accounts(email, password_salt, password_hash, created) VALUES(?, ?, ?, ?)",
                 {email, salt, HashPassword(password, salt), now});
        }
        auto row = Query("SELECT id, password_salt, password_hash FROM accounts WHERE email = ?", {email});
        // An account without a password has a NULL hash, which Query gives as "". A computed hash
        // has 43 characters and cannot equal it, so such an account cannot be entered with a
        // password. Unknown e-mail and wrong password get the same message.
        if (row.empty() || HashPassword(password, row[0][1]) != row[0][2])
            return answer(403, Json{{"message", "The e-mail or the password is not right."}});
        return loginToken(row[0][0]);
    }
    return answer(404, Json{{"message", "UNKNOWN"}});
}

}  // namespace LocalCloudService
