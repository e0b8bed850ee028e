#include "engine/prefs/Prefs.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>

#include "engine/util/Log.h"

namespace Engine {

namespace {

enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

struct Store {
    std::mutex mutex;
    sqlite3* db = nullptr;
    std::string path;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
};

Store& S() {
    static Store s;
    return s;
}

void CloseLocked(Store& s) {
    for (sqlite3_stmt** st : {&s.get, &s.set, &s.del}) {
        if (*st) sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (s.db) {
        sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close_v2(s.db);
    }
    s.db = nullptr;
    s.path.clear();
}

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Log::Error(std::string("Prefs: ") + sql + " failed: " + (err ? err : "?"));
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool OpenLocked(Store& s, const std::string& path) {
    CloseLocked(s);
    const bool memory = path.empty();
    if (!memory) {
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(memory ? ":memory:" : path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Log::Error("Prefs: cannot open store[" + path + "] " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        if (db) sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, 2000);
    // WAL with NORMAL sync: every committed write survives a process kill.
    bool ok = (memory || Exec(db, "PRAGMA journal_mode=WAL;")) && Exec(db, "PRAGMA synchronous=NORMAL;") &&
              Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;");
    if (ok) {
        ok = sqlite3_prepare_v2(db, "SELECT type, value FROM prefs WHERE key = ?1;", -1, &s.get, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3);", -1, &s.set, nullptr) == SQLITE_OK &&
             sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1;", -1, &s.del, nullptr) == SQLITE_OK;
        if (!ok) Log::Error(std::string("Prefs: prepare failed: ") + sqlite3_errmsg(db));
    }
    s.db = db;
    if (!ok) {
        CloseLocked(s);
        return false;
    }
    s.path = path;
    return true;
}

Store& Ready() {
    Store& s = S();
    if (!s.db) OpenLocked(s, "");
    return s;
}

// Runs the lookup; calls f(type, stmt) when the key exists.
template <class F>
void Lookup(Store& s, const std::string& key, F&& f) {
    if (!s.get) return;
    sqlite3_reset(s.get);
    sqlite3_bind_text(s.get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get) == SQLITE_ROW) f(sqlite3_column_int(s.get, 0), s.get);
    sqlite3_reset(s.get);
    sqlite3_clear_bindings(s.get);
}

template <class Bind>
void Store1(Store& s, const std::string& key, int type, Bind&& bind) {
    if (!s.set) return;
    sqlite3_reset(s.set);
    sqlite3_bind_text(s.set, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.set, 2, type);
    bind(s.set);
    if (sqlite3_step(s.set) != SQLITE_DONE) Log::Error("Prefs: write failed key[" + key + "] " + sqlite3_errmsg(s.db));
    sqlite3_reset(s.set);
    sqlite3_clear_bindings(s.set);
}

}  // namespace

bool Prefs::Open(const std::string& path) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (path.empty()) {
        Log::Error("Prefs: empty store path");
        return false;
    }
    return OpenLocked(s, path);
}

void Prefs::Close() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
}

bool Prefs::IsOpen() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return s.db != nullptr && !s.path.empty();
}

std::string Prefs::Path() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return s.path;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    int out = defaultValue;
    Lookup(Ready(), key, [&](int type, sqlite3_stmt* st) {
        if (type == kInt) out = sqlite3_column_int(st, 1);
    });
    return out;
}

void Prefs::SetInt(const std::string& key, int value) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Store1(Ready(), key, kInt, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    float out = defaultValue;
    Lookup(Ready(), key, [&](int type, sqlite3_stmt* st) {
        if (type == kFloat) out = static_cast<float>(sqlite3_column_double(st, 1));
    });
    return out;
}

void Prefs::SetFloat(const std::string& key, float value) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Store1(Ready(), key, kFloat, [&](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, static_cast<double>(value)); });
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    std::string out = defaultValue;
    Lookup(Ready(), key, [&](int type, sqlite3_stmt* st) {
        if (type != kString) return;
        const void* blob = sqlite3_column_blob(st, 1);
        int n = sqlite3_column_bytes(st, 1);
        out.assign(blob ? static_cast<const char*>(blob) : "", static_cast<size_t>(n));
    });
    return out;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Store1(Ready(), key, kString, [&](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Prefs::HasKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    bool found = false;
    Lookup(Ready(), key, [&](int, sqlite3_stmt*) { found = true; });
    return found;
}

void Prefs::DeleteKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Store& r = Ready();
    if (!r.del) return;
    sqlite3_reset(r.del);
    sqlite3_bind_text(r.del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(r.del);
    sqlite3_reset(r.del);
    sqlite3_clear_bindings(r.del);
}

void Prefs::DeleteAll() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Store& r = Ready();
    if (r.db) Exec(r.db, "DELETE FROM prefs;");
}

void Prefs::Save() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    if (s.db && !s.path.empty()) sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::vector<std::string> Prefs::Keys() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> keys;
    Store& r = Ready();
    if (!r.db) return keys;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(r.db, "SELECT key FROM prefs ORDER BY key;", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return keys;
}

}  // namespace Engine
