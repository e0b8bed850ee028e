/*
 * Checks skeletal animation from the file up: parsing skeleton and atlas JSON, posing a skeleton,
 * playing animations on tracks, and running the whole as a component inside the headless
 * application. Most tests share the parsed data of one small rig and build their own Skeleton or
 * AnimationState on it, so poses and playback stay separate. Pose tests apply a timeline at a
 * given time and read the bones, slots or quads. Playback tests advance an AnimationState in fixed
 * steps and compare the order in which its events were raised. The last tests load the shipped
 * mascot and feed the readers values of the wrong kind, which must come back as a null result and
 * a logged message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/resources/Resources.h"
#include "engine/skeletal/AnimationState.h"
#include "engine/skeletal/Skeleton.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/util/Log.h"

using namespace Engine;
using namespace Engine::Skeletal;

namespace {

const std::string kRig = std::string(LUMO_SOURCE_DIR) + "/tests/fixtures/skeletal/Rig.skel.json";

// The function-local static loads the file on the first call and hands the same object to every
// later caller. A test that changed this data would change it for the tests after it, so they
// change only a Skeleton or a copied Skin. A null result would be kept as well.
std::shared_ptr<SkeletonData> LoadRig() {
    static std::shared_ptr<SkeletonData> rig = SkeletonData::LoadFile(kRig);
    return rig;
}

TEST(SkeletonDataTest, LoadsBonesSlotsSkinsAnimationsAndAtlas) {
    auto data = LoadRig();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "Rig");
    // The size checks are ASSERTs because the lines after them index into the vectors; a shorter
    // list has to end the test here.
    ASSERT_EQ(data->bones.size(), 4u);
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(data->bones[3].rotation, 90);
    ASSERT_EQ(data->slots.size(), 5u);
    EXPECT_EQ(data->slots[1].name, "arm");  // draw order kept
    ASSERT_TRUE(data->defaultSkin);
    EXPECT_EQ(data->defaultSkin->AttachmentCount(), 4u);
    ASSERT_TRUE(data->atlas);
    // Attachments are looked up by slot index and name: 1 is the arm slot checked above.
    auto arm = data->defaultSkin->GetAttachment(1, "arm");
    ASSERT_TRUE(arm && arm->region);
    EXPECT_TRUE(arm->region->rotated);
    ASSERT_TRUE(data->FindAnimation("Idle"));
    EXPECT_FLOAT_EQ(data->FindAnimation("Idle")->duration, 2.0f);
    EXPECT_FLOAT_EQ(data->FindAnimation("Talk")->duration, 0.5f);
    EXPECT_EQ(data->FindSkin("hat")->bones, std::vector<std::string>{"head"});
}

// Each text breaks one rule and must give a null skeleton plus a message with both the cause and
// the file name passed in. In the third text bone a names b as its parent, and b does exist, but
// later in the list: parents have to come before their children.
TEST(SkeletonDataTest, BadFilesAreRefusedWithAnErrorNamingTheProblem) {
    struct Case {
        const char* text;
        const char* logPart;
    };
    const std::vector<Case> cases = {
        {"not json", "not a JSON object"},
        {R"({"bones": []})", "no bones"},
        {R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "root"}]})",
         "bone a has an unknown or later parent"},
        {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "nope"}]})", "slot s is on an unknown bone"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a message logged for an earlier text cannot satisfy
        // the check for this one.
        ScopedLogCapture log;
        EXPECT_FALSE(SkeletonData::FromJson(c.text, nullptr, "bad.skel.json")) << c.text;
        EXPECT_TRUE(log->ContainsSubstring(c.logPart)) << c.text;
        EXPECT_TRUE(log->ContainsSubstring("bad.skel.json"));
    }
}

TEST(SkeletonDataTest, BadKeysAreSkippedAndTheRestLoads) {
    ScopedLogCapture log;
    // Three faults in one animation: a rotate key at 0.5 after one at 1, a curve name nobody
    // knows, and a timeline for a bone that does not exist. Each costs at most its own part, in
    // contrast to the faults above that refuse the whole file.
    auto data = SkeletonData::FromJson(R"({"bones": [{"name": "root"}],
        "animations": {"A": {"bones": {"root": {"rotate": [{"time": 1, "angle": 5}, {"time": 0.5, "angle": 9}],
                                                "translate": [{"time": 0, "x": 1, "curve": "wobbly"}]},
                                       "ghost": {"rotate": []}}}}})",
                                       nullptr, "keys.skel.json");
    ASSERT_TRUE(data);
    auto a = data->FindAnimation("A");
    ASSERT_TRUE(a);
    // The rotate and translate timelines of root remain; the one for ghost is dropped.
    EXPECT_EQ(a->boneTimelines.size(), 2u);
    EXPECT_EQ(a->boneTimelines[0].curve.keys.size(), 1u);
    // With no duration in the text, 1.0 also shows that the key at time 1 was the one kept.
    EXPECT_FLOAT_EQ(a->duration, 1.0f);  // from the last key
    EXPECT_TRUE(log->ContainsSubstring("key times go back"));
    EXPECT_TRUE(log->ContainsSubstring("unknown curve"));
    EXPECT_TRUE(log->ContainsSubstring("unknown bone ghost"));
}

TEST(AtlasTest, RotatedRegionsSwapTheirPageRectangleAndTurnTheirUvs) {
    auto data = LoadRig();
    const AtlasRegion* arm = data->atlas->FindRegion("arm");
    ASSERT_TRUE(arm);
    Rect r = arm->PageRect();
    // Page rectangles count y from the bottom of the page, while the region's top offset of 0
    // counts from the top: on a page 64 high, a strip 8 high starts at 64 - 0 - 8 = 56. The 16 by
    // 8 size is the drawn image's 8 by 16 with its sides swapped.
    EXPECT_EQ(r, (Rect{32, 64 - 0 - 8, 16, 8}));
    Vector2 uv[4];
    arm->Uvs(uv);
    // The drawn image's bottom-left sits at the page rect's top-left.
    EXPECT_FLOAT_EQ(uv[0].x, 32 / 64.0f);
    EXPECT_FLOAT_EQ(uv[0].y, 1.0f);
    // Corner 2 is diagonally opposite corner 0, so it lands at the bottom right of the page
    // rectangle: x = 32 + 16 = 48 and y = 56.
    EXPECT_FLOAT_EQ(uv[2].x, 48 / 64.0f);
    EXPECT_FLOAT_EQ(uv[2].y, 56 / 64.0f);
}

TEST(AtlasTest, MissingPageImageIsAnError) {
    ScopedLogCapture log;
    EXPECT_FALSE(Atlas::FromJson(R"({"pages": [{"image": "nothere.png"}], "regions": []})", "/tmp", "x.atlas.json"));
    EXPECT_TRUE(log->ContainsSubstring("page image missing"));
    // A path that leads out of the atlas's folder gives no atlas either; only the null result is
    // checked here.
    EXPECT_FALSE(Atlas::FromJson(R"({"pages": [{"image": "../escape.png"}]})", "/tmp", "x.atlas.json"));
}

TEST(SkeletonTest, WorldTransformsChainThroughParents) {
    Skeleton sk(LoadRig());
    sk.UpdateWorldTransform();
    // The bone pointers are taken once and read again after the second update, so they have to
    // stay valid while the skeleton is posed.
    Bone* arm = sk.FindBone("arm");
    Bone* head = sk.FindBone("head");
    EXPECT_NEAR(head->worldY, 150, 1e-4f);
    EXPECT_NEAR(arm->worldX, 20, 1e-4f);
    // The arm is turned 90 degrees: its local +x points up.
    Vector2 tip = arm->LocalToWorld({10, 0});
    EXPECT_NEAR(tip.x, 20, 1e-4f);
    EXPECT_NEAR(tip.y, 110, 1e-4f);
    // The body sits at (0, 100) and the head 50 above it. Turning the body by 90 degrees swings
    // that offset from (0, 50) to (-50, 0), which puts the head at (-50, 100). The head's own
    // rotation is untouched, so its world rotation is the body's 90.
    sk.FindBone("body")->rotation = 90;
    // Setting a bone's local rotation does not move its children by itself; world values are read
    // only after this call.
    sk.UpdateWorldTransform();
    EXPECT_NEAR(head->worldX, -50, 1e-4f);
    EXPECT_NEAR(head->worldY, 100, 1e-4f);
    EXPECT_NEAR(head->WorldRotation(), 90, 1e-3f);
}

TEST(SkeletonTest, SkinsCombineFallBackToDefaultAndComeApart) {
    auto data = LoadRig();
    Skeleton sk(data);
    EXPECT_FALSE(sk.SetAttachment("hat", "hat"));  // not in the default skin
    Skin combined("DefaultSkin");
    combined.AddSkin(*data->FindSkin("hat"));
    // The order of adding matters when two skins fill the same slot and name, and the skin as a
    // whole goes before the default one: here redHead's head replaces the default's.
    combined.AddSkin(*data->FindSkin("redHead"));
    // The skeleton gets a copy of the combined skin, so the RemoveSkin calls further down do not
    // alter what it is wearing until a new copy is set.
    sk.SetSkin(std::make_shared<Skin>(combined));
    EXPECT_TRUE(sk.SetAttachment("hat", "hat"));
    // Resetting the slots looks up their setup attachments again, now through the new skin first
    // and the default skin second.
    sk.SetSlotsToSetupPose();
    EXPECT_EQ(sk.FindSlot("head")->attachment->regionName, "body");  // redHead wins over default
    EXPECT_EQ(sk.FindSlot("body")->attachment->regionName, "body");  // from default

    // Taking redHead out leaves the hat's single attachment and the bone it lists; taking out the
    // hat as well must leave both lists empty.
    combined.RemoveSkin(*data->FindSkin("redHead"));
    EXPECT_EQ(combined.AttachmentCount(), 1u);
    EXPECT_EQ(combined.bones, std::vector<std::string>{"head"});
    combined.RemoveSkin(*data->FindSkin("hat"));
    EXPECT_EQ(combined.AttachmentCount(), 0u);
    EXPECT_TRUE(combined.bones.empty());
    sk.SetSkin(std::make_shared<Skin>(combined));
    sk.SetSlotsToSetupPose();
    // With an empty skin set, the same lookup falls through to the default skin, whose head uses
    // the region "head".
    EXPECT_EQ(sk.FindSlot("head")->attachment->regionName, "head");
    EXPECT_FALSE(sk.SetSkin("nope"));
}

// Keys hold offsets from the setup pose, not absolute values: the arm's setup rotation is 90, and
// the key at 0.5 adds 45 to give 135. Applying an animation again must not add up, which the
// repeated Apply at 0.5 covers for the body's position.
TEST(SkeletonTest, TimelinesPoseRelativeToSetupWithTheirCurves) {
    auto data = LoadRig();
    Skeleton sk(data);
    auto wave = data->FindAnimation("Wave");
    wave->Apply(sk, 0.49f);
    EXPECT_FLOAT_EQ(sk.FindBone("arm")->rotation, 90);  // stepped holds the first key
    wave->Apply(sk, 0.5f);
    EXPECT_FLOAT_EQ(sk.FindBone("arm")->rotation, 135);
    wave->Apply(sk, 0.5f);
    Bone* body = sk.FindBone("body");
    EXPECT_FLOAT_EQ(body->scaleX, 1.5f);  // linear
    EXPECT_FLOAT_EQ(body->scaleY, 0.75f);
    // The body moves by (10, 20) from its setup position (0, 100), and both axes share one curve.
    // The progress is recovered from x and then has to explain y: if x were 8, eased would be 0.8
    // and y 116. The bounds only ask that it be well ahead of the linear 0.5.
    float eased = (body->x) / 10;  // bezier: fast start, slow end
    EXPECT_GT(eased, 0.6f);
    EXPECT_LT(eased, 0.95f);
    EXPECT_NEAR(body->y, 100 + 20 * eased, 1e-3f);

    auto talk = data->FindAnimation("Talk");
    talk->Apply(sk, 0.1f);
    EXPECT_TRUE(sk.FindSlot("mouth")->attachment);
    EXPECT_NEAR(sk.FindSlot("head")->color.a, 0.8f, 1e-4f);
    // At 0.3 a key has taken the mouth's attachment away again, so an attachment timeline can
    // empty a slot as well as fill it.
    talk->Apply(sk, 0.3f);
    EXPECT_FALSE(sk.FindSlot("mouth")->attachment);
}

TEST(SkeletonTest, QuadsFollowDrawOrderAndTheRotatedRegion) {
    Skeleton sk(LoadRig());
    std::vector<SkeletonQuad> quads;
    // No UpdateWorldTransform comes first: a new skeleton already gives quads in its setup pose.
    // Slots without an attachment add no quad.
    sk.BuildQuads(quads);
    ASSERT_EQ(quads.size(), 3u);  // body, arm, head (mouth and hat are empty)
    EXPECT_EQ(quads[0].slot->data->name, "body");
    EXPECT_EQ(quads[1].slot->data->name, "arm");
    // Arm: 10 wide, 40 tall, pivot at its bottom, on a bone turned 90 degrees.
    // Local +x points up and local +y to the left.
    EXPECT_NEAR(quads[1].positions[0].x, 20, 1e-3f);
    // The arm's bone is at (20, 100), and its 90 degree turn takes a local (x, y) to (20 - y, 100
    // + x). Corner 0 is local (-5, 0), giving (20, 95); corner 2 is (5, 40), giving (-20, 105).
    EXPECT_NEAR(quads[1].positions[0].y, 95, 1e-3f);
    EXPECT_NEAR(quads[1].positions[2].x, -20, 1e-3f);
    EXPECT_NEAR(quads[1].positions[2].y, 105, 1e-3f);
}

// --- animation state ---

struct Recorder {
    std::vector<std::string> lines;
    // Subscribes to the state-wide events and writes each as one line of text, so a test can
    // compare a whole sequence at once. The callbacks keep a pointer to this recorder, which
    // therefore must not move while the state can still raise events. Attach before SetAnimation,
    // since that call raises "start" itself.
    void Attach(AnimationState& s) {
        s.Start.Add([this](TrackEntry& e) { lines.push_back("start " + e.name()); });
        s.Complete.Add([this](TrackEntry& e) { lines.push_back("complete " + e.name()); });
        s.End.Add([this](TrackEntry& e) { lines.push_back("end " + e.name()); });
        s.EventFired.Add([this](TrackEntry& e, const Skeletal::Event& ev) { lines.push_back("event " + ev.name); });
    }
};

void Advance(AnimationState& s, float seconds, float step = 0.1f) {
    // Rounded rather than cut off: a quotient such as 0.3 / 0.1 can come out just below 3 in
    // floats, and truncation would lose a step.
    int n = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < n; ++i) s.Update(step);
}

// Talk lasts 0.5 s and Wave 1 s. Wave, with no delay, follows at 0.5 and completes at 1.5; Idle's
// delay of 0.5 moves its start to 2.0, and it completes at 4.0.
TEST(AnimationStateTest, QueuedEntriesStartWhenThePreviousEndsAndEachCompletes) {
    AnimationState state(LoadRig());
    Recorder rec;
    rec.Attach(state);
    state.SetAnimation(0, "Talk", false);
    auto wave = state.AddAnimation(0, "Wave", false, 0);
    auto idle = state.AddAnimation(0, "Idle", false, 0.5f);
    int waveCompletes = 0;
    // Entries have their own events beside the state-wide ones; Wave must complete once, even
    // though it stays current for another half second.
    wave->Complete.Add([&](TrackEntry&) { ++waveCompletes; });
    Advance(state, 0.5f);
    EXPECT_EQ(state.GetCurrent(0), wave);
    EXPECT_NEAR(wave->trackTime, 0.0f, 1e-4f);
    Advance(state, 1.0f);
    EXPECT_EQ(waveCompletes, 1);
    EXPECT_EQ(state.GetCurrent(0), wave);  // waits 0.5 s after Wave ends
    Advance(state, 0.5f);
    EXPECT_EQ(state.GetCurrent(0), idle);
    Advance(state, 2.0f);
    // The old entry ends before the new one starts. There is no "end Idle", because nothing
    // replaces the last entry.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start Talk", "complete Talk", "end Talk", "start Wave", "event Pop",
                                                   "event Blob", "complete Wave", "end Wave", "start Idle",
                                                   "event Blob", "complete Idle"}));
    EXPECT_EQ(state.GetCurrent(0), idle);  // holds the last pose
}

TEST(AnimationStateTest, LoopingEntriesCompleteAndFireEventsEveryCycle) {
    AnimationState state(LoadRig());
    Recorder rec;
    rec.Attach(state);
    state.SetAnimation(0, "Wave", true);
    // Wave is 1 s long, so this stops in the middle of the third cycle, away from any event time
    // where float rounding could change a count.
    Advance(state, 2.5f);
    int pops = 0, blobs = 0, completes = 0;
    for (auto& l : rec.lines) {
        pops += l == "event Pop";
        blobs += l == "event Blob";
        completes += l == "complete Wave";
    }
    EXPECT_EQ(pops, 3);   // at 0, 1 and 2
    EXPECT_EQ(blobs, 2);  // at 0.9 and 1.9
    EXPECT_EQ(completes, 2);
}

TEST(AnimationStateTest, BigStepsStillRaiseEveryEventInOrder) {
    AnimationState state(LoadRig());
    Recorder rec;
    rec.Attach(state);
    state.SetAnimation(0, "Wave", true);
    // A single step over two full cycles lands exactly on the start of the third. The Pop at time
    // 0 of that cycle is already due and follows the second "complete".
    state.Update(2.0f);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start Wave", "event Pop", "event Blob", "complete Wave", "event Pop",
                                                   "event Blob", "complete Wave", "event Pop"}));
}

TEST(AnimationStateTest, SetReplacesTheQueueAndTimeScalesMultiply) {
    AnimationState state(LoadRig());
    Recorder rec;
    rec.Attach(state);
    state.SetAnimation(0, "Idle", false);
    state.AddAnimation(0, "Wave", false, 0);
    Advance(state, 0.2f);
    auto talk = state.SetAnimation(0, "Talk", false);
    // Wave was queued but never started, so dropping it raises nothing at all.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"start Idle", "end Idle", "start Talk"}));
    state.timeScale = 2;
    talk->timeScale = 0.5f;
    // The scales multiply to 2 * 0.5 = 1, so 0.3 s of updates moves the track by 0.3.
    Advance(state, 0.3f);
    EXPECT_NEAR(talk->trackTime, 0.3f, 1e-4f);
    // An unknown name returns null and leaves the running entry in place.
    EXPECT_FALSE(state.SetAnimation(0, "Missing", false));
    EXPECT_EQ(state.GetCurrent(0), talk);
}

TEST(AnimationStateTest, DelayOnAnEmptyTrackPostponesTheStart) {
    AnimationState state(LoadRig());
    Recorder rec;
    rec.Attach(state);
    auto e = state.AddAnimation(1, "Talk", false, 0.3f);
    Advance(state, 0.2f);
    EXPECT_TRUE(rec.lines.empty());
    Advance(state, 0.2f);
    EXPECT_EQ(rec.lines, std::vector<std::string>{"start Talk"});
    // The delay runs out inside a step, and the excess goes to the entry: 0.4 - 0.3 = 0.1.
    EXPECT_NEAR(e->trackTime, 0.1f, 1e-4f);
}

TEST(AnimationStateTest, CallbacksMayReplaceTheAnimationTheyAreCalledFor) {
    AnimationState state(LoadRig());
    int restarts = 0;
    state.Complete.Add([&](TrackEntry& e) {
        if (e.name() == "Talk" && restarts < 3) {
            ++restarts;
            // This replaces the entry whose Complete is still being raised, so the state has to
            // cope with its track changing under the callback. The limit of 3 gives four plays of
            // 0.5 s, which end after 2 s, well inside the 3 s advanced below.
            state.SetAnimation(0, "Talk", false);
        }
    });
    state.SetAnimation(0, "Talk", false);
    Advance(state, 3.0f);
    EXPECT_EQ(restarts, 3);
}

// --- components ---

class SkeletonComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestReset::All();
        // The frame length is a static shared with other tests, so TearDown puts 1/60 back. At
        // 0.1, Step(5) is half a second.
        Application::headlessDeltaTime = 0.1;
    }
    void TearDown() override {
        TestReset::All();
        Application::headlessDeltaTime = 1.0 / 60.0;
    }
};

TEST_F(SkeletonComponentTest, WorldComponentLoadsFromResourcesAndAnimatesWithTheFrameClock) {
    Resources::SetRoot(std::string(LUMO_SOURCE_DIR) + "/tests/fixtures");
    auto* go = GameObject::Create("Rig");
    // Kept inactive while the component is added and its fields are filled in; activating it then
    // loads the data with the path already set.
    go->SetActive(false);
    auto* sa = go->AddComponent<SkeletonAnimation>();
    sa->instance().skeletonDataPath = "skeletal/Rig";
    sa->instance().initialAnimation = "Idle";
    sa->instance().loop = true;
    go->SetActive(true);
    ASSERT_TRUE(sa->valid());
    Application::Step(5);
    EXPECT_NEAR(sa->AnimationState()->GetCurrent(0)->trackTime, 0.5f, 1e-4f);
    EXPECT_NEAR(sa->skeleton()->FindBone("head")->rotation, 5, 1e-3f);
    // Five more frames at double speed add 1.0 to the 0.5 already played.
    sa->timeScale() = 2;
    Application::Step(5);
    EXPECT_NEAR(sa->AnimationState()->GetCurrent(0)->trackTime, 1.5f, 1e-4f);
    go->transform()->SetPosition({1, 2, 0});
    // The expected point shows a scale of 0.01 world units per skeleton unit: (100, 50) becomes
    // (1, 0.5), and the object's position (1, 2) is added.
    Vector2 w = sa->SkeletonToWorld({100, 50});
    EXPECT_NEAR(w.x, 2, 1e-5f);
    EXPECT_NEAR(w.y, 2.5f, 1e-5f);
    go->SetActive(false);  // inactive characters do not advance
    Application::Step(5);
    EXPECT_NEAR(sa->AnimationState()->GetCurrent(0)->trackTime, 1.5f, 1e-4f);
    Resources::SetRoot("");
}

TEST_F(SkeletonComponentTest, MissingDataIsLoggedAndLeavesAnInvalidComponent) {
    ScopedLogCapture log;
    auto* go = GameObject::Create("Nothing");
    go->SetActive(false);
    auto* sa = go->AddComponent<SkeletonAnimation>();
    sa->instance().skeletonDataPath = "skeletal/Missing";
    go->SetActive(true);
    EXPECT_FALSE(sa->valid());
    EXPECT_TRUE(log->ContainsSubstring("Skeleton data not found: skeletal/Missing"));
    // Nothing is checked afterwards: the point is that frames run through with the invalid
    // component in the scene.
    Application::Step(2);
}

}  // namespace

namespace {

// The mascot the assets ship: every drawn attachment finds its region and each
// animation moves what is drawn.
TEST(MascotAssetTest, EveryAnimationOfTheBunnyMovesItsQuads) {
    auto data = SkeletonData::LoadFile(std::string(LUMO_ASSETS_DIR) + "/Mascot/Bunny.skel.json");
    ASSERT_TRUE(data);
    ASSERT_TRUE(data->atlas);
    for (const auto& skin : data->skins)
        for (const auto& e : skin->Attachments()) EXPECT_TRUE(e.attachment->region) << e.name;
    for (const char* name : {"Idle", "Wave_Splash", "Talk1", "Talk2", "Talk3"}) {
        auto anim = data->FindAnimation(name);
        ASSERT_TRUE(anim) << name;
        // A new skeleton per animation, so that no pose carries over from the one before.
        Skeleton sk(data);
        // The order counts: the bones go back to setup so that those without keys do not keep an
        // earlier pose, then the keys are applied, and the world transforms are refreshed before
        // the quads are built from them.
        auto quadsAt = [&](float t) {
            sk.SetBonesToSetupPose();
            anim->Apply(sk, t);
            sk.UpdateWorldTransform();
            std::vector<SkeletonQuad> q;
            sk.BuildQuads(q);
            return q;
        };
        auto a = quadsAt(0);
        // A point away from the start, middle and end, where a repeating motion may look the same
        // as at time 0.
        auto b = quadsAt(anim->duration * 0.37f);
        ASSERT_FALSE(a.empty()) << name;
        float moved = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (int k = 0; k < 4; ++k) moved = std::max(moved, Vector2::Distance(a[i].positions[k], b[i].positions[k]));
        // A quad that appears or vanishes counts like one unit of movement, but on its own it is
        // not enough: 12 against 13 quads with no movement gives exactly 1.0, and the check wants
        // more. The sizes become floats before the subtraction because unsigned values would wrap
        // when b has more quads.
        EXPECT_GT(moved + std::fabs(static_cast<float>(a.size()) - static_cast<float>(b.size())), 1.0f) << name;
    }
}

}  // namespace

// Values of the wrong kind refuse the record with an error; no exception leaves a reader.
TEST(SkeletonDataTest, WrongKindsOfValuesAreRefusedNotThrown) {
    // The fixture folder holds the page image named in most of the texts, so it is the bad value
    // that refuses them and not a missing file.
    const std::string folder = std::string(LUMO_SOURCE_DIR) + "/tests/fixtures/skeletal";
    const char* atlases[] = {
        R"({"pages": [{"image": "Rig.png", "width": "64", "height": 64}], "regions": []})",
        R"({"pages": [{"image": "Rig.png"}], "regions": [{"name": "body", "x": "left", "width": 4, "height": 4}]})",
        R"({"pages": [{"image": 7}]})",
        // Found by fuzzing: a number far beyond int's range where a pixel count belongs.
        R"({"pages": [{"image": "Rig.png", "width": 64, "height": 6.4e69}], "regions": []})",
        R"({"pages": [{"image": "Rig.png"}], "regions": [{"name": "body", "x": 1e300, "width": 4, "height": 4}]})",
    };
    for (const char* text : atlases) {
        ScopedLogCapture log;
        std::shared_ptr<Skeletal::Atlas> atlas;
        EXPECT_NO_THROW(atlas = Skeletal::Atlas::FromJson(text, folder, "bad.atlas.json")) << text;
        EXPECT_FALSE(atlas) << text;
        EXPECT_TRUE(log->ContainsSubstring("Atlas bad.atlas.json: bad record, refused")) << text;
    }
    ScopedLogCapture log;
    std::shared_ptr<SkeletonData> data;
    EXPECT_NO_THROW(data = SkeletonData::FromJson(R"({"skeleton": {"name": 5}, "bones": [{"name": "root"}]})", nullptr,
                                                  "bad.skel.json"));
    EXPECT_FALSE(data);
    EXPECT_TRUE(log->ContainsSubstring("Skeleton bad.skel.json: bad record, refused"));
    // Emptied so that the check below sees only what the next file logs.
    log->Clear();
    // 1e300 is valid JSON but far beyond the largest float, about 3.4e38.
    EXPECT_FALSE(SkeletonData::FromJson(R"({"skeleton": {"width": 1e300}, "bones": [{"name": "root"}]})", nullptr,
                                        "huge.skel.json"));
    EXPECT_TRUE(log->ContainsSubstring("Skeleton huge.skel.json: bad record, refused"));
}
