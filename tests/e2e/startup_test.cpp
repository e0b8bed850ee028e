#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "support/AppSteps.h"

namespace fs = std::filesystem;

namespace {
std::string Binary() { return std::string(LUMO_BINARY_DIR) + "/lumo-letters"; }

int RunApp(const std::string& args, const std::string& environment = "") {
    return AppSteps::RunBinary(args + " --assets '" LUMO_ASSETS_DIR "' --log-level error", environment)
        .exitCode;
}

// Runs the app with exactly these arguments (no assets added).
int RunRaw(const std::string& args) { return AppSteps::RunBinary(args + " --log-level error").exitCode; }

// Runs the app with info logs and answers what it logged.
std::string RunAppLog(const std::string& args) {
    const AppSteps::BinaryRun run =
        AppSteps::RunBinary(args + " --assets '" LUMO_ASSETS_DIR "' --log-level info");
    return run.exitCode == 0 ? run.log : "exit code not 0";
}

// Reads an integer pref straight from the store file, as another process would.
std::optional<int> ReadPref(const fs::path& store, const std::string& key) {
    sqlite3* db = nullptr;
    // Read-only mode also keeps SQLite from creating a missing store. A failed open can still hand
    // back a handle, so it is closed here too; closing null does nothing.
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    std::optional<int> out;
    sqlite3_stmt* st = nullptr;
    // If the table is missing, prepare fails and leaves `st` null, which finalize accepts; the
    // answer is then empty, as it is for an absent key.
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class StartupE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests running side by side apart. The folder is
        // only cleared here, not created: a test that puts files in it before a run must make it
        // first.
        device = fs::temp_directory_path() / ("lumo_e2e_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(device);
    }
    void TearDown() override { fs::remove_all(device); }
    fs::path Store() const { return device / "data" / "com.lumo.letters" / "shared_prefs" / "settings.sqlite"; }
    fs::path device;
};
}  // namespace

TEST_F(StartupE2E, TwoHeadlessRunsCountTwoLaunches) {
    std::string args = "--headless --frames 5 --device '";
    args.append(device.string()).append("'");
    ASSERT_EQ(RunApp(args), 0);
    EXPECT_EQ(ReadPref(Store(), "lumocore_app_launch"), 1);
    EXPECT_TRUE(fs::exists(device / "device.json"));
    EXPECT_TRUE(fs::is_directory(device / "data" / "com.lumo.letters" / "files"));
    // Same device folder, so this start finds the stored 1 and makes it 2; a count that was not
    // kept would read 1 again.
    ASSERT_EQ(RunApp(args), 0);
    EXPECT_EQ(ReadPref(Store(), "lumocore_app_launch"), 2);
}

TEST_F(StartupE2E, BadSwitchesAreRefused) {
    std::string dev = " --device '";
    dev.append(device.string()).append("'");
    EXPECT_EQ(RunApp("--headless --frames x" + dev), 2);
    EXPECT_EQ(RunApp("--headless --size 0x5" + dev), 2);
    EXPECT_EQ(RunApp("--bogus"), 2);
    // The refusal comes before any store is written to the device folder.
    EXPECT_FALSE(fs::exists(Store()));
}

TEST_F(StartupE2E, SigtermLeavesTheStoreConsistent) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The log is read from standard error. Both original descriptors are closed after the
        // copy, leaving the child one write end that closes when it exits.
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::string dev = device.string();
        // No --frames is given, so the run lasts until the signal.
        execl(Binary().c_str(), "lumo-letters", "--headless", "--device", dev.c_str(), "--assets", LUMO_ASSETS_DIR,
              static_cast<char*>(nullptr));
        // Reached only if exec fails; _exit keeps this copy of the test process from running the
        // parent's exit handlers.
        _exit(127);
    }
    // While the parent held a write end, read would never report the end of the log.
    close(pipeFds[1]);
    // Block on the app's log until scene 1 is up; the launch has been counted by then.
    std::string log;
    char buf[256];
    // Searches the whole log so far, since the line may be split between two reads. If the app
    // ends early, the loop stops and the assert below prints what it wrote.
    while (log.find("Scene loaded[CompanySplash]") == std::string::npos) {
        ssize_t n = read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;
        log.append(buf, static_cast<size_t>(n));
    }
    ASSERT_NE(log.find("Scene loaded[CompanySplash]"), std::string::npos) << log;
    kill(child, SIGTERM);
    // Keeps emptying the pipe until the app exits, so its last log lines neither block on a full
    // pipe nor hit a closed one.
    while (read(pipeFds[0], buf, sizeof buf) > 0) {
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Death by the signal itself would fail here: the app has to catch SIGTERM and exit by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadPref(Store(), "lumocore_app_launch"), 1);
    // Closed cleanly: the journal was folded back into the store.
    fs::path wal = Store().string() + "-wal";
    EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0);
}

// Without its content the app says so and fails; odd inputs of every other kind still run.
TEST_F(StartupE2E, MissingAssetsFailAndHostileInputsRun) {
    const std::string dev = " --headless --frames 3 --device '" + device.string() + "'";
    EXPECT_NE(RunRaw("--assets '" + (device / "no-assets").string() + "'" + dev), 0);
    fs::create_directories(device / "empty-assets");
    EXPECT_NE(RunRaw("--assets '" + (device / "empty-assets").string() + "'" + dev), 0);
    // This file has no end, so reading it to the end would never finish.
    EXPECT_EQ(RunApp("--script /dev/zero" + dev), 0);
    fs::create_directories(device);
    // Nobody writes to this pipe, so a plain blocking open for reading would hang.
    ASSERT_EQ(::mkfifo((device / "script.fifo").c_str(), 0600), 0);
    EXPECT_EQ(RunApp("--script '" + (device / "script.fifo").string() + "'" + dev), 0);
}

TEST_F(StartupE2E, ScriptedHomeButtonSendsTheAppToTheBackgroundAndBack) {
    fs::create_directories(device);
    const fs::path script = device / "home.txt";
    std::ofstream(script) << "# the home button on the splash, then back to the app\n40 pause\n41 pause\n70 resume\n";
    std::string args = "--headless --size 160x90 --frames 80 --script '";
    args.append(script.string()).append("' --device '").append((device / "root").string()).append("'");
    const std::string log = RunAppLog(args);
    // One pause (the second press finds the app already away), one resume, in that order.
    const size_t paused = log.find("OnAppPause[True] Count[1]"), resumed = log.find("OnAppPause[False] Count[2]");
    ASSERT_NE(paused, std::string::npos) << log;
    ASSERT_NE(resumed, std::string::npos) << log;
    EXPECT_LT(paused, resumed);
    EXPECT_EQ(log.find("Count[3]"), std::string::npos) << log;
}

// A scene map that sends the first scene back to Start or the splash (or
// nowhere) is refused: the app starts once and reaches Home.
TEST_F(StartupE2E, SceneMapLoopingBackToStartUpIsRefused) {
    for (const char* first : {"Start", "CompanySplash", "Nowhere"}) {
        SCOPED_TRACE(first);
        // A fresh device each round, so the launch count checked below starts from nothing.
        fs::remove_all(device);
        const fs::path assets = device / "assets";
        fs::create_directories(assets / "Config");
        // Everything but Config is linked to the real assets; Config is copied so that the edit
        // below changes only the copy.
        for (auto& e : fs::directory_iterator(LUMO_ASSETS_DIR))
            if (e.path().filename() != "Config") fs::create_directory_symlink(e.path(), assets / e.path().filename());
        for (auto& e : fs::directory_iterator(fs::path(LUMO_ASSETS_DIR) / "Config"))
            fs::copy_file(e.path(), assets / "Config" / e.path().filename());
        const fs::path extra = assets / "Config" / "GameExtraSettings.json";
        std::ifstream in(extra);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Takes the first "Home" after "sceneMap". The 6 replaced characters are the four letters
        // and their two quotes, so "Home" becomes, say, "Start".
        auto at = text.find("\"Home\"", text.find("\"sceneMap\""));
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 6, std::string("\"") + first + "\"");
        std::ofstream(extra, std::ios::trunc) << text;
        ASSERT_EQ(RunRaw("--headless --frames 120 --assets '" + assets.string() + "' --device '" + device.string() + "'"), 0);
        EXPECT_EQ(ReadPref(Store(), "lumocore_app_launch"), 1);
    }
}

// The browser (WebKitGTK and GTK), the video decoder (FFmpeg), the network
// library (libcurl, opened by the network thread at the first request) and
// SDL2_image (JPEGs and encoding; PNGs are read with libpng) are opened at
// their first use: a headless start that sends nothing loads none of them.
TEST_F(StartupE2E, AHeadlessStartLoadsNoBrowserVideoNorNetworkLibraries) {
    const fs::path trace = device / "ld";
    fs::create_directories(device);
    ASSERT_EQ(RunApp("--headless --frames 3 --device '" + device.string() + "'",
                     "LD_DEBUG=libs LD_DEBUG_OUTPUT='" + trace.string() + "' "),
              0);
    std::string loaded;
    // The loader adds a dot and the process id to the trace name, so there may be several files;
    // all are joined.
    for (const auto& entry : fs::directory_iterator(device))
        if (entry.path().filename().string().rfind("ld.", 0) == 0) {
            std::ifstream in(entry.path());
            loaded.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    // Without this check and the next, an empty trace would pass every absence test below.
    ASSERT_NE(loaded.find("calling init: "), std::string::npos) << "the loader wrote no trace";
    ASSERT_NE(loaded.find("libSDL2"), std::string::npos);
    for (const char* library : {"libgtk-3.so", "libwebkit2gtk", "libjavascriptcoregtk", "lumo-webkit.so", "libavformat", "libavcodec",
                                "libcurl", "libSDL2_image", "libtiff", "libwebp"})
        EXPECT_EQ(loaded.find(library), std::string::npos) << library << " was loaded";
}
