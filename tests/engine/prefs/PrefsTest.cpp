#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "engine/prefs/Prefs.h"

namespace fs = std::filesystem;
using Engine::Prefs;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumo_prefs_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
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
    Prefs::SetString("s", std::string("a\0b'; DROP TABLE prefs;--", 26));
    EXPECT_EQ(Prefs::GetInt("i"), -5);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("f"), 0.25f);
    EXPECT_EQ(Prefs::GetString("s"), std::string("a\0b'; DROP TABLE prefs;--", 26));
    EXPECT_EQ(Prefs::GetInt("missing", 9), 9);
    // A key read as another type answers the default.
    EXPECT_EQ(Prefs::GetInt("s", 3), 3);
    EXPECT_EQ(Prefs::GetString("i", "d"), "d");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("i", 1.5f), 1.5f);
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
    sqlite3_finalize(st);
    sqlite3_close(db);

    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(Prefs::GetInt("launch"), 1);
    EXPECT_EQ(Prefs::GetString("k'ey"), "v");
}

TEST_F(PrefsTest, SurvivesAKilledProcess) {
    Prefs::Close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs::Open(path);
        Prefs::SetInt("before_kill", 42);
        raise(SIGKILL);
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
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("x"));
}
