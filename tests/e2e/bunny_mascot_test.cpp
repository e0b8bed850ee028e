// The mascot from assets/ drawn headless: it shows, and its animations move it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Graphics.h"
#include "engine/resources/Resources.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

// Counts differing pixels between rendered frames to prove that the skeleton is visible and that
// both of its tracks move it. An empty frame is grabbed first, then frames during Idle and during
// Wave_Splash, each compared with an earlier one. The steps depend on order, since every grab
// reads the one shared frame that the latest Application::Step left behind.
class BunnyMascotTest : public RenderTest::Fixture {
protected:
    std::vector<uint32_t> Grab() const {
        const RenderTarget& f = Graphics::frame();
        return std::vector<uint32_t>(f.data(), f.data() + static_cast<size_t>(f.width()) * f.height());
    }
    // Compares index by index up to the shorter length, so a size mismatch is not counted.
    static size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    }
};

TEST_F(BunnyMascotTest, MascotIsDrawnAndItsAnimationsMoveIt) {
    Resources::SetRoot(LUMO_ASSETS_DIR);
    Skeletal::RegisterResourceLoaders();
    auto data = Resources::Load<Skeletal::SkeletonData>("Mascot/Bunny");
    ASSERT_TRUE(data) << "assets/Mascot/Bunny.skel.json";
    for (const char* name : {"Idle", "Wave_Splash", "Talk1", "Talk2", "Talk3"})
        EXPECT_TRUE(data->FindAnimation(name)) << name;

    MakeCamera();
    Application::Step(1);
    // This baseline has to be taken before the mascot exists, with the camera already in place.
    auto empty = Grab();

    auto* go = GameObject::Create("Bunny");
    go->transform()->SetPosition({0, -3.2f, 0});
    auto* bunny = go->AddComponent<Skeletal::SkeletonAnimation>();
    bunny->SetSkeletonData(data);
    bunny->AnimationState()->SetAnimation(0, "Idle", false);
    // Queued behind the non-looping Idle on the same track, so it takes over once Idle has run
    // out.
    bunny->AnimationState()->AddAnimation(0, "Wave_Splash", true, 0);

    Application::headlessDeltaTime = 0.05;
    Application::Step(1);
    auto first = Grab();
    EXPECT_GT(Differing(empty, first), 2000u);  // the character covers a good part of the screen

    Application::Step(10);
    auto later = Grab();
    EXPECT_GT(Differing(first, later), 50u);  // Idle moves it

    float idle = data->FindAnimation("Idle")->duration;
    // Idle has already run for 11 frames of 0.05 s, about 0.55 s, so stepping its full duration
    // again surely passes its end.
    Application::StepFor(idle);
    EXPECT_EQ(bunny->AnimationState()->GetCurrent(0)->name(), "Wave_Splash");
    auto waving = Grab();
    Application::Step(8);
    EXPECT_GT(Differing(waving, Grab()), 50u);
    // The time step and the resource root are global and would carry over into later tests.
    Application::headlessDeltaTime = 1.0 / 60.0;
    Resources::SetRoot("");
}

}  // namespace
