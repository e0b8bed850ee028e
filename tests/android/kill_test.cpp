// A child process writes settings and saves a picture to the gallery in a loop
// and is killed with SIGKILL at points a seeded random chooses. After each kill
// the store must open without repair, hold every value it had acknowledged, and
// the gallery must hold a whole picture and, after the start-up sweep, no temporaries.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>

#include "android/Device.h"
#include "android/Gallery.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;

namespace {

std::string TextFor(int i) { return std::string(static_cast<size_t>(40 + i % 50), static_cast<char>('a' + i % 26)); }

[[noreturn]] void WriterLoop(const std::string& root, int out) {
    Engine::Log::SetLevel(Engine::LogLevel::Off);
    if (!Android::Device::Open(root) || !Engine::Prefs::Open(Android::Device::SettingsStorePath())) _exit(3);
    Engine::Texture2D picture(24, 16);
    // Each step is reported (loop number * 4 + step), so the parent can stop the child after any of them.
    auto report = [out](int i, int step) {
        const int code = i * 4 + step;
        if (write(out, &code, sizeof code) != static_cast<ssize_t>(sizeof code)) _exit(4);
    };
    for (int i = Engine::Prefs::GetInt("counter", 0) + 1; i < 100000; ++i) {
        Engine::Prefs::SetInt("counter", i);
        report(i, 1);
        Engine::Prefs::SetString("text", TextFor(i));
        report(i, 2);
        // The picture carries its number in its first pixel.
        picture.SetPixel32(0, 0, {static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>((i >> 8) & 0xFF), 7, 255});
        picture.Apply();
        Android::Gallery::SaveImageToGallery(picture, "Lumo", "work");
        report(i, 3);
    }
    _exit(0);
}

}  // namespace

TEST(KillTest, StoreAndGallerySurviveSigkillAtRandomPoints) {
    const fs::path root = fs::temp_directory_path() / ("lumo_kill_" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::mt19937 random(20261226);
    int acknowledged = 0;  // the last loop whose settings were reported written
    int saved = 0;         // the last loop whose picture was reported saved
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriterLoop(root.string(), fds[1]);
        }
        close(fds[1]);
        // Wait until the child has reported a chosen number of steps, then kill it during the next.
        const int steps = std::uniform_int_distribution<int>(1, 12)(random);
        for (int seen = 0; seen < steps; ++seen) {
            int code = 0;
            ASSERT_EQ(read(fds[0], &code, sizeof code), static_cast<ssize_t>(sizeof code));
            if (code % 4 >= 1) acknowledged = code / 4;
            if (code % 4 == 3) saved = code / 4;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Steps the child reported after those read: what it got done before the kill.
        for (int code = 0; read(fds[0], &code, sizeof code) == static_cast<ssize_t>(sizeof code);) {
            if (code % 4 >= 1) acknowledged = code / 4;
            if (code % 4 == 3) saved = code / 4;
        }
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        Engine::ScopedLogCapture capture;
        ASSERT_TRUE(Android::Device::Open(root.string()));
        Android::Gallery::RemoveStaleTemporaries();
        ASSERT_TRUE(Engine::Prefs::Open(Android::Device::SettingsStorePath()));
        EXPECT_EQ(capture->Count(Engine::LogLevel::Error), 0u);
        const int counter = Engine::Prefs::GetInt("counter");
        EXPECT_GE(counter, acknowledged);
        EXPECT_LE(counter, acknowledged + 1);
        const std::string text = Engine::Prefs::GetString("text");
        EXPECT_TRUE(text == TextFor(counter) || text == TextFor(counter - 1));
        const fs::path album = root / "Pictures" / "Lumo";
        if (saved == 0 && !fs::exists(album / "work.png")) {
            Engine::Prefs::Close();
            Android::Device::Close();
            continue;  // killed before its first picture
        }
        auto bytes = Engine::Files::ReadAll((album / "work.png").string());
        ASSERT_TRUE(bytes);
        auto picture = Engine::Texture2D::LoadImage(std::vector<uint8_t>(bytes->begin(), bytes->end()));
        ASSERT_TRUE(picture);
        const Engine::Color32 marker = picture->GetPixel32(0, 0);
        const int number = marker.r | (marker.g << 8);
        // Never older than the last save reported, and from no loop the children did not reach: a
        // save can finish unreported in any killed round, so the last reported one is only a floor.
        EXPECT_TRUE(number >= (saved & 0xFFFF) && number <= (acknowledged & 0xFFFF))
            << number << " (saved " << saved << ", reached " << acknowledged << ")";
        EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 1);
        Engine::Prefs::Close();
        Android::Device::Close();
    }
    fs::remove_all(root);
}
