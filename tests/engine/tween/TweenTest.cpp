/*
 * Checks the easing curves by value and then the tweens that use them, run by a headless
 * application with frames of 0.1 s. A test creates a tween through Tweens, sets its options by
 * chained calls before the next frame, and steps the application; the tween writes to its target
 * in each frame and the test reads the result back. Because times are whole numbers of frames,
 * expected positions follow from simple fractions of the duration. The tests share the engine's
 * static state, so the fixture resets it around each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Relies on the enumerators running from 0 without gaps and on InOutBounce being the last; an
    // ease added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(Evaluate(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 1.0f), 1.0f) << EaseName(e);
    }
}

TEST(EaseTest, MidValuesFollowPennerFormulas) {
    const float pi = 3.14159265358979f;
    // Many of these follow from each other: an Out curve is 1 - In(1 - t), and the first half of
    // an InOut curve is In(2t) / 2. InOutQuad at 0.25 is thus 0.5 squared, halved: 0.125. Results
    // may leave the range 0 to 1: InBack at 0.5 is 0.25 * (1.35079 - 1.70158), about -0.088, and
    // OutElastic goes above 1.
    const std::vector<EaseCase> cases = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 1 - 0.03125f},
        {Ease::InSine, 0.5f, 1 - std::cos(pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4)},
        {Ease::InOutSine, 0.25f, (1 - std::cos(pi / 4)) / 2},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.03125f / 2},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {Ease::OutBack, 0.5f, 1 - 0.25f * (2.70158f * 0.5f - 1.70158f)},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 1 - 0.765625f},
        {Ease::InOutBounce, 0.25f, (1 - 0.765625f) / 2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestReset::All();
        Application::headlessDeltaTime = 0.1;
        // One test stops the clock, so the scale is set here rather than taken as found.
        Time::timeScale = 1;
        obj = GameObject::Create("Mover");
    }
    void TearDown() override {
        TestReset::All();
        Application::headlessDeltaTime = 1.0 / 60.0;
    }
    // Frames of 0.1 s; the tween was made between frames, so it advances in each.
    void Seconds(float s) { Application::Step(static_cast<int>(std::lround(s / 0.1f))); }
    // World position, not local; the two differ once the object has a parent.
    float X() const { return obj->transform()->position().x; }

    // Not deleted here: the engine owns it. Once a test has destroyed it, X() must not be called.
    GameObject* obj = nullptr;
};

TEST_F(TweenTest, DefaultsAreOneSecondEaseOutExpo) {
    int completed = 0;
    Tweens::Move(obj->transform(), {10, 0, 0}).OnComplete([&] { ++completed; });
    Seconds(0.5f);
    // Half of the default second, where OutExpo gives 0.96875.
    EXPECT_NEAR(X(), 10 * 0.96875f, 1e-3f);
    Seconds(0.4f);
    EXPECT_EQ(completed, 0);
    Seconds(0.1f);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(X(), 10.0f);
    // Another second of frames, to show that a finished tween does not complete twice.
    Seconds(1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsStartValuesWhenItEnds) {
    std::vector<std::string> calls;
    // The callbacks note the time in rounded tenths of a second, so "start at 5" means 0.5 s, when
    // the delay ended.
    Tweens::MoveLocal(obj->transform(), {4, 0, 0}, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart([&] { calls.push_back("start at " + std::to_string(std::lround(Time::time() * 10))); })
        .OnComplete([&] { calls.push_back("complete at " + std::to_string(std::lround(Time::time() * 10))); });
    Seconds(0.3f);
    obj->transform()->SetLocalPosition({2, 0, 0});  // moved during the delay: the tween starts from here
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(X(), 2.0f);
    Seconds(0.5f);
    // Halfway from 2 to 4. Had the start been read when the tween was made, this would be halfway
    // from 0 to 4, which is 2.
    EXPECT_NEAR(X(), 3.0f, 1e-4f);
    Seconds(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start at 5", "complete at 15"}));
}

struct LoopCase {
    LoopType type;
    float at;
    float expected;
};

TEST_F(TweenTest, LoopsRestartPingPongAndIncrementByCount) {
    // Each tween goes from 0 to 1 twice, one second each way. At 1.3 Restart is at 0.3 again,
    // PingPong is on its way back at 1 - 0.3 = 0.7, and Incremental goes on from 1 to 1.3. At 2.0
    // PingPong finishes where it began and Restart at the target.
    const std::vector<LoopCase> cases = {
        {LoopType::Restart, 0.3f, 0.3f},     {LoopType::Restart, 1.3f, 0.3f},
        {LoopType::PingPong, 0.3f, 0.3f},    {LoopType::PingPong, 1.3f, 0.7f},
        {LoopType::Incremental, 1.3f, 1.3f}, {LoopType::PingPong, 2.0f, 0.0f},
        {LoopType::Restart, 2.0f, 1.0f},
    };
    for (const auto& c : cases) {
        // The framework calls SetUp once per test, but each case needs a new object and clock, so
        // it is called by hand. The framework's own calls come on top, so both methods must stand
        // being repeated.
        SetUp();
        int steps = 0, completes = 0;
        Tweens::MoveX(obj->transform(), 1.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(2, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completes; });
        Seconds(c.at);
        EXPECT_NEAR(X(), c.expected, 1e-4f) << static_cast<int>(c.type) << " at " << c.at;
        // The end of the last loop raises only OnComplete, so two loops give one step callback.
        EXPECT_EQ(steps, c.at >= 1.0f ? 1 : 0);
        EXPECT_EQ(completes, c.at >= 2.0f ? 1 : 0);
        TearDown();
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    int completes = 0, steps = 0;
    Tweens::Scale(obj->transform(), 2.0f, 0.5f).SetLoops(-1, LoopType::PingPong)
        .OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    Seconds(5.2f);
    EXPECT_EQ(completes, 0);
    // 5.2 s holds ten full loops of 0.5 s; the extra 0.2 keeps the count clear of a loop boundary.
    EXPECT_EQ(steps, 10);
    EXPECT_TRUE(Tweens::IsTweening(obj->transform()));
}

TEST_F(TweenTest, UpdateRunsEveryFrameAndValueTweensHandOverTheirValue) {
    std::vector<float> seen;
    int updates = 0;
    Tweens::Value(0.0f, 10.0f, 0.5f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear)
        .OnUpdate([&] { ++updates; });
    Seconds(1.0f);
    // A tween made between frames moves on in its first frame, so the values are 2, 4, 6, 8 and
    // 10, without a 0. The second half of the run adds none.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NEAR(seen[0], 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(seen.back(), 10.0f);
    EXPECT_EQ(updates, 5);
}

TEST_F(TweenTest, StopByNameEndsOnlyThatTweenWithoutCompleting) {
    int aDone = 0, bDone = 0;
    auto* other = GameObject::Create("Other");
    Tweens::MoveX(obj->transform(), 5, 1).SetId("a").OnComplete([&] { ++aDone; });
    Tweens::MoveX(other->transform(), 5, 1).SetId("b").OnComplete([&] { ++bDone; });
    Seconds(0.2f);
    float stoppedAt = X();
    // Returns how many tweens were stopped; the same call at the end finds none left.
    EXPECT_EQ(Tweens::Stop("a"), 1);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(X(), stoppedAt);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_EQ(Tweens::Stop("a"), 0);
}

TEST_F(TweenTest, StopWithCompleteJumpsToTheEnd) {
    int done = 0;
    auto t = Tweens::MoveX(obj->transform(), 5, 1).SetDelay(2).OnComplete([&] { ++done; });
    Seconds(0.2f);
    // Still inside the 2 s delay: stopping with true skips the rest, writes the end value and
    // calls OnComplete. The handle can still be used afterwards, and a second Stop does nothing.
    t.Stop(true);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.IsActive());
    t.Stop(true);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, StopByTargetCoversTheObjectsComponents) {
    auto* other = GameObject::Create("Other");
    Tweens::MoveX(obj->transform(), 5, 1);
    Tweens::Scale(obj->transform(), 3.0f, 1);
    Tweens::MoveX(other->transform(), 5, 1);
    // The tweens were made on the transform, yet stopping by the game object finds both of them.
    EXPECT_EQ(Tweens::Stop(obj), 2);
    EXPECT_FALSE(Tweens::IsTweening(obj->transform()));
    EXPECT_TRUE(Tweens::IsTweening(other));
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsSilently) {
    int done = 0, updates = 0;
    Tweens::MoveX(obj->transform(), 5, 1).OnComplete([&] { ++done; }).OnUpdate([&] { ++updates; });
    Seconds(0.2f);
    Destroy(obj);
    Seconds(0.1f);  // still there this frame; freed at its end
    // Taken after the frame in which the object is freed, since the tween may still update during
    // that frame.
    int updatesBefore = updates;
    Seconds(2.0f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(updates, updatesBefore);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayTweenDiesWithItsTarget) {
    int fired = 0;
    // The last argument ties the timer to an object although the timer changes nothing on it.
    Tweens::Delay(0.5f, [&] { ++fired; }, obj);
    DestroyImmediate(obj);
    Seconds(1.0f);
    EXPECT_EQ(fired, 0);
}

TEST_F(TweenTest, TwoTweensOnOnePropertyTheLaterOneShowsUntilItEnds) {
    // This tween works from its own start and elapsed time, not from the current x, so another
    // tween's writes do not disturb its line.
    Tweens::MoveX(obj->transform(), 10, 1).SetEase(Ease::Linear);
    Seconds(0.2f);
    // Starts in the next frame, after the earlier tween has written x = 3 there.
    Tweens::MoveX(obj->transform(), -10, 0.5f).SetEase(Ease::Linear);
    Seconds(0.2f);
    // Both frames count for the later tween: 0.2 of its 0.5 s is 0.4 of the way from 3 to -10,
    // which is -2.2.
    EXPECT_NEAR(X(), 3 - 13 * 0.4f, 1e-3f);
    Seconds(0.3f);
    EXPECT_NEAR(X(), -10, 1e-3f);  // the later tween ended this frame, writing last
    Seconds(0.1f);
    EXPECT_NEAR(X(), 8, 1e-3f);    // the earlier one carries on its own line
    Seconds(0.2f);
    EXPECT_NEAR(X(), 10, 1e-3f);
}

TEST_F(TweenTest, WorldMovesIgnoreTheParentLocalMovesUseIt) {
    auto* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({5, 0, 0});
    obj->transform()->SetParent(parent->transform(), false);
    // The target is a world position, so under the parent at 5 the local x ends at -4. The local
    // move below ends at local 1, which is 5 + 1 = 6 in the world.
    Tweens::Move(obj->transform(), {1, 0, 0}, 0.5f);
    Seconds(0.5f);
    EXPECT_NEAR(X(), 1, 1e-4f);
    Tweens::MoveLocal(obj->transform(), {1, 0, 0}, 0.5f);
    Seconds(0.5f);
    EXPECT_NEAR(obj->transform()->localPosition().x, 1, 1e-4f);
    EXPECT_NEAR(X(), 6, 1e-4f);
}

TEST_F(TweenTest, RotateTakesTheShortWayAndPunchAndShakeReturnToStart) {
    Tweens::Rotate(obj->transform(), {0, 0, -90}, 0.5f).SetEase(Ease::Linear);
    Seconds(0.2f);
    float z = obj->transform()->eulerAngles().z;
    // Two fifths of the way to -90 is -36, which the angle getter gives as 324. Going the long way
    // round would have shown 108.
    EXPECT_NEAR(z, 360 - 36, 0.05f);
    Seconds(0.3f);
    EXPECT_NEAR(obj->transform()->eulerAngles().z, 270, 0.05f);

    obj->transform()->SetLocalPosition({1, 1, 0});
    obj->transform()->SetLocalScale({1, 1, 1});
    Tweens::PunchScale(obj->transform(), {0.5f, 0.5f, 0}, 1.0f, 4);
    Tweens::ShakePosition(obj->transform(), {1, 1, 0}, 1.0f, 10);
    bool moved = false, scaled = false;
    // Nine of the ten frames; the tenth ends both tweens and restores the start. One displaced
    // frame is enough, because a swing may pass through its start just when it is sampled.
    for (int i = 0; i < 9; ++i) {
        Seconds(0.1f);
        moved |= Vector3::Distance(obj->transform()->localPosition(), {1, 1, 0}) > 0.01f;
        scaled |= std::fabs(obj->transform()->localScale().x - 1) > 0.01f;
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(scaled);
    Seconds(0.1f);
    EXPECT_NEAR(obj->transform()->localPosition().x, 1, 1e-5f);
    EXPECT_NEAR(obj->transform()->localPosition().y, 1, 1e-5f);
    EXPECT_NEAR(obj->transform()->localScale().x, 1, 1e-5f);
}

// Anything with colour and alpha fields (like renderers, graphics and canvas
// groups) or accessors takes colour and alpha tweens.
class Tinted : public Component {
public:
    Color color = Color::white();
    float alpha = 1;
};
class TintedByAccessors : public Component {
public:
    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }

private:
    // Private, so a tween can reach it only through color() and SetColor().
    Color _color = Color::white();
};

TEST_F(TweenTest, ColourAlphaAndGroupAlphaTweens) {
    auto* tint = obj->AddComponent<Tinted>();
    Tweens::Color(tint, Color{1, 0, 0, 1}, 0.5f).SetEase(Ease::Linear);
    Tweens::GroupAlpha(tint, 0.0f, 0.5f).SetEase(Ease::Linear);
    Seconds(0.2f);
    // White to red takes green from 1 to 0; after 0.2 of 0.5 s it is at 1 - 0.4 = 0.6.
    EXPECT_NEAR(tint->color.g, 0.6f, 1e-4f);
    EXPECT_NEAR(tint->alpha, 0.6f, 1e-4f);
    Seconds(0.3f);
    EXPECT_EQ(tint->color, (Color{1, 0, 0, 1}));
    auto* other = obj->AddComponent<TintedByAccessors>();
    // From() turns the tween round: the given value becomes the start and the present one the end.
    // After one frame of five the alpha is 0.25 + 0.75 * 0.2 = 0.4.
    Tweens::Alpha(other, 0.25f, 0.5f).From().SetEase(Ease::Linear);  // from 0.25 back to 1
    Seconds(0.1f);
    EXPECT_NEAR(other->color().a, 0.25f + 0.75f * 0.2f, 1e-4f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(other->color().a, 1.0f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsStopped) {
    Time::timeScale = 0;
    Tweens::MoveX(obj->transform(), 1, 0.5f).SetEase(Ease::Linear).SetUnscaled();
    auto scaled = Tweens::Scale(obj->transform(), 2.0f, 0.5f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(X(), 1.0f);
    EXPECT_FLOAT_EQ(obj->transform()->localScale().x, 1.0f);
    // With the clock stopped the ordinary tween has not moved, but it is waiting rather than
    // finished.
    EXPECT_TRUE(scaled.IsActive());
    Time::timeScale = 1;
}

// A tween made by a component during the frame shows its start in that frame.
class StartsTween : public Component {
public:
    // Runs inside a frame, unlike the tweens the tests make between frames.
    void OnStarted() override { Tweens::MoveX(transform(), 1, 0.5f).SetEase(Ease::Linear); }
};

TEST_F(TweenTest, TweenMadeInAFrameStartsThere) {
    obj->AddComponent<StartsTween>();
    Application::Step(1);
    // The frame that made the tween does not advance it, so x is still at the start and the full
    // five frames are yet to come.
    EXPECT_FLOAT_EQ(X(), 0.0f);
    Seconds(0.5f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
}

}  // namespace
