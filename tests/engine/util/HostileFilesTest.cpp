/*
 * Checks that file reading, input scripts, clean-up of temporaries and resource loading cope with
 * bad input on disk. Each test fills its own scratch folder with plain files, FIFOs, links or
 * leftovers, then calls the engine and looks at the answer, the error text or the captured log.
 * The folder is made before each test and removed after it, so no test sees another's files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/window/InputScript.h"
#include "engine/resources/Resources.h"
#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {
class HostileFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs apart; a folder left by an earlier
        // run under the same id is emptied first.
        dir = fs::temp_directory_path() / ("lumo_hostile_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Resources loaded from the folder leave the cache before their files go.
        Resources::ClearCache();
        fs::remove_all(dir);
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

struct Thrower {};
}  // namespace

// Only regular files within their kind's limit are read: a FIFO would hang
// the reader, /dev/zero would eat the memory, a folder answers nothing.
TEST_F(HostileFilesTest, OnlyRegularFilesWithinTheLimitAreRead) {
    ASSERT_TRUE(Files::WriteAtomic(P("small.txt"), "hello"));
    ASSERT_TRUE(Files::WriteAtomic(P("big.txt"), std::string(2048, 'x')));
    ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
    // Both links are judged by what they point to: this one is refused as a device, link.txt is
    // read like the file behind it.
    fs::create_symlink("/dev/zero", P("zero"));
    fs::create_symlink(P("small.txt"), P("link.txt"));
    fs::create_directories(P("folder"));
    EXPECT_EQ(Files::ReadRegularFile(P("small.txt"), 1024), "hello");
    EXPECT_EQ(Files::ReadRegularFile(P("link.txt"), 1024), "hello");
    struct Case {
        const char* name;
        const char* error;
    } refused[] = {
        {"big.txt", "file too large"}, {"fifo", "not a regular file"}, {"zero", "not a regular file"},
        {"folder", "not a regular file"}, {"missing", "cannot open"},
    };
    for (const Case& c : refused) {
        std::string error;
        // With the limit at 1024, the 2048 bytes of big.txt are too many, while small.txt with 5
        // passes.
        EXPECT_FALSE(Files::ReadRegularFile(P(c.name), 1024, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    // The default reader has the same guards.
    EXPECT_FALSE(Files::ReadAll(P("fifo")));
    EXPECT_FALSE(Files::ReadAll("/dev/zero"));
}

TEST_F(HostileFilesTest, InputScriptFromADeviceOrFifoIsRefused) {
    ScopedLogCapture capture;
    ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(InputScript::Start("/dev/zero"));
    EXPECT_FALSE(InputScript::Start(P("fifo")));
    EXPECT_FALSE(InputScript::isRunning());
    EXPECT_TRUE(capture->ContainsSubstring("Input script not readable: /dev/zero (not a regular file"));
}

// Temporaries of writers that died before their rename go; a live writer's stay.
TEST_F(HostileFilesTest, StaleTemporariesOfDeadWritersAreRemoved) {
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    // Waiting reaps the child. Until then it would be a zombie whose id still counts as existing.
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string deadTemp = ".device.json.tmp" + std::to_string(dead) + "_3";
    // The parent of the test process is still running, so its id stands for a live writer.
    const std::string liveTemp = ".device.json.tmp" + std::to_string(::getppid()) + "_0";
    for (const std::string& name : {deadTemp, liveTemp, std::string(".pic.png.tmp"), std::string("device.json"),
                                    std::string(".hidden"), std::string(".a.tmpx_1"), std::string("b.tmp1_2")})
        ASSERT_TRUE(Files::WriteAtomic(P(name), "x"));
    // The two are deadTemp and .pic.png.tmp, which carries no process id at all. The others stay:
    // .a.tmpx_1 has a letter where the id belongs, and b.tmp1_2 lacks the leading dot.
    EXPECT_EQ(Files::RemoveStaleTemporaries(dir.string()), 2);
    EXPECT_FALSE(fs::exists(P(deadTemp)));
    EXPECT_FALSE(fs::exists(P(".pic.png.tmp")));
    for (const char* kept : {"device.json", ".hidden", ".a.tmpx_1", "b.tmp1_2"}) EXPECT_TRUE(fs::exists(P(kept))) << kept;
    EXPECT_TRUE(fs::exists(P(liveTemp)));
    EXPECT_EQ(Files::RemoveStaleTemporaries(P("no-such-folder")), 0);
}

// A reader that throws on a bad file is a refused resource, not an escaping exception.
TEST_F(HostileFilesTest, ALoaderThatThrowsAnswersNull) {
    ScopedLogCapture capture;
    ASSERT_TRUE(Files::WriteAtomic(P("bad.thrower"), "x"));
    Resources::SetRoot(dir.string());
    Resources::RegisterLoader<Thrower>({".thrower"}, [](const std::string&) -> std::shared_ptr<Thrower> {
        throw std::runtime_error("type_error: wrong kind");
    });
    std::shared_ptr<Thrower> got;
    // Loaded by name without extension: the registered ".thrower" leads to bad.thrower. The
    // exception's text must still reach the log.
    EXPECT_NO_THROW(got = Resources::Load<Thrower>("bad"));
    EXPECT_FALSE(got);
    EXPECT_TRUE(capture->ContainsSubstring("wrong kind"));
}
