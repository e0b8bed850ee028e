// Drawing only what changed, through the game's own scenes: every frame of a
// finger wandering over each scene equals the same frame drawn whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/AppFixture.h"
#include "engine/render/Graphics.h"
#include "engine/scene/SceneRenderer.h"
#include "engine/core/Screen.h"
#include "parents/ForParentsManager.h"
#include "parents/SupportForms.h"
#include "presentation/windows/WindowManager.h"
#include "engine/util/Random.h"
#include "game/GameData.h"

namespace {

class DamageFramesE2E : public AppTest::Fixture {
protected:
    // Plays the same finger over each scene from Home; answers a hash of every frame.
    static std::vector<uint64_t> Play(bool damage, int* partialFrames) {
        Engine::Random::Shared().Seed(42);
        Engine::Graphics::renderingEnabled = true;
        Engine::Graphics::damageTracking = damage;
        std::vector<uint64_t> hashes;
        for (const char* scene : {"FirstGamePlay", "SecondGamePlay", "ThirdGamePlay", "SceneSelection", "Home"}) {
            GameData::LetterChoosed = u'B';
            Engine::SceneManager::LoadScene(scene);
            for (int f = 0; f < 110; ++f) {
                const Engine::Vector2 p{40.0f + (f * 7) % 240, 30.0f + (f * 3) % 120};
                if (f % 50 == 10) Engine::TestInput::Press(p);
                else if (f % 50 == 40) Engine::TestInput::Release(p);
                else if (f % 50 > 10 && f % 50 < 40) Engine::TestInput::Move(p);
                Engine::Application::Step(1);
                const Engine::RenderTarget& frame = Engine::Graphics::frame();
                uint64_t h = 1469598103934665603ull;
                for (size_t i = 0; i < static_cast<size_t>(frame.width()) * frame.height(); ++i) {
                    h ^= frame.data()[i];
                    h *= 1099511628211ull;
                }
                hashes.push_back(h);
                if (partialFrames) *partialFrames += !Engine::Graphics::damage().Full();
            }
        }
        Engine::Graphics::damageTracking = true;
        return hashes;
    }
    // Pixels of the frame just drawn (damage-tracked) that differ from the same
    // frame drawn whole; LUMO_SCREENSHOT_DIR keeps it as `name`.png when given.
    static size_t DifferingFromFullRedraw(const std::string& name = "") {
        const Engine::RenderTarget& frame = Engine::Graphics::frame();
        const std::vector<uint32_t> tracked(frame.data(), frame.data() + static_cast<size_t>(frame.width()) * frame.height());
        Engine::Graphics::InvalidateFrame();
        Engine::SceneRenderer::RenderFrame();
        size_t differing = 0;
        for (size_t i = 0; i < tracked.size(); ++i) differing += tracked[i] != frame.data()[i];
        if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR"); dir && !name.empty())
            Engine::Graphics::SaveScreenshot(std::string(dir) + "/" + name + ".png");
        return differing;
    }
};

TEST_F(DamageFramesE2E, EveryFrameOfTheScenesEqualsTheWholeRedraw) {
    int partialFrames = 0;
    const std::vector<uint64_t> partial = Play(true, &partialFrames);
    TearDown();
    SetUp();  // the same fresh install again
    const std::vector<uint64_t> whole = Play(false, nullptr);
    ASSERT_EQ(partial.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(partial[i], whole[i]) << "frame " << i;
    EXPECT_GT(partialFrames, 300);  // most frames redrew only part of the screen
}

// The terms-of-use window (a long wrapped text in a scroll view) at the
// window's size: opened over Home, its text dragged up and flung; each
// damage-tracked frame equals the same frame drawn whole.
TEST_F(DamageFramesE2E, TheLongTextWindowEqualsItsFullRedraw) {
    Engine::Graphics::renderingEnabled = true;
    Engine::Screen::SetPhysicalSize(1280, 720);
    for (int i = 0; i < 30; ++i) Engine::Application::Step(1);
    ASSERT_NE(LumoCore::WindowManager::instance, nullptr);
    ASSERT_NE(LumoCore::WindowManager::instance->OpenWindow(LumoCore::Constants::WindowsNames::TERMS_OF_USE), nullptr);
    int partialFrames = 0;
    for (int f = 0; f < 140; ++f) {
        const Engine::Vector2 p{640.0f, 250.0f + 9.0f * static_cast<float>(f % 40)};
        if (f % 40 == 20) Engine::TestInput::Press(p);
        else if (f % 40 > 20 && f % 40 < 32) Engine::TestInput::Move(p);
        else if (f % 40 == 32) Engine::TestInput::Release(p);
        Engine::Application::Step(1);
        partialFrames += !Engine::Graphics::damage().Full() && !Engine::Graphics::damage().Empty();
        ASSERT_EQ(DifferingFromFullRedraw(f == 60 ? "terms_window" : ""), 0u) << "frame " << f;
    }
    EXPECT_GT(partialFrames, 20);
}

// The parents' area (a portrait frame: the screen turns) with its support
// bar, the privacy and terms windows opened over it: every damage-tracked
// frame equals its full redraw.
TEST_F(DamageFramesE2E, TheParentsAreaAndItsTextWindowsEqualTheirFullRedraws) {
    Engine::Graphics::renderingEnabled = true;
    Engine::Screen::SetPhysicalSize(1280, 720);
    for (int i = 0; i < 30; ++i) Engine::Application::Step(1);
    LumoCore::ForParents::ForParentsManager::OpenScene(std::nullopt);
    ASSERT_TRUE(StepUntil([] { return Active() == LumoCore::ForParents::ForParentsManager::SCENE_NAME; }, 10));
    for (int f = 0; f < 200; ++f) {
        if (f == 40) LumoCore::WindowManager::instance->OpenWindow(LumoCore::Constants::WindowsNames::PRIVACY_POLICY);
        if (f == 120) LumoCore::WindowManager::instance->OpenWindow(LumoCore::Constants::WindowsNames::TERMS_OF_USE);
        Engine::Application::Step(1);
        const std::string shot = f == 100 || f == 199 ? "parents_" + std::to_string(f) : "";
        ASSERT_EQ(DifferingFromFullRedraw(shot), 0u) << "frame " << f;
    }
}

}  // namespace
