// A process of another app killed with SIGKILL in the middle of writing its
// keychain and a shared file never leaves a torn file behind: each file holds
// one whole generation, the last finished one or the one being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "../support/DeviceFixtures.h"
#include "android/KeychainApi.h"
#include "android/PublicFileProvider.h"

namespace fs = std::filesystem;
using Android::lumoapi::KeychainApi;
using Android::lumoapi::PublicFileProvider;

namespace {

constexpr const char* WRITER = "com.lumo.other";

// Generation n: every byte and every value says n, so a mix shows.
std::string Payload(int n) { return std::string(64 * 1024 + n % 977, static_cast<char>('a' + n % 26)) + "#" + std::to_string(n); }

int GenerationOf(const std::string& text) {
    auto hash = text.rfind('#');
    if (hash == std::string::npos) return -1;
    int n = std::atoi(text.c_str() + hash + 1);
    return text == Payload(n) ? n : -1;
}

class CrashSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = DeviceTest::TempRoot("crash");
        ASSERT_TRUE(Android::Device::Open(root.string(), WRITER));
        fs::create_directories(DeviceTest::SharedFolderOf(WRITER));
    }
    void TearDown() override {
        Android::Device::Close();
        fs::remove_all(root);
    }
    fs::path SharedFile() const { return DeviceTest::SharedFolderOf(WRITER) / "record.txt"; }
    fs::path root;
};

TEST_F(CrashSafetyTest, KilledWritersLeaveOldOrNewNeverTorn) {
    std::mt19937 random(20261226);  // seeded: the same kill points on every run
    int last = -1, lastFile = -1;
    for (int round = 0; round < 30; ++round) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const int start = last + 1;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            // A tick after each write: the kill follows one at once and so lands early in the next write.
            const char tick = 1;
            for (int n = start;; ++n) {
                KeychainApi::UpdateStore(WRITER, [&](KeychainApi::Values& v) {
                    v["Passphrase"] = Payload(n);
                    v["Generation"] = std::to_string(n);
                });
                if (write(progress[1], &tick, 1) != 1) _exit(1);
                const std::string payload = Payload(n);
                PublicFileProvider::WriteFile(SharedFile().string(), Android::JavaBytes(payload.begin(), payload.end()));
                if (write(progress[1], &tick, 1) != 1) _exit(1);
            }
        }
        close(progress[1]);
        // Let the writer finish a seeded number of writes, then kill it wherever it is.
        const int writes = std::uniform_int_distribution<int>(1, 8)(random);
        char tick;
        for (int i = 0; i < writes; ++i) ASSERT_EQ(read(progress[0], &tick, 1), 1);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(progress[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto store = KeychainApi::ReadStore(WRITER);
        ASSERT_TRUE(store.has_value()) << "round " << round << ": keychain unreadable";
        const int keyGen = GenerationOf((*store)["Passphrase"]);
        EXPECT_EQ(std::to_string(keyGen), (*store)["Generation"]) << "round " << round;
        const auto file = Engine::Files::ReadAll(SharedFile().string());
        if (file) {
            ASSERT_NE(GenerationOf(*file), -1) << "round " << round << ": torn shared file";
        }
        const int fileGen = file ? GenerationOf(*file) : -1;
        // Every write the writer reported is on disk; the one it was killed in is there whole or not at all.
        EXPECT_GE(keyGen, start + (writes + 1) / 2 - 1) << "round " << round;
        EXPECT_GE(fileGen, writes >= 2 ? start + writes / 2 - 1 : lastFile) << "round " << round;
        EXPECT_LE(fileGen, keyGen) << "round " << round;  // each file write follows its keychain write
        lastFile = fileGen;
        last = keyGen;
    }
    EXPECT_EQ(DeviceTest::Mode(KeychainApi::StorePath(WRITER)), 0600u);
    // The next start of the app clears what the killed writers left half made.
    KeychainApi::getInstance();
    Engine::Files::RemoveStaleTemporaries(DeviceTest::SharedFolderOf(WRITER).string());
    for (const fs::path& folder : {fs::path(KeychainApi::StorePath(WRITER)).parent_path(), DeviceTest::SharedFolderOf(WRITER)})
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
