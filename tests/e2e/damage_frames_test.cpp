// Drawing only what changed, through the game's own scenes: every frame of a
// finger wandering over each scene equals the same frame drawn whole.
#include <gtest/gtest.h>

#include <vector>

#include "support/AppFixture.h"
#include "engine/render/Graphics.h"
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

}  // namespace
