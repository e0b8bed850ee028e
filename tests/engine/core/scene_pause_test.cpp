// A paused scene holds still while the persistent scene runs on: hooks,
// routines in seconds (scaled and real) and at the end of the frame, tweens, keyframe and skeletal
// animation and bodies; it goes on where it stood, without counting the paused time.
#include <gtest/gtest.h>

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

using namespace Engine;

namespace {

// Counts the frame hooks it receives and starts three routines, one for each kind of wait a pause
// has to hold. Its fields are plain values, so a copy of the component serves as a snapshot to
// compare with later.
class Counter : public Component {
public:
    ENGINE_CLONEABLE(Counter)
    int frames = 0, lateFrames = 0, steps = 0, endsOfFrame = 0;
    bool started = false, timerDone = false, realtimeDone = false;
    void OnStarted() override {
        started = true;
        StartRoutine(Timer());
        StartRoutine(RealtimeTimer());
        StartRoutine(EveryEndOfFrame());
    }
    void OnFrame() override { ++frames; }
    void OnLateFrame() override { ++lateFrames; }
    void OnPhysicsStep() override { ++steps; }

private:
    Routine Timer() {
        co_await Wait::Seconds(1);
        timerDone = true;
    }
    Routine RealtimeTimer() {
        co_await Wait::SecondsRealtime(1);
        realtimeDone = true;
    }
    // Never finishes: each pass counts one end of frame, so the count should rise in step with the
    // frames that ran.
    Routine EveryEndOfFrame() {
        for (;;) {
            co_await Wait::EndOfFrame();
            ++endsOfFrame;
        }
    }
};

// Moves 1 unit a second for 4 s, so the clip is still under way throughout the test, and movement
// during the 2 s pause would show.
const char* kSlide = R"({ "name": "Slide",
  "curves": [ { "property": "position", "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 4, "value": [4, 0, 0] } ] } ] })";

class ScenePause : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Application::headlessDeltaTime = 0.02;  // one physics step a frame
        // The function builds the scene's objects when the scene is loaded, not here.
        SceneList::Register(0, "Game", [](Scene& s) {
            s.CreateGameObject("Counted")->AddComponent<Counter>();
            s.CreateGameObject("Mover");
            auto* animated = s.CreateGameObject("Animated");
            auto* anim = animated->AddComponent<Animation>();
            anim->AddClip(AnimationClip::FromJson(kSlide, "slide", "x"));
            anim->playAutomatically = true;
            auto* character = s.CreateGameObject("Character")->AddComponent<Skeletal::SkeletonAnimation>();
            // The skeleton data comes first, since the Wave animation set below is looked up in
            // it.
            character->SetSkeletonData(Skeletal::SkeletonData::LoadFile(std::string(LUMO_SOURCE_DIR) +
                                                                        "/tests/fixtures/skeletal/Rig.skel.json"));
            // Looped, so the track keeps running and its time can be compared before and after the
            // pause.
            character->AnimationState()->SetAnimation(0, "Wave", true);
            // Nothing lies below it, so the body falls freely and its speed depends only on
            // gravity and the time simulated.
            auto* falling = s.CreateGameObject("Falling");
            falling->AddComponent<BoxCollider2D>();
            falling->AddComponent<Rigidbody2D>();
        });
        SceneList::Register(1, "Other", [](Scene& s) { s.CreateGameObject("Counted")->AddComponent<Counter>(); });
    }
    void TearDown() override {
        Reset();
        Application::headlessDeltaTime = 1.0 / 60.0;
    }
    // Runs before and after each test. Clearing the scene list lets SetUp register numbers 0 and 1
    // afresh.
    static void Reset() {
        TestReset::All();
        SceneList::Clear();
    }
    // Adding 0.5 rounds to the nearest step, because a quotient such as 0.48 / 0.02 can come out
    // just under 24 and would be cut to 23.
    static void Seconds(double s) { Application::Step(static_cast<int>(s / 0.02 + 0.5)); }
    // Looks at root objects only and returns the first match, or null when the scene has none.
    static Counter* CounterIn(Scene scene) {
        for (GameObject* root : scene.GetRootGameObjects())
            if (auto* c = root->GetComponent<Counter>()) return c;
        return nullptr;
    }
    static GameObject* Named(const char* name) { return GameObject::Find(name); }
};

TEST_F(ScenePause, PausedSceneHoldsAndGoesOnWithoutThePausedTime) {
    SceneManager::LoadScene("Game");
    Application::Step(2);  // built, then started
    Physics2D::Install();
    Scene game = SceneManager::GetActiveScene();
    GameObject* outside = GameObject::Create("Outside");
    // Moves the object to the persistent scene, where it serves as the control: it has the same
    // counter and tween but must not be paused.
    DontDestroyOnLoad(outside);
    auto* presentation = outside->AddComponent<Counter>();
    Counter* counted = CounterIn(game);
    ASSERT_TRUE(counted && counted->started);
    // Linear at 10 units a second, so the position shows directly how much time the tween has
    // counted: about 4 after 0.4 s.
    Tweens::MoveX(Named("Mover")->transform(), 10, 1).SetEase(Ease::Linear);
    Tweens::MoveX(outside->transform(), 10, 1).SetEase(Ease::Linear);
    Seconds(0.4);

    // A copy, not a reference, because counted itself goes on changing.
    const Counter before = *counted;
    const float moverX = Named("Mover")->transform()->position().x;
    const float animatedX = Named("Animated")->transform()->position().x;
    auto* character = Named("Character")->GetComponent<Skeletal::SkeletonAnimation>();
    const float waved = character->AnimationState()->GetCurrent(0)->trackTime;
    // Makes sure the animation was really running, since a track that never started would also
    // pass as held. The fall speed below is checked for the same reason.
    ASSERT_GT(waved, 0.3f);
    auto* body = Named("Falling")->GetComponent<Rigidbody2D>();
    const float fallenY = body->position().y, fallSpeed = body->velocity().y;
    ASSERT_LT(fallSpeed, -1.0f);
    SceneManager::SetScenePaused(game, true);
    EXPECT_TRUE(SceneManager::IsScenePaused(game));
    EXPECT_TRUE(SceneManager::IsPaused(counted->gameObject()));
    EXPECT_FALSE(SceneManager::IsPaused(outside));
    auto* late = Named("Mover")->AddComponent<Counter>();  // joins while paused
    Seconds(2);

    // The pause lasted 100 steps, so even one hook that slipped through would change these counts.
    EXPECT_EQ(counted->frames, before.frames);
    EXPECT_EQ(counted->lateFrames, before.lateFrames);
    EXPECT_EQ(counted->steps, before.steps);
    EXPECT_EQ(counted->endsOfFrame, before.endsOfFrame);
    EXPECT_FALSE(counted->timerDone);
    EXPECT_FALSE(counted->realtimeDone);
    // A component added during the pause waits for its OnStarted until the scene runs again.
    EXPECT_FALSE(late->started);
    // Exact equality on floats is intended here and below: a held value must not be touched at
    // all, not even by a tiny step.
    EXPECT_EQ(Named("Mover")->transform()->position().x, moverX);
    EXPECT_EQ(Named("Animated")->transform()->position().x, animatedX);
    EXPECT_EQ(character->AnimationState()->GetCurrent(0)->trackTime, waved);
    EXPECT_EQ(body->position().y, fallenY);
    // Outside the game everything ran.
    EXPECT_GT(presentation->frames, 90);
    // 100 steps passed; the bound of 90 only asks that the counter kept running.
    EXPECT_GT(presentation->endsOfFrame, 90);
    // Both one-second waits were due 0.4 s before the pause plus 2 s during it, well past their
    // end.
    EXPECT_TRUE(presentation->timerDone && presentation->realtimeDone);
    EXPECT_FLOAT_EQ(outside->transform()->position().x, 10);

    SceneManager::SetScenePaused(game, false);
    Application::Step(1);
    EXPECT_TRUE(late->started);
    // Exactly one more, so the frames missed during the pause are not made up in a burst.
    EXPECT_EQ(counted->frames, before.frames + 1);
    EXPECT_EQ(counted->endsOfFrame, before.endsOfFrame + 1);
    // The body falls on with the speed it had.
    EXPECT_NEAR(body->velocity().y, fallSpeed - 9.81f * 0.02f, 0.01f);
    // The track advances by one 0.02 s step; counting the paused time would add 2 s more.
    EXPECT_NEAR(character->AnimationState()->GetCurrent(0)->trackTime, waved + 0.02f, 1e-4f);
    EXPECT_GT(Named("Mover")->transform()->position().x, moverX);
    // One step moves the tween about 0.2 units. Had the pause counted, it would have jumped
    // straight to its end at 10.
    EXPECT_LT(Named("Mover")->transform()->position().x, moverX + 0.5f);
    // About 0.4 s of the timers' second had passed before the pause.
    Seconds(0.48);
    // Scene time is now about 0.4 + 0.02 + 0.48 = 0.9 s, so neither timer is due. The next 0.2 s
    // takes it to 1.1 s and past both, and past the end of the one-second tween.
    EXPECT_FALSE(counted->timerDone);
    EXPECT_FALSE(counted->realtimeDone);
    Seconds(0.2);
    EXPECT_TRUE(counted->timerDone);
    EXPECT_TRUE(counted->realtimeDone);
    EXPECT_FLOAT_EQ(Named("Mover")->transform()->position().x, 10);
}

TEST_F(ScenePause, UnloadingAPausedSceneEndsItsPause) {
    SceneManager::LoadScene("Game");
    Application::Step(2);
    // The handle is kept on purpose, to ask about the scene again after it has been unloaded.
    Scene game = SceneManager::GetActiveScene();
    SceneManager::SetScenePaused(game, true);
    SceneManager::LoadScene("Other");
    // Leaves enough steps for the new scene to replace the old one, start its objects and run a
    // frame.
    Application::Step(3);
    // A handle to an unloaded scene must answer false and not keep reporting the old pause.
    EXPECT_FALSE(SceneManager::IsScenePaused(game));
    Counter* other = CounterIn(SceneManager::GetActiveScene());
    ASSERT_NE(other, nullptr);
    // The pause must not pass to the scene that took the old one's place: its counter starts and
    // receives frames as usual.
    EXPECT_TRUE(other->started);
    EXPECT_GE(other->frames, 1);
    EXPECT_FALSE(SceneManager::IsPaused(other->gameObject()));
}

}  // namespace
