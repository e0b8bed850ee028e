/*
 * Keeps typed settings in a mutex-guarded map and mirrors changes into a SQLite table. The Prefs
 * methods take the lock and work on one process-wide Store; getters look in the map, while setters
 * and deletes change the map first and then go through WriteThrough. Opening goes through
 * OpenFileLocked, which checks the file, loads its rows, or salvages them, renames the file and
 * fills a new one. Helpers with Locked in their name, and those taking a Store, expect the mutex
 * to be held already. A write made while nothing is open first sets up an in-memory database
 * through Ready.
 */
#include "engine/prefs/Prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/util/Log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// These numbers are written to the type column, so renumbering them would make existing stores
// read back wrongly. ReadRowsInto drops rows with other numbers.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

// Just the member that matches `type` carries the value; the others keep their defaults.
struct Value {
    int type = kInt;
    int i = 0;
    double f = 0;
    std::string s;
};

// Reads answer from `values`; every change is written through to SQLite at once.
struct Store {
    // Not recursive: code that runs under it must not call a public Prefs method or Set, which
    // lock it again.
    std::mutex mutex;
    sqlite3* db = nullptr;
    // Empty for the in-memory store and when nothing is open. It stays filled when a reopen fails,
    // so the next write tries that file again.
    std::string path;
    // Both statements belong to `db` and must be finalized before it is closed.
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    // Updated before the database, so a reader sees a new value even if its write failed.
    std::map<std::string, Value> values;
};

Store& S() {
    static Store s;
    return s;
}

// Leaves `path` and `values` alone, because a reopen needs them to refill the file; CloseLocked
// clears those too.
void CloseDb(Store& s) {
    for (sqlite3_stmt** st : {&s.set, &s.del}) {
        if (*st) sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (s.db) {
        // Moves the journal's content into the main file and cuts the journal to zero length. The
        // result is ignored: whatever stays in the journal is picked up at the next open.
        sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close_v2(s.db);
    }
    s.db = nullptr;
}

void CloseLocked(Store& s) {
    CloseDb(s);
    s.path.clear();
    s.values.clear();
}

// With `error` given, the text goes to the caller and nothing is logged; without it, the failure
// is logged here.
bool Exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string text = std::string(sql) + " failed: " + (err ? err : sqlite3_errmsg(db));
        if (error)
            *error = text;
        else
            Log::Error("Prefs: " + text);
        sqlite3_free(err);
        return false;
    }
    return true;
}

// "ok" from the quick check, or its first complaint.
bool QuickCheck(sqlite3* db, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr) != SQLITE_OK) {
        error = std::string("quick check: ") + sqlite3_errmsg(db);
        return false;
    }
    int rc = sqlite3_step(st);
    // Copied into a string before the finalize, which frees the column text. If the step itself
    // fails, as on a file that is no database, the connection's message takes the answer's place.
    std::string answer = rc == SQLITE_ROW && sqlite3_column_text(st, 0)
                             ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                             : std::string(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    if (answer != "ok") {
        error = "quick check: " + answer;
        return false;
    }
    return true;
}

// The table must be ours: (key, type, value) with the key as primary key.
bool SchemaIsOurs(sqlite3* db, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs');", -1, &st, nullptr) != SQLITE_OK) {
        error = std::string("schema: ") + sqlite3_errmsg(db);
        return false;
    }
    // Maps column name to its place in the primary key: 1 for the first key column, 0 for a column
    // outside the key. A missing table yields no rows.
    std::map<std::string, int> columns;
    while (sqlite3_step(st) == SQLITE_ROW)
        columns[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int(st, 1);
    sqlite3_finalize(st);
    if (columns.empty()) return true;  // a fresh file: the table is made below
    if (columns.size() == 3 && columns.count("key") && columns["key"] == 1 && columns.count("type") && columns.count("value"))
        return true;
    error = "the prefs table has another layout";
    return false;
}

// Prepares the statements on an open connection; false with `error` when the store is unusable.
bool PrepareLocked(Store& s, sqlite3* db, bool memory, std::string& error) {
    // Waits up to 2000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db, 2000);
    // The checks come before the statements that change the file, so a database with another
    // layout is turned down before a table or journal mode is set in it.
    if (!memory && (!QuickCheck(db, error) || !SchemaIsOurs(db, error))) return false;
    // WAL with NORMAL sync: every committed write survives a process kill.
    if (!memory && !Exec(db, "PRAGMA journal_mode=WAL;", &error)) return false;
    // WITHOUT ROWID stores the rows in the key's own tree, so ReadRows can walk them in key order
    // from either end. `value` has no declared type, so SQLite keeps integers, doubles and text as
    // they were bound.
    if (!Exec(db, "PRAGMA synchronous=NORMAL;", &error) ||
        !Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;",
              &error))
        return false;
    // If the second prepare fails, `set` is already filled; OpenFileLocked finalizes it before
    // closing the connection.
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3);", -1, &s.set, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1;", -1, &s.del, nullptr) != SQLITE_OK) {
        error = std::string("prepare failed: ") + sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// Every row that can still be read: from the first key up to a damaged page,
// then (on a damaged store) from the last key back down to it.
void ReadRowsInto(sqlite3* db, const char* sql, std::map<std::string, Value>& out);
// Example: with keys a, b, c, d and the page of c unreadable, the first pass yields a and b, the
// second d. Keys met by both passes are kept once.
std::map<std::string, Value> ReadRows(sqlite3* db, bool bothEnds = false) {
    std::map<std::string, Value> out;
    ReadRowsInto(db, "SELECT key, type, value FROM prefs ORDER BY key;", out);
    if (bothEnds) ReadRowsInto(db, "SELECT key, type, value FROM prefs ORDER BY key DESC;", out);
    return out;
}

void ReadRowsInto(sqlite3* db, const char* sql, std::map<std::string, Value>& out) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return;
    // An error ends the loop just as the last row does, so rows read before the damage stay in
    // `out`.
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(st, 0);
        if (!key) continue;
        Value v;
        v.type = sqlite3_column_int(st, 1);
        if (v.type == kInt)
            v.i = sqlite3_column_int(st, 2);
        else if (v.type == kFloat)
            v.f = sqlite3_column_double(st, 2);
        else if (v.type == kString) {
            // The length comes from SQLite, not from a terminator, so zero bytes inside a string
            // survive. An empty value gives a null blob, hence the "" fallback.
            const void* blob = sqlite3_column_blob(st, 2);
            v.s.assign(blob ? static_cast<const char*>(blob) : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        } else
            continue;  // not a type of ours
        // emplace keeps the entry already there, so the backward pass adds just the keys the
        // forward pass missed.
        out.emplace(reinterpret_cast<const char*>(key), std::move(v));
    }
    sqlite3_finalize(st);
}

// Opens read-only, so no file is created; a folder or missing file gives an empty map.
// is_regular_file follows links, so the values behind a symbolic link, which OpenFileLocked
// refuses, are still read.
std::map<std::string, Value> Salvage(const std::string& path) {
    sqlite3* db = nullptr;
    std::map<std::string, Value> rows;
    std::error_code ec;
    if (fs::is_regular_file(path, ec) &&
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        rows = ReadRows(db, true);
    if (db) sqlite3_close_v2(db);
    return rows;
}

// Moves the store (and its journal files) aside as "<name>.broken-<UTC time>", kept for support.
std::string MoveAside(const std::string& path) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string target = path + ".broken-" + stamp;
    std::error_code ec;
    // A second store moved aside within the same second gets "-1", the next "-2". symlink_status
    // makes a dangling link count as a taken name too.
    for (int n = 1; fs::exists(fs::symlink_status(target, ec)); ++n) target = path + ".broken-" + stamp + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        Log::Error("Prefs: cannot move the store aside: " + ec.message());
        return "";
    }
    // The journal goes with it: it may hold the last committed values.
    for (const char* suffix : {"-wal", "-shm"}) {
        // The suffix is added to the new name, since SQLite looks for a journal by its database's
        // name. A failure here is ignored: the main file has already moved.
        std::error_code jec;
        if (fs::exists(fs::symlink_status(path + suffix, jec))) fs::rename(path + suffix, target + suffix, jec);
    }
    return target;
}

// Replaces the whole row, type included, so a key can change from int to string. False means there
// is no statement or the step failed.
bool WriteValue(Store& s, const std::string& key, const Value& v) {
    if (!s.set) return false;
    sqlite3_reset(s.set);
    sqlite3_bind_text(s.set, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.set, 2, v.type);
    if (v.type == kInt)
        sqlite3_bind_int(s.set, 3, v.i);
    else if (v.type == kFloat)
        sqlite3_bind_double(s.set, 3, v.f);
    else
        sqlite3_bind_text(s.set, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(s.set) == SQLITE_DONE;
    // Resetting ends the statement, and clearing the bindings drops the copies SQLite made of key
    // and text.
    sqlite3_reset(s.set);
    sqlite3_clear_bindings(s.set);
    return ok;
}

// One transaction, so the file gets the complete map or none of it, without a commit per row.
bool WriteAll(Store& s) {
    if (!s.db || !Exec(s.db, "BEGIN;")) return false;
    bool ok = true;
    // WriteValue stands before `&& ok`, so the remaining rows are still tried after a failure; one
    // failure is enough to roll back.
    for (const auto& [key, v] : s.values) ok = WriteValue(s, key, v) && ok;
    if (!ok || !Exec(s.db, "COMMIT;")) {
        Exec(s.db, "ROLLBACK;");
        return false;
    }
    return true;
}

// Opens the file at `path`; a store that cannot be used is moved aside and a
// fresh one made with what could still be read (or, on a reopen, with the
// values in memory, which are the truth).
bool OpenFileLocked(Store& s, const std::string& path, bool reopen) {
    // Not CloseLocked: on a reopen the values in memory must outlive the old connection.
    CloseDb(s);
    std::error_code ec;
    auto parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::string problem;
    // The first pass takes the file as found; the second runs after it was moved aside and creates
    // a new one. `problem` is empty in the first pass and tells the two apart below.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        auto status = fs::symlink_status(path, ec);
        // Judges the path itself, not a link's target, so folders and links are refused before
        // SQLite sees them. A missing path passes and is created.
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            error = "not a regular file";
        } else {
            sqlite3* db = nullptr;
            int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                     nullptr);
            if (rc == SQLITE_OK && PrepareLocked(s, db, false, error)) {
                s.db = db;
                s.path = path;
                // Rows are loaded just for a plain first open. On a reopen they could be older
                // than memory, and after a salvage `s.values` is already filled.
                if (!reopen && problem.empty()) s.values = ReadRows(db);
                // A fresh store gets every value kept; so does a reopened one, whose
                // earlier writes may have failed.
                if ((!problem.empty() || reopen) && !WriteAll(s))
                    Log::Error("Prefs: could not write the kept values to [" + path + "]");
                return true;
            }
            if (rc != SQLITE_OK) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            for (sqlite3_stmt** st : {&s.set, &s.del}) {
                if (*st) sqlite3_finalize(*st);
                *st = nullptr;
            }
            // The connection is closed before the file is salvaged and renamed.
            if (db) sqlite3_close_v2(db);
        }
        if (attempt == 1) {
            Log::Error("Prefs: cannot open store[" + path + "] " + error);
            return false;
        }
        // Unusable: keep what can be read, move the file aside, start afresh.
        problem = error;
        std::map<std::string, Value> rows = Salvage(path);
        const std::string aside = MoveAside(path);
        // Without the rename a second pass would meet the same file, so give up and leave it where
        // it is.
        if (aside.empty()) {
            Log::Error("Prefs: cannot open store[" + path + "] " + error);
            return false;
        }
        // On a reopen the values in memory win over what the broken file still held.
        for (auto& [key, v] : rows) s.values.emplace(key, std::move(v));
        // The two counts can differ on a reopen: with 5 values in memory and 3 read back, 2 of
        // them under known keys, 6 are carried over.
        Log::Error("Prefs: the store [" + path + "] could not be used (" + error + "); moved aside to [" + aside + "], " +
                   std::to_string(rows.size()) + " values read back, " + std::to_string(s.values.size()) +
                   " carried into a fresh store");
    }
    return false;
}

bool OpenMemoryLocked(Store& s) {
    CloseLocked(s);
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
            SQLITE_OK ||
        !PrepareLocked(s, db, true, error)) {
        Log::Error("Prefs: cannot open the in-memory store " + error);
        if (db) sqlite3_close_v2(db);
        return false;
    }
    s.db = db;
    return true;
}

// Does nothing when `path` is set but `db` is null, the state after a failed reopen; WriteThrough
// then retries the file instead of switching to memory.
Store& Ready() {
    Store& s = S();
    if (!s.db && s.path.empty()) OpenMemoryLocked(s);
    return s;
}

// A failed write is retried once on a reopened (and, if need be, healed) store.
template <class Op>
void WriteThrough(Store& s, const std::string& what, Op op) {
    if (s.db && op(s)) return;
    // Copied now because the reopen closes the connection that owns the message.
    const std::string first = s.db ? sqlite3_errmsg(s.db) : "no store";
    if (!s.path.empty()) {
        const std::string path = s.path;
        // The reopen has already written the map back, but for a delete it is this second `op`
        // that removes the row, as WriteAll just inserts or replaces.
        if (OpenFileLocked(s, path, true) && op(s)) {
            Log::Warning("Prefs: write of " + what + " failed (" + first + "); done on the reopened store");
            return;
        }
    }
    Log::Error("Prefs: write failed key[" + what + "] " + first + "; the value is kept only until the app ends");
}

// Takes the lock itself, so the typed setters must not hold it.
void Set(const std::string& key, Value v) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Store& r = Ready();
    r.values[key] = v;
    WriteThrough(r, key, [&](Store& st) { return WriteValue(st, key, v); });
}

// The pointer leads into the map and is good just while the mutex is held; callers copy the value
// out before they return.
const Value* Find(Store& s, const std::string& key) {
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &it->second;
}

}  // namespace

bool Prefs::Open(const std::string& path) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    // Refused before anything is closed, so the current store stays open.
    if (path.empty()) {
        Log::Error("Prefs: empty store path");
        return false;
    }
    // Empties the map as well, so values of the previous store cannot mix with the new one's.
    CloseLocked(s);
    if (!OpenFileLocked(s, path, false)) {
        // Drops values a salvage may have put in the map before the second pass failed. A later
        // write then starts an in-memory store.
        CloseLocked(s);
        return false;
    }
    return true;
}

void Prefs::Close() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
}

bool Prefs::IsOpen() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    // False for the in-memory store, and also after a failed reopen, when Path() still names the
    // file.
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
    const Value* v = Find(s, key);
    return v && v->type == kInt ? v->i : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) {
    Value v;
    v.type = kInt;
    v.i = value;
    Set(key, std::move(v));
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    const Value* v = Find(s, key);
    // No conversion between types: after SetInt(k, 3), GetFloat(k, 1) answers 1.
    return v && v->type == kFloat ? static_cast<float>(v->f) : defaultValue;
}

void Prefs::SetFloat(const std::string& key, float value) {
    Value v;
    v.type = kFloat;
    // Widening to double is exact for finite values, so the cast in GetFloat gives back the same
    // float.
    v.f = static_cast<double>(value);
    Set(key, std::move(v));
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    const Value* v = Find(s, key);
    return v && v->type == kString ? v->s : defaultValue;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Value v;
    v.type = kString;
    v.s = value;
    Set(key, std::move(v));
}

bool Prefs::HasKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return Find(s, key) != nullptr;
}

void Prefs::DeleteKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Store& r = Ready();
    // A key that is not in the map costs no database write.
    if (!r.values.erase(key)) return;
    WriteThrough(r, key, [&](Store& st) {
        if (!st.del) return false;
        sqlite3_reset(st.del);
        sqlite3_bind_text(st.del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const bool ok = sqlite3_step(st.del) == SQLITE_DONE;
        sqlite3_reset(st.del);
        sqlite3_clear_bindings(st.del);
        return ok;
    });
}

void Prefs::DeleteAll() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Store& r = Ready();
    r.values.clear();
    // Removes the rows but keeps the table, so the prepared statements stay usable.
    WriteThrough(r, "(all)", [](Store& st) { return st.db && Exec(st.db, "DELETE FROM prefs;"); });
}

void Prefs::Save() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    // PASSIVE copies what it can without waiting for other connections; the rest stays in the
    // journal.
    if (s.db && !s.path.empty()) sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::vector<std::string> Prefs::Keys() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> keys;
    keys.reserve(s.values.size());
    // The map is ordered, so keys come out in ascending byte order.
    for (const auto& [key, v] : s.values) keys.push_back(key);
    return keys;
}

}  // namespace Engine
