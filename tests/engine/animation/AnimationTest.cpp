/*
 * Plays two small JSON clips through an Animation component on a fixed 0.1 s headless clock and
 * compares the animated values with ones worked out by hand. The fixture builds an inactive object
 * with a child and loads both clips, so each test sets its options first and then starts playback
 * by activating the object. Values are read back from the transform and the child's sprite, and
 * events through a listener. The remaining checks feed malformed JSON to the clip loader and look
 * for a null result and a logged reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/TestReset.h"
#include "engine/core/Core.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/util/Log.h"

using namespace Engine;

namespace {

const char* kPulse = R"({
  "name": "Pulse", "duration": 1.0, "wrap": "loop",
  "curves": [
    { "path": "", "property": "scale",
      "keys": [ { "time": 0, "value": [1, 1, 1] }, { "time": 0.5, "value": [2, 2, 1] }, { "time": 1, "value": [1, 1, 1] } ] },
    { "path": "Shadow", "property": "color",
      "keys": [ { "time": 0, "value": [1, 1, 1, 1] }, { "time": 1, "value": [1, 1, 1, 0] } ] },
    { "path": "", "property": "rotation", "keys": [ { "time": 0, "value": 0, "curve": "stepped" }, { "time": 0.5, "value": 15 } ] }
  ],
  "events": [ { "time": 0.5, "name": "Hit" } ]
})";

// Gives no duration and no wrap: it runs to its last key at 0.5 s and then stops. The slope is 10
// units a second, so 0.3 s gives x = 3.
const char* kSlide = R"({ "name": "Slide",
  "curves": [ { "property": "position", "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [5, 0, 0] } ] } ] })";

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestReset::All();
        Application::headlessDeltaTime = 0.1;
        go = GameObject::Create("Thing");
        // The child's name must match the "Shadow" path in kPulse, which is how the color curve
        // finds its sprite.
        shadow = GameObject::Create("Shadow", go->transform())->AddComponent<SpriteRenderer>();
        // Deactivated before the component is added, so that nothing plays until a test calls
        // SetActive(true).
        go->SetActive(false);
        anim = go->AddComponent<Animation>();
        // Added first, which makes Pulse the clip that activation plays.
        anim->AddClip(AnimationClip::FromJson(kPulse, "pulse", "x"));
        anim->AddClip(AnimationClip::FromJson(kSlide, "slide", "x"));
    }
    void TearDown() override {
        TestReset::All();
        // The step length is static and would carry over into later tests.
        Application::headlessDeltaTime = 1.0 / 60.0;
    }
    GameObject* go = nullptr;
    SpriteRenderer* shadow = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, DefaultClipPlaysOnActivationAndLoopsWithItsCurves) {
    std::vector<std::string> events;
    anim->onEvent.Add([&](const std::string& e) { events.push_back(e); });
    go->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("Pulse"));
    Application::Step(2);
    // At 0.2 s the scale is 1 + 0.2 / 0.5 = 1.4 and the shadow's alpha is 1 - 0.2 = 0.8.
    EXPECT_NEAR(go->transform()->localScale().x, 1.4f, 1e-4f);
    EXPECT_NEAR(shadow->color.a, 0.8f, 1e-4f);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 0, 1e-4f);  // stepped
    Application::Step(4);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 15, 1e-3f);
    Application::Step(6);  // 1.2 s: looped
    EXPECT_NEAR(go->transform()->localScale().x, 1.4f, 1e-3f);
    EXPECT_TRUE(anim->isPlaying());
    // One event only: 1.2 s is 0.2 s into the second loop, short of its next Hit at 0.5 s.
    EXPECT_EQ(events, (std::vector<std::string>{"Hit"}));
}

TEST_F(AnimationTest, ClipByNamePlaysOnceAndStops) {
    anim->playAutomatically = false;
    go->SetActive(true);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->Play("Slide"));
    Application::Step(3);
    EXPECT_NEAR(go->transform()->localPosition().x, 3, 1e-4f);
    Application::Step(3);
    EXPECT_FALSE(anim->isPlaying());
    // The last step oversteps the end at 0.5 s, and the final key's value must still be the one
    // left behind.
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 5);
    ScopedLogCapture log;
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_TRUE(log->ContainsSubstring("no clip named Nope"));
    anim->Play();
    anim->Stop();
    Application::Step(2);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, PingPongOverrideAndBadClipFiles) {
    anim->overrideWrap = true;
    anim->wrapMode = WrapMode::PingPong;
    go->SetActive(true);
    // Pulse has already started by itself here, but it has no position curve, so x comes from
    // Slide alone.
    anim->Play("Slide");
    Application::Step(8);  // 0.8 s: 0.5 forward, 0.3 back
    EXPECT_NEAR(go->transform()->localPosition().x, 2, 1e-3f);

    ScopedLogCapture log;
    EXPECT_FALSE(AnimationClip::FromJson("[]", "bad.anim.json", "bad"));
    // A scale key needs a list of components, not a bare number. Its only curve is dropped, which
    // leaves the clip with none and refuses it as a whole.
    EXPECT_FALSE(AnimationClip::FromJson(R"({"curves": [{"property": "scale", "keys": [{"time": 0, "value": 2}]}]})",
                                         "short.anim.json", "short"));
    EXPECT_TRUE(log->ContainsSubstring("short.anim.json curve 0: bad keys"));
    EXPECT_TRUE(log->ContainsSubstring("no usable curve"));
}

}  // namespace

// An event time that is not a number refuses the clip with an error instead of throwing.
TEST(AnimationClipTest, WrongKindsOfValuesAreRefusedNotThrown) {
    const char* clips[] = {
        R"({"curves": [{"property": "alpha", "keys": [{"time": 0, "value": 1}]}], "events": [{"name": "hit", "time": "soon"}]})",
        R"({"curves": [{"property": "alpha", "keys": [{"time": 0, "value": 1, "curve": {"type": 3}}]}]})",
    };
    for (const char* text : clips) {
        ScopedLogCapture log;
        std::shared_ptr<AnimationClip> clip;
        EXPECT_NO_THROW(clip = AnimationClip::FromJson(text, "odd.anim.json", "odd")) << text;
        // Either outcome is accepted in this loop as long as nothing is thrown; a refusal must
        // also name the file in the log.
        if (!clip) {
            EXPECT_TRUE(log->ContainsSubstring("Animation clip odd.anim.json: bad record, refused")) << text;
        }
    }
    ScopedLogCapture log;
    EXPECT_FALSE(AnimationClip::FromJson(clips[0], "odd.anim.json", "odd"));
}
