/*
 * Checks how a character plays timed animation sequences, combines skins, forwards animation
 * events and lets go of its skeleton. A test subclass opens the protected calls of the base and
 * records the hooks it runs, and the tests compare those records with exact times. Most tests
 * advance the clock in fixed steps of 0.1 s, so a time can be written as a whole number of tenths.
 * Init has to come before a sequence, since it finds the skeleton and subscribes to its events.
 * The last tests cover the helper functions for atlas rectangles, sprites and the UI variant.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/util/Log.h"
#include "presentation/skeletal/SkeletalAnimUtils.h"
#include "presentation/skeletal/SkeletalItemBase.h"

using namespace Engine;
using Engine::Skeletal::SkeletonAnimation;

namespace {

// Built from the source directory set at build time, so the tests do not depend on the folder they
// are started from.
const std::string kRig = std::string(LUMO_SOURCE_DIR) + "/tests/fixtures/skeletal/Rig.skel.json";

// The character under test: records what the base asks of it.
class TestCharacter : public SkeletalItemBase {
public:
    std::vector<std::string> calls;
    std::vector<std::string> sounds;

    // This and the next few methods only make protected members of the base callable from a test.
    void Play(std::vector<AnimationsSetParams> a) { PlayAnimations(std::move(a)); }
    void Loop(const std::string& n) { LoopAnimation(n); }
    void Add(const std::string& n) { AddSkin(n); }
    void Remove(const std::string& n) { RemoveSkin(n); }
    void Idle() { SetIdle(); }
    float Duration(const std::string& n) { return GetAnimationDuration(AnimationsSetParams(n)); }
    const Engine::Skeletal::Skin* skin() const { return _skin.get(); }
    bool randomAnimating() const { return _isRandomAnimating; }

protected:
    void SetInitialAnimation() override { calls.push_back("initial"); }
    void SetRandomAnimation() override {
        // Time in tenths of a second, so a call at 1.1 s is recorded as 11.
        calls.push_back("random at " + std::to_string(std::lround(Time::time() * 10)));
        // The base still does its part after the call is recorded; the override must not change
        // the behaviour under test.
        SkeletalItemBase::SetRandomAnimation();
    }
    void OnPlayAnimations() override { calls.push_back("onPlay"); }
    void HandleSoundEvent(Engine::Skeletal::TrackEntry& entry, const Engine::Skeletal::Event& e) override {
        sounds.push_back(e.name);
        SkeletalItemBase::HandleSoundEvent(entry, e);
    }
};

class SkeletalItemBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetForTests();
        Engine::Skeletal::SkeletonSystem::ResetForTests();
        // Long steps keep the expected times readable. Actions run on frame boundaries, so a
        // duration should be a multiple of 0.1 s for its time to be exact.
        Application::headlessDeltaTime = 0.1;
        data = Engine::Skeletal::SkeletonData::LoadFile(kRig);
        ASSERT_TRUE(data);
        root = GameObject::Create("Character");
        auto* child = GameObject::Create("Skeleton", root->transform());
        // The skeleton sits on a child, not on the character's own object, so Init has to search
        // the children for it.
        skeleton = child->AddComponent<SkeletonAnimation>();
        skeleton->SetSkeletonData(data);
        character = root->AddComponent<TestCharacter>();
    }
    void TearDown() override {
        Engine::Skeletal::SkeletonSystem::ResetForTests();
        Application::ResetForTests();
        // The step length is a global, and tests that run later in the same process count on 60
        // frames a second.
        Application::headlessDeltaTime = 1.0 / 60.0;
    }
    std::string Now() const { return std::to_string(std::lround(Time::time() * 10)); }
    // Rounded, since 0.1 has no exact binary form: cutting off the fraction could lose a frame.
    void Seconds(float s) { Application::Step(static_cast<int>(std::lround(s / 0.1f))); }

    std::shared_ptr<Engine::Skeletal::SkeletonData> data;
    GameObject* root = nullptr;
    SkeletonAnimation* skeleton = nullptr;
    TestCharacter* character = nullptr;
};

// Each action's duration counts from the action before it, not from the start. A runs at 0.5 s and
// B at 0.5 + 1.0 = 1.5 s; Idle lasts 2.0 s, so its completion comes at 20 tenths, and Talk with
// its 0.5 s ends at 25.
TEST_F(SkeletalItemBaseTest, TimedActionsRunInsideTheAnimationThenTheCompletionAction) {
    character->Init(false);
    std::vector<std::string> log;
    std::vector<ActionAfterDuration> actions = {{0.5f, [&] { log.push_back("A at " + Now()); }},
                                                {1.0f, [&] { log.push_back("B at " + Now()); }}};
    character->Play({AnimationsSetParams("Idle", [&] { log.push_back("done at " + Now()); }, actions),
                     AnimationsSetParams("Talk", [&] { log.push_back("talk done at " + Now()); })});
    EXPECT_EQ(skeleton->AnimationState()->GetCurrent(SkeletalAnimUtils::ANIMATION_TRACK)->name(), "Idle");
    Seconds(3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"A at 5", "B at 15", "done at 20", "talk done at 25"}));
    // The hook runs once for the whole sequence, not once per animation.
    EXPECT_EQ(character->calls, (std::vector<std::string>{"initial", "onPlay"}));
}

// The durations add up to 1.5 + 1.0 = 2.5 s, more than the 2.0 s of Idle. Nothing is cut: B still
// runs at 2.5 s, and with no time left to wait the completion follows one frame later, at 26
// tenths.
TEST_F(SkeletalItemBaseTest, ActionsPastTheAnimationLogAndTheSequenceGoesOnNextFrame) {
    ScopedLogCapture capture;
    character->Init(false);
    std::vector<std::string> log;
    std::vector<ActionAfterDuration> actions = {{1.5f, [&] { log.push_back("A at " + Now()); }},
                                                {1.0f, [&] { log.push_back("B at " + Now()); }}};
    character->Play({AnimationsSetParams("Idle", [&] { log.push_back("done at " + Now()); }, actions)});
    Seconds(1.5f);
    // Logged before B is due, and the count at the end shows that it is logged once per animation,
    // not per action.
    EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture->Contains("totalDurations > animationDuration for animation: Idle"));
    Seconds(1.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"A at 15", "B at 25", "done at 26"}));
    EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
}

// The new sequence starts at 1.0 s, after the old A at 0.5 s. The old B would be due at 1.5 s and
// the old completion at 2.0 s, both well inside the three seconds that follow, so their absence
// shows the cancellation.
TEST_F(SkeletalItemBaseTest, ANewSequenceCancelsTheRestOfTheOldOne) {
    character->Init(false);
    std::vector<std::string> log;
    std::vector<ActionAfterDuration> first = {{0.5f, [&] { log.push_back("old A"); }},
                                              {1.0f, [&] { log.push_back("old B"); }}};
    character->Play({AnimationsSetParams("Idle", [&] { log.push_back("old done"); }, first)});
    Seconds(1.0f);
    character->Play({AnimationsSetParams("Talk", [&] { log.push_back("new done"); })});
    Seconds(3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"old A", "new done"}));
    character->Loop("Wave");
    auto entry = skeleton->AnimationState()->GetCurrent(0);
    EXPECT_TRUE(entry->loop);
    EXPECT_EQ(entry->name(), "Wave");
}

// The timer of 1.0 s fires on the frame after it has run out, hence 11 tenths. It fires once and
// then rests until SetIdle starts it again; starting a sequence stops it, so the two seconds at
// the end stay without a second call.
TEST_F(SkeletalItemBaseTest, RandomTimerRunsFromInitUntilASequenceStarts) {
    character->Init(true, 1.0f);
    Seconds(1.5f);
    EXPECT_EQ(character->calls, (std::vector<std::string>{"initial", "random at 11"}));
    EXPECT_FALSE(character->randomAnimating());
    character->Idle();
    EXPECT_TRUE(character->randomAnimating());
    character->Play({AnimationsSetParams("Talk")});
    Seconds(2.0f);
    EXPECT_EQ(character->calls.size(), 3u);  // initial, random, onPlay: no second random
}

TEST_F(SkeletalItemBaseTest, SkinsAreCombinedIntoOneAndRemovedAgain) {
    // The skin given to Init is copied into a combined skin with a name of its own, and later
    // additions and removals change that combination.
    character->Init(false, 1.5f, "default");
    ASSERT_TRUE(character->skin());
    EXPECT_EQ(character->skin()->name(), "DefaultSkin");
    // The counts to follow: 4 from the default skin, 5 with the hat, still 5 with redHead, since
    // its head takes an occupied place, and 4 again without the hat.
    EXPECT_EQ(character->skin()->AttachmentCount(), 4u);
    character->Add("hat");
    character->Add("redHead");
    EXPECT_EQ(character->skin()->AttachmentCount(), 5u);  // redHead's head replaces the default head
    // In the rig redHead draws its head from the region named body, which tells the replaced head
    // from the default one.
    EXPECT_EQ(skeleton->skeleton()->FindSlot("head")->attachment->regionName, "body");
    // Succeeds only if the hat can be found through the skin the skeleton uses now, so the
    // combined skin has really been applied.
    EXPECT_TRUE(skeleton->skeleton()->SetAttachment("hat", "hat"));
    character->Remove("hat");
    EXPECT_EQ(character->skin()->AttachmentCount(), 4u);
    EXPECT_TRUE(character->skin()->bones.empty());
    EXPECT_FALSE(skeleton->skeleton()->FindSlot("hat")->attachment);  // back to the setup pose
    EXPECT_FLOAT_EQ(character->Duration("Idle"), 2.0f);
}

// Both the names and their order count: the events have to arrive in the order in which the
// animation reaches them.
TEST_F(SkeletalItemBaseTest, AnimationEventsBecomeSoundsOfTheirName) {
    character->Init(false);
    character->Play({AnimationsSetParams("Wave")});
    Seconds(1.0f);
    EXPECT_EQ(character->sounds, (std::vector<std::string>{"Pop", "Blob"}));
}

// A subscription belongs to one animation state. After a rebuild Init has to subscribe to the new
// state, and a further Init must not subscribe twice, or the list would hold each sound two times.
TEST_F(SkeletalItemBaseTest, InitAgainAfterTheStateWasRebuiltHearsTheNewStateOnce) {
    character->Init(false);
    // New data rebuilds the animation state (often at the freed one's address).
    skeleton->SetSkeletonData(data);
    character->Init(false);
    character->Init(false);
    character->Play({AnimationsSetParams("Wave")});
    Seconds(1.0f);
    EXPECT_EQ(character->sounds, (std::vector<std::string>{"Pop", "Blob"}));
    // The character is now subscribed to a state that no longer exists, and it is destroyed
    // without another Init.
    skeleton->SetSkeletonData(data);
    Destroy(root);
    Application::Step(1);  // the destruction leaves the rebuilt state alone
}

// Without a skeleton Init logs and stops before the initial animation, so no hook is recorded. The
// second character never sees Init, so its destruction has to cope with members that were never
// filled.
TEST(SkeletalItemBaseLifecycleTest, MissingSkeletonLogsAndDestructionIsSafe) {
    Application::ResetForTests();
    ScopedLogCapture capture;
    auto* go = GameObject::Create("Lonely");
    auto* character = go->AddComponent<TestCharacter>();
    character->Init(true);
    EXPECT_TRUE(capture->Contains("No SkeletalAnimation Was Found In Object Or In Children!"));
    EXPECT_TRUE(character->calls.empty());
    auto* never = GameObject::Create("NeverInitialised")->AddComponent<TestCharacter>();
    (void)never;
    Application::Step(2);
    Application::ResetForTests();  // frees both without a crash
}

TEST(SkeletalItemBaseLifecycleTest, SkeletonDestroyedBeforeTheCharacterIsSafe) {
    Application::ResetForTests();
    ScopedLogCapture capture;
    auto data = Engine::Skeletal::SkeletonData::LoadFile(kRig);
    auto* go = GameObject::Create("Character");
    auto* child = GameObject::Create("Skeleton", go->transform());
    auto* skeleton = child->AddComponent<SkeletonAnimation>();
    skeleton->SetSkeletonData(data);
    auto* character = go->AddComponent<TestCharacter>();
    character->Init(false);
    // A weak handle, so that the test itself does not keep the state alive and hide an owner that
    // should have let go.
    std::weak_ptr<Engine::Skeletal::AnimationState> state = skeleton->AnimationStateHandle();
    ASSERT_FALSE(state.expired());
    Destroy(child);
    // Destruction takes effect during the step, not in the call to Destroy.
    Application::Step(1);
    // The character subscribed to the state but does not keep it alive ...
    EXPECT_TRUE(state.expired());
    Ref<TestCharacter> ref(character);
    // ... and leaving it later touches nothing of the skeleton (a freed state would be
    // unsubscribed here: the sanitizer pass sees that).
    Destroy(go);
    Application::Step(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(capture->Count(LogLevel::Error), 0u);
    Application::ResetForTests();
}

// A rotated region lies in the page with its sides exchanged, so 40 x 100 takes up 100 x 40. The
// atlas counts y from the top and the rectangle from the bottom: 1024 - 20 - 40 = 964 when rotated
// and 1024 - 20 - 100 = 904 when not.
TEST(SkeletalAnimUtilsTest, RotatedRegionRectangleIsSwappedAndFlippedToBottomUp) {
    Engine::Skeletal::AtlasPage page;
    page.width = 1024;
    page.height = 1024;
    Engine::Skeletal::AtlasRegion region;
    region.page = &page;
    region.x = 10;
    region.y = 20;
    region.width = 40;
    region.height = 100;
    region.rotated = true;
    EXPECT_EQ(SkeletalAnimUtils::GetRect(region), (Rect{10, 964, 100, 40}));
    region.rotated = false;
    EXPECT_EQ(SkeletalAnimUtils::GetRect(region), (Rect{10, 904, 40, 100}));
}

TEST(SkeletalAnimUtilsTest, SpritesComeFromTheRegionAndMissingNamesAreLogged) {
    auto data = Engine::Skeletal::SkeletonData::LoadFile(kRig);
    ASSERT_TRUE(data && data->atlas);
    auto sprite = SkeletalAnimUtils::GetSprite(*data->atlas, "head");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect(), (Rect{16, 48, 16, 16}));
    EXPECT_EQ(sprite->pivot(), (Vector2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100);
    EXPECT_EQ(sprite->texture(), SkeletalAnimUtils::GetUsedTexture(*data->atlas->FindRegion("head")));
    ScopedLogCapture capture;
    EXPECT_FALSE(SkeletalAnimUtils::GetSprite(*data->atlas, "tail"));
    EXPECT_TRUE(capture->Contains("No atlasRegion found with name tail"));
    std::shared_ptr<Sprite> out;
    EXPECT_FALSE(SkeletalAnimUtils::TryGetSprite(*data->atlas, "tail", out));
    // Still the one error from GetSprite: TryGetSprite reports a missing name by its result alone,
    // so it suits names that may be absent.
    EXPECT_EQ(capture->Count(LogLevel::Error), 1u);
}

TEST(SkeletalAnimUtilsTest, UiGraphicVariantPlaysTheSameWay) {
    Application::ResetForTests();
    Engine::Skeletal::SkeletonSystem::ResetForTests();
    Application::headlessDeltaTime = 0.1;
    auto data = Engine::Skeletal::SkeletonData::LoadFile(kRig);
    auto* go = GameObject::Create<RectTransform>("Cat");
    auto* graphic = go->AddComponent<Engine::Skeletal::SkeletonGraphic>();
    graphic->SetSkeletonData(data);
    std::vector<std::string> log;
    // Serves only as the component that runs the routine. It gets no Init, since the helpers are
    // handed the graphic directly.
    auto* host = go->AddComponent<TestCharacter>();
    host->StartRoutine(SkeletalAnimUtils::PlayAnimations(
        graphic, {AnimationsSetParams("Talk", [&] { log.push_back("done"); })}));
    EXPECT_FLOAT_EQ(SkeletalAnimUtils::GetAnimationDuration(graphic, "Talk"), 0.5f);
    // Five steps of 0.1 s are exactly the 0.5 s of Talk, so the completion has to come on the last
    // of them.
    Application::Step(5);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    SkeletalAnimUtils::LoopAnimation(graphic, "Idle");
    EXPECT_TRUE(graphic->AnimationState()->GetCurrent(0)->loop);
    Engine::Skeletal::SkeletonSystem::ResetForTests();
    Application::ResetForTests();
    // This test has no fixture to restore the global step length, so it does so itself.
    Application::headlessDeltaTime = 1.0 / 60.0;
}

}  // namespace
