// The app's start through the splash: the company splash plays its frames
// and sounds and reaches Home; a second launch may skip it with a tap; the
// short splash is shown when asked for. LUMO_SCREENSHOT_DIR keeps three
// moments of the company splash for a look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "engine/core/Core.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "presentation/sound/SoundManager.h"
#include "support/AppFixture.h"
#include "support/AppSteps.h"

namespace fs = std::filesystem;
using namespace LumoCore;

namespace {

class SplashE2E : public ::testing::Test {
protected:
    void SetUp() override {
        device = fs::temp_directory_path() / ("lumo_splash_e2e_" + std::to_string(::getpid()));
        fs::remove_all(device);
    }
    void TearDown() override {
        SoundManager::OnClipPlayed.Remove(token);
        fs::remove_all(device);
    }
    void Start() {
        ASSERT_TRUE(AppTest::StartApp(AppTest::HeadlessOptions(device.string(), 1280, 720)));
        clips.clear();
        for (int i = 0; i < 30 && Active() != "CompanySplash"; ++i) Engine::Application::Step(1);
        ASSERT_EQ(Active(), "CompanySplash");
        loadedAt = Engine::Time::time();
        ASSERT_NE(SoundManager::instance, nullptr);
        SoundManager::OnClipPlayed.Remove(token);
        token = SoundManager::OnClipPlayed.Add([this](const std::string& clip, int) { clips.push_back(clip); });
    }
    static std::string Active() { return Engine::SceneManager::GetActiveScene().name(); }
    double Since() const { return Engine::Time::time() - loadedAt; }
    // Orange cat pixels in a region of the frame just drawn (rows from the bottom).
    static int CatPixels(int x0, int y0, int x1, int y1) {
        auto frame = Engine::Graphics::CaptureScreenshotAsTexture();
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Engine::Color32 p = frame->GetPixel32(x, y);
                count += p.r > 230 && p.g > 150 && p.g < 210 && p.b < 140;
            }
        return count;
    }
    static void Keep(const std::string& name) {
        if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR")) Engine::Graphics::SaveScreenshot(std::string(dir) + "/" + name);
    }

    fs::path device;
    double loadedAt = 0;
    std::vector<std::string> clips;
    Engine::EventToken token = 0;
};

TEST_F(SplashE2E, FirstLaunchPlaysTheWholeSplashThenHomeAndALaterLaunchSkipsWithATap) {
    Start();
    // 1.5 s: the cat peeks up at the bottom right.
    while (Since() < 1.5) Engine::Application::Step(1);
    EXPECT_GT(CatPixels(800, 0, 1280, 200), 500);
    EXPECT_EQ(CatPixels(0, 0, 500, 720), 0);
    Keep("splash_peeking.png");
    // A tap on a first launch changes nothing.
    Engine::TestInput::Press({640, 360});
    Engine::Application::Step(1);
    Engine::TestInput::Release({640, 360});
    // 3.3 s: mid-leap, on its way left.
    while (Since() < 3.3) Engine::Application::Step(1);
    EXPECT_GT(CatPixels(350, 0, 900, 300), 500);
    Keep("splash_leap.png");
    // 4.9 s: peeking over the lit logo.
    while (Since() < 4.9) Engine::Application::Step(1);
    EXPECT_GT(CatPixels(650, 330, 900, 480), 300);
    Keep("splash_peek.png");
    EXPECT_EQ(Active(), "CompanySplash");
    while (Active() != "Home" && Since() < 8) Engine::Application::Step(1);
    EXPECT_EQ(Active(), "Home");
    EXPECT_NEAR(Since(), 6.0, 0.1);
    EXPECT_EQ(clips, (std::vector<std::string>{"01_Cubes", "02_Meow", "02_LogoMusic", "03_Blink", "04_Leap", "05_KittenPeeks",
                                               "06_LogoBells", "LUMO_Voice_8"}));
    LumoApp::ShutDown();

    Start();  // the second launch
    while (Since() < 0.2) Engine::Application::Step(1);
    clips.clear();
    Engine::TestInput::Press({640, 360});
    Engine::Application::Step(1);
    Engine::TestInput::Release({640, 360});
    Engine::Application::Step(2);
    EXPECT_EQ(Active(), "Home");
    EXPECT_NE(std::find(clips.begin(), clips.end(), "LUMO_Voice_8"), clips.end());
    LumoApp::ShutDown();
}

TEST_F(SplashE2E, TheShortSplashIsShownWhenAskedForAndEndsAtHome) {
    const std::string log =
        AppSteps::RunBinary("--headless --size 640x360 --frames 520 --device '" + device.string() +
                            "' --assets '" LUMO_ASSETS_DIR "' --splash mini")
            .log;
    const size_t splash = log.find("Scene loaded[CompanySplash]");
    ASSERT_NE(splash, std::string::npos) << log;
    EXPECT_NE(log.find("Scene loaded[Home]", splash), std::string::npos) << log;
    // Its content is all there.
    for (const char* missing : {"No AudioClip path", "No SkeletalAnimation", "no art", "Asset of type"})
        EXPECT_EQ(log.find(missing), std::string::npos) << log;
}

}  // namespace
