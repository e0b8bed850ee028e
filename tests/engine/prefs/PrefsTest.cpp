/*
 * Checks that Prefs keeps typed values, writes them through to an SQLite file and goes on working
 * when that file is spoiled. The calls are static and share one process-wide store, so order
 * matters: SetUp opens a file of the test's own, and TearDown closes it before the folder is
 * deleted. Tests reopen the store to tell what reached the disk from what is merely held in
 * memory. They also judge it from outside, through a second SQLite connection, a killed child
 * process, the files left in the folder and the captured log.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;
using Engine::Prefs;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test programs running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("lumo_prefs_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The "nested" folder does not exist yet, so Open has to succeed on a path whose parent is
        // missing. If it fails, the ASSERT skips the test body, while TearDown still runs.
        path = (dir / "nested" / "prefs.sqlite").string();
        ASSERT_TRUE(Prefs::Open(path));
    }
    void TearDown() override {
        Prefs::Close();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string path;
};

TEST_F(PrefsTest, TypedValuesAndDefaults) {
    Prefs::SetInt("i", -5);
    Prefs::SetFloat("f", 0.25f);
    // The length 26 counts the 25 characters written plus the literal's own terminating NUL. An
    // embedded NUL, a quote and SQL text must all come back as plain data.
    Prefs::SetString("s", std::string("a\0b'; DROP TABLE prefs;--", 26));
    EXPECT_EQ(Prefs::GetInt("i"), -5);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("f"), 0.25f);
    EXPECT_EQ(Prefs::GetString("s"), std::string("a\0b'; DROP TABLE prefs;--", 26));
    EXPECT_EQ(Prefs::GetInt("missing", 9), 9);
    // A key read as another type answers the default.
    EXPECT_EQ(Prefs::GetInt("s", 3), 3);
    EXPECT_EQ(Prefs::GetString("i", "d"), "d");
    // No conversion between number types either: the stored -5 is not answered as -5.0.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("i", 1.5f), 1.5f);
    // Setting an existing key with another type replaces both its value and its type.
    Prefs::SetString("i", "now text");
    EXPECT_EQ(Prefs::GetString("i"), "now text");
    EXPECT_TRUE(Prefs::HasKey("f"));
    Prefs::DeleteKey("f");
    EXPECT_FALSE(Prefs::HasKey("f"));
    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::Keys().empty());
}

TEST_F(PrefsTest, WrittenThroughWithoutSaveAndSurvivesReopen) {
    Prefs::SetInt("launch", 1);
    Prefs::SetString("k'ey", "v");
    // A second connection sees the value before any Save or Close.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key='launch'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    // The statement has to be finalized first; sqlite3_close refuses a connection that still has
    // one.
    sqlite3_finalize(st);
    sqlite3_close(db);

    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("launch"), 1);
    EXPECT_EQ(Prefs::GetString("k'ey"), "v");
}

TEST_F(PrefsTest, SurvivesAKilledProcess) {
    // An SQLite connection must not be carried across fork, so the child opens its own.
    Prefs::Close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs::Open(path);
        Prefs::SetInt("before_kill", 42);
        // SIGKILL cannot be caught: no destructor, exit handler or Close runs, so only what SetInt
        // itself wrote can survive.
        raise(SIGKILL);
        // Reached only if raise fails; it keeps the child from running on into the rest of the
        // test program. The parent would then see a normal exit and fail at WIFSIGNALED.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("before_kill"), 42);
}

TEST(PrefsMemory, WorksWithoutOpen) {
    Prefs::Close();
    Prefs::SetInt("x", 1);
    EXPECT_EQ(Prefs::GetInt("x"), 1);
    EXPECT_FALSE(Prefs::IsOpen());
    // With no file behind it, Close drops the values.
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("x"));
}

namespace {
// A store with enough values to span many pages, closed.
void FillStore(const std::string& path, int n) {
    ASSERT_TRUE(Prefs::Open(path));
    // 200 values of 200 bytes make 40,000 bytes, well past the stretch the corrupt page case
    // overwrites (12,388 to 15,388).
    for (int i = 0; i < n; ++i) Prefs::SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    Prefs::SetInt("launch", 7);
    Prefs::Close();
}
void Scribble(const std::string& path, std::streamoff at, size_t n) {
    // Opening with both in and out keeps the existing content; out alone would truncate the file.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    for (size_t i = 0; i < n; ++i) f.put(static_cast<char>(0xA5 ^ (i * 37)));
}
// Lists the stores moved aside, leaving out their -wal and -shm companions so that one moved store
// counts once.
std::vector<fs::path> Aside(const fs::path& folder) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find("prefs.sqlite.broken-") == 0 &&
            e.path().filename().string().find("-wal") == std::string::npos &&
            e.path().filename().string().find("-shm") == std::string::npos)
            out.push_back(e.path());
    return out;
}
}  // namespace

// A store that cannot be used is moved aside (kept), what can be read is
// carried into a fresh store, and the app goes on with working writes.
TEST_F(PrefsTest, UnusableStoresAreMovedAsideAndHealed) {
    Prefs::Close();
    struct Case {
        const char* name;
        std::function<void(const std::string&)> breakIt;
        bool keepsValues;
    } cases[] = {
        {"not a database", [](const std::string& p) { std::ofstream(p, std::ios::trunc) << "hello, not sqlite at all"; }, false},
        {"truncated", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }, false},
        {"wrong schema",
         [](const std::string& p) {
             // With the old file gone, sqlite3_open starts a new one: a valid database whose prefs
             // table has the wrong columns.
             fs::remove(p);
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (a, b);", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         false},
        {"a folder", [](const std::string& p) { fs::remove(p); fs::create_directories(fs::path(p) / "inside"); }, false},
        {"corrupt page", [](const std::string& p) { Scribble(p, 4096 * 3 + 100, 3000); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case moved aside, so that the count of exactly one below
        // belongs to this case.
        fs::remove_all(dir);
        FillStore(path, 200);
        c.breakIt(path);
        Engine::ScopedLogCapture capture;
        ASSERT_TRUE(Prefs::Open(path));
        EXPECT_TRUE(capture->ContainsSubstring("could not be used"));
        ASSERT_EQ(Aside(fs::path(path).parent_path()).size(), 1u);
        // False means only that nothing is demanded of the old values, not that they must be lost.
        if (c.keepsValues) {
            // What could be read back came along.
            EXPECT_EQ(Prefs::GetInt("launch"), 7);
            EXPECT_GT(Prefs::Keys().size(), 1u);
        }
        Prefs::SetInt("after", 1);
        Prefs::Close();
        // Emptied so that the second Open is judged by its own messages: a healed store must open
        // without complaint.
        capture->Clear();
        ASSERT_TRUE(Prefs::Open(path));
        EXPECT_FALSE(capture->ContainsSubstring("could not be used"));
        EXPECT_EQ(Prefs::GetInt("after"), 1);
        Prefs::Close();
    }
}

// Reads answer from memory: a value once read stays readable however the file fares.
TEST_F(PrefsTest, ReadsAnswerFromMemoryAndAFailedWriteIsRetriedOnAReopenedStore) {
    for (int i = 0; i < 200; ++i) Prefs::SetString("key" + std::to_string(i), std::string(300, 'x'));
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    // Another hand spoils the file under the open store, then changes its
    // schema so that the store's connection must read the pages afresh.
    Scribble(path, 4096, 4096 * 6);
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        sqlite3_exec(other, "CREATE TABLE other (x);", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    Engine::ScopedLogCapture capture;
    // Asked before any write, while the pages on disk are already overwritten.
    EXPECT_EQ(Prefs::GetString("key150"), std::string(300, 'x'));
    // Rewriting all 200 keys makes the writes meet the spoiled pages.
    for (int i = 0; i < 200; ++i) Prefs::SetString("key" + std::to_string(i), std::string(300, 'y'));
    EXPECT_FALSE(capture->ContainsSubstring("the value is kept only until the app ends"));
    EXPECT_TRUE(capture->ContainsSubstring("done on the reopened store"));
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    // Exactly 200 after a reopen: no key was lost with the spoiled pages.
    EXPECT_EQ(Prefs::Keys().size(), 200u);
    EXPECT_EQ(Prefs::GetString("key150"), std::string(300, 'y'));
}
