#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Texture2D.h"
#include "support/AppSteps.h"

namespace fs = std::filesystem;

namespace {

AppSteps::BinaryRun RunApp(const fs::path& device, const fs::path& script, int frames,
                           const std::string& environment = "") {
    return AppSteps::RunBinary("--headless --size 640x360 --frames " + std::to_string(frames) +
                                   " --device '" + device.string() +
                                   "' --assets '" LUMO_ASSETS_DIR "' --script '" + script.string() + "'",
                               environment);
}

// Pixels of the languages button's yellow ring in a box (rows from the bottom).
int Yellow(const Engine::Texture2D& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Engine::Color32 c = image.GetPixel32(x, y);
            if (c.r > 220 && c.g > 160 && c.g < 220 && c.b < 80) ++count;
        }
    return count;
}

int Count(const std::string& log, const std::string& line) {
    int n = 0;
    for (size_t p = log.find(line); p != std::string::npos; p = log.find(line, p + 1)) ++n;
    return n;
}

class LanguagePickerE2E : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumo_languages_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(LanguagePickerE2E, HebrewMirrorsHomeAndEnglishRestoresIt) {
    const fs::path english = dir / "en.png", hebrew = dir / "he.png", back = dir / "back.png", picker = dir / "picker.png";
    const fs::path script = dir / "script.txt";
    {
        std::ofstream s(script);
        // Home comes after the first launch's 6 s splash.
        s << "400 screenshot " << english.string() << "\n"
          // The flag in the top-right corner opens the picker; Israel has two languages.
          << "402 press 607 33\n403 release 607 33\n"
          << "430 press 365 119\n431 release 365 119\n"
          // Hebrew, the first of them: applied, and home is built again, mirrored.
          << "450 press 274 201\n451 release 274 201\n"
          << "480 screenshot " << hebrew.string() << "\n"
          // The flag now sits top left; in the mirrored grid the United States come first from the right.
          << "482 press 33 33\n483 release 33 33\n"
          << "510 screenshot " << picker.string() << "\n"
          << "512 press 456 119\n513 release 456 119\n"
          << "540 screenshot " << back.string() << "\n";
    }
    std::string log = RunApp(dir / "device", script, 542).log;
    EXPECT_EQ(Count(log, "Scene loaded[Languages]"), 2) << log;
    EXPECT_EQ(Count(log, "Scene loaded[Home]"), 3) << log;

    auto en = Engine::Texture2D::LoadImageFile(english.string());
    auto he = Engine::Texture2D::LoadImageFile(hebrew.string());
    auto restored = Engine::Texture2D::LoadImageFile(back.string());
    auto pick = Engine::Texture2D::LoadImageFile(picker.string());
    ASSERT_TRUE(en && he && restored && pick) << log;
    // Rows count from the bottom: the corners' top 70 rows.
    EXPECT_GT(Yellow(*en, 570, 290, 640, 360), 40);
    EXPECT_EQ(Yellow(*en, 0, 290, 70, 360), 0);
    EXPECT_GT(Yellow(*he, 0, 290, 70, 360), 40);
    EXPECT_EQ(Yellow(*he, 570, 290, 640, 360), 0);
    EXPECT_GT(Yellow(*restored, 570, 290, 640, 360), 40);
    EXPECT_EQ(Yellow(*restored, 0, 290, 70, 360), 0);
    // The picker over Hebrew: the current country's ring marks Israel, the third tile from the right.
    EXPECT_GT(Yellow(*pick, 225, 195, 325, 290), 40);
    EXPECT_EQ(Yellow(*pick, 410, 195, 500, 290), 0);
}

TEST_F(LanguagePickerE2E, DeviceInHebrewStartsInHebrewAndTheChoiceIsKept) {
    const fs::path script = dir / "script.txt";
    const fs::path first = dir / "first.png", second = dir / "second.png";
    {
        std::ofstream s(script);
        s << "400 screenshot " << first.string() << "\n";
    }
    ASSERT_EQ(RunApp(dir / "device", script, 402, "LANG=he_IL.UTF-8 ").exitCode, 0);
    auto he = Engine::Texture2D::LoadImageFile(first.string());
    ASSERT_TRUE(he);
    EXPECT_GT(Yellow(*he, 0, 290, 70, 360), 40);
    // A later start under another LANG keeps the device's locale and the saved choice.
    {
        std::ofstream s(script);
        s << "400 screenshot " << second.string() << "\n";
    }
    RunApp(dir / "device", script, 402);
    auto again = Engine::Texture2D::LoadImageFile(second.string());
    ASSERT_TRUE(again);
    EXPECT_GT(Yellow(*again, 0, 290, 70, 360), 40);
}

}  // namespace
