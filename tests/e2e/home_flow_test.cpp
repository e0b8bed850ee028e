#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/Texture2D.h"
#include "support/AppSteps.h"

namespace fs = std::filesystem;

namespace {

// Runs the built app headless with an input script; answers its log.
std::string RunWithScript(const fs::path& device, const fs::path& script, int frames,
                          const std::string& assets = LUMO_ASSETS_DIR) {
    return AppSteps::RunBinary("--headless --size 640x360 --frames " + std::to_string(frames) +
                               " --device '" + device.string() + "' --assets '" + assets + "' --script '" +
                               script.string() + "'")
        .log;
}

// Pixels darker than anything in the home background: the mascot's outline and eyes.
int DarkPixels(const Engine::Texture2D& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Engine::Color32 c = image.GetPixel32(x, y);
            if (c.r < 150 && c.g < 150 && c.b < 170) ++count;
        }
    return count;
}

class HomeFlowE2E : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumo_home_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(HomeFlowE2E, StartGoesHomePlayOpensTheCarouselBackKeyReturns) {
    const fs::path shot = dir / "home.png";
    const fs::path script = dir / "script.txt";
    {
        std::ofstream s(script);
        // The splash of a first launch runs its 6 s; the play button sits right of the centre (top-left pixel origin).
        s << "400 screenshot " << shot.string() << "\n"
          << "410 press 418 194\n"
          << "411 release 418 194\n"
          << "430 back\n"
          << "450 quit\n";
    }
    const std::string log = RunWithScript(dir / "device", script, 500);
    const size_t start = log.find("Scene loaded[Start]");
    const size_t splash = log.find("Scene loaded[CompanySplash]");
    const size_t home = log.find("Scene loaded[Home]");
    const size_t selection = log.find("Scene loaded[SceneSelection]");
    ASSERT_NE(start, std::string::npos) << log;
    ASSERT_NE(splash, std::string::npos) << log;
    ASSERT_NE(home, std::string::npos) << log;
    ASSERT_NE(selection, std::string::npos) << log;
    EXPECT_LT(start, splash);
    EXPECT_LT(splash, home);
    EXPECT_LT(home, selection);
    // The back key on the carousel's home button comes back home.
    EXPECT_NE(log.find("Scene loaded[Home]", selection), std::string::npos) << log;

    auto image = Engine::Texture2D::LoadImageFile(shot.string());
    ASSERT_NE(image, nullptr) << log;
    ASSERT_EQ(image->width(), 640);
    ASSERT_EQ(image->height(), 360);
    // Rows count from the bottom: the mascot stands at the left; between the title and the
    // languages button in the corner the top right is sky only.
    EXPECT_GT(DarkPixels(*image, 120, 30, 240, 250), 300);
    EXPECT_EQ(DarkPixels(*image, 430, 230, 560, 330), 0);
}

// Bad assets in the home scene (the mascot's atlas with a page width that is a
// text, a background that is no picture) are logged and left out; the rest of
// the scene is built, so the play button still opens the carousel.
TEST_F(HomeFlowE2E, BadAssetsAreLeftOutAndTheRestOfHomeWorks) {
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    for (auto& e : fs::directory_iterator(LUMO_ASSETS_DIR))
        if (e.path().filename() != "Mascot" && e.path().filename() != "Art")
            fs::create_directory_symlink(e.path(), assets / e.path().filename());
    fs::copy(fs::path(LUMO_ASSETS_DIR) / "Mascot", assets / "Mascot");
    fs::create_directories(assets / "Art");
    for (auto& e : fs::directory_iterator(fs::path(LUMO_ASSETS_DIR) / "Art"))
        if (e.path().filename() != "Backgrounds") fs::create_directory_symlink(e.path(), assets / "Art" / e.path().filename());
    fs::copy(fs::path(LUMO_ASSETS_DIR) / "Art" / "Backgrounds", assets / "Art" / "Backgrounds");
    std::ofstream(assets / "Art" / "Backgrounds" / "Home.png", std::ios::trunc) << "not a picture";
    std::ofstream(assets / "Mascot" / "Bunny.atlas.json", std::ios::trunc)
        << R"({"pages": [{"image": "Bunny.png", "width": "wide", "height": 64}], "regions": []})";
    const fs::path script = dir / "script.txt";
    // After the first launch's 6 s splash.
    std::ofstream(script) << "400 press 418 194\n401 release 418 194\n440 quit\n";
    const std::string log = RunWithScript(dir / "device", script, 480, assets.string());
    EXPECT_NE(log.find("Atlas "), std::string::npos) << log;
    EXPECT_NE(log.find("bad record, refused"), std::string::npos) << log;
    EXPECT_NE(log.find("Scene loaded[SceneSelection]"), std::string::npos) << log;
}

}  // namespace
