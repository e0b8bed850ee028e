// Media components: a video set by address or clip shows in its raw image
// once prepared and plays; the shine of the loading placeholder; the shared
// mute button; the strip that scrolls by itself and wraps.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/util/Log.h"
#include "presentation/media/MediaControls.h"
#include "presentation/media/VideoComponent.h"
#include "support/RenderFixtures.h"

using namespace Engine;
using namespace LumoCore;

namespace {

// Exercises the video, loading shine, mute button and icon strip components by building small
// object trees by hand, stepping the engine a set number of frames or seconds, and reading
// component state back. References a scene would normally supply are assigned to the fields
// directly, before the frames that use them. The tests draw nothing, so the checks rest on
// textures, positions, active flags and captured log lines. The mute state is static and outlives
// the objects, so it is reset before each test.
const std::string CLIP = LUMO_SOURCE_DIR "/tests/fixtures/video/redblue.mp4";

class MediaTest : public RenderTest::Fixture {
protected:
    void SetUp() override {
        RenderTest::Fixture::SetUp();
        // Set after the base set-up; the tests here look at component state, not pixels.
        Graphics::renderingEnabled = false;
        ToggleVideoMuteButton::ResetForTests();
        capture = std::make_unique<ScopedLogCapture>();
        canvas = MakeCanvas();
    }
    void TearDown() override {
        // The capture ends before the base fixture tears down, so what teardown logs is not part
        // of it.
        capture.reset();
        RenderTest::Fixture::TearDown();
    }
    // Puts image, player and component on one object and leaves the player without a clip, so a
    // test decides when, or whether, playback begins.
    MediaGeneric::VideoComponent* MakeVideo() {
        auto* raw = MakeGraphic<RawImage>(canvas->transform(), "Video", {0, 0}, {160, 90});
        auto* player = raw->gameObject()->AddComponent<VideoPlayer>();
        auto* video = raw->gameObject()->AddComponent<MediaGeneric::VideoComponent>();
        video->_videoImage = Ref<RawImage>(raw);
        video->_videoPlayer = Ref<VideoPlayer>(player);
        return video;
    }
    // Gives the error texts in order; comparing the whole list also proves that no other error was
    // logged.
    std::vector<std::string> Errors() { return capture->Sink().Texts(LogLevel::Error); }
    Canvas* canvas = nullptr;
    std::unique_ptr<ScopedLogCapture> capture;
};

TEST_F(MediaTest, VideoShowsOncePreparedAndPlays) {
    auto* video = MakeVideo();
    int started = 0;
    video->OnVideoStartPlayingAction = [&] { ++started; };
    video->SetVideo(CLIP);
    video->SetVideo(CLIP);  // a second call keeps one prepared handler
    Application::Step(2);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(video->_videoPlayer->isPlaying());
    EXPECT_EQ(video->_videoImage->texture, video->_videoPlayer->texture());
    ASSERT_TRUE(video->_videoImage->texture);
    EXPECT_EQ(video->_videoImage->texture->width(), 160);

    video->SetVideo(std::string());
    // The typed null pointer selects the clip overload, while the empty string above selects the
    // address one.
    video->SetVideo(std::shared_ptr<VideoClip>());
    EXPECT_EQ(Errors(), (std::vector<std::string>{"videoUrl is null or empty!", "videoClip is null!"}));
}

TEST_F(MediaTest, ShineSweepsAcrossThePlaceholderOnceASecond) {
    auto* panel = MakeGraphic(canvas->transform(), "Loading", {0, 0}, {200, 50});
    auto* shine = MakeGraphic(panel->transform(), "Shine", {0, 0}, {40, 50});
    auto* loading = panel->gameObject()->AddComponent<TextureLoading>();
    loading->_shine = Ref<RectTransform>(shine->rectTransform());
    // Hidden first, so the check after Show proves that Show activates the object.
    panel->gameObject()->SetActive(false);
    loading->Show();
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    // Half the panel plus half the shine, 200 / 2 + 40 / 2 = 120, puts the shine just outside
    // either edge.
    EXPECT_EQ(loading->_shineStartPosition.x, -120);
    EXPECT_EQ(loading->_shineEndPosition.x, 120);
    Application::StepFor(0.5);
    // Halfway through the second: -120 + 240 * 0.5 = 0. At 240 units a second, the tolerance of 5
    // is about 0.02 s of travel.
    EXPECT_NEAR(shine->rectTransform()->anchoredPosition().x, 0, 5);
    Application::StepFor(0.52);  // reached the end: back to the start
    EXPECT_LT(shine->rectTransform()->anchoredPosition().x, -100);
    loading->Hide();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(MediaTest, OneMuteButtonMutesEveryVideoAndChangesEveryIcon) {
    auto muted = Sprite::Create(RenderTest::SolidTexture(20, 20, {255, 0, 0, 255}));
    auto loud = Sprite::Create(RenderTest::SolidTexture(30, 30, {0, 255, 0, 255}));
    std::vector<ToggleVideoMuteButton*> buttons;
    std::vector<MediaGeneric::VideoComponent*> videos;
    for (int i = 0; i < 2; ++i) {
        auto* video = MakeVideo();
        // The icon hangs on the canvas, not under the button, so hiding it leaves the button
        // object active.
        auto* icon = MakeGraphic(canvas->transform(), "Icon", {0, 0}, {10, 10});
        auto* go = MakeGraphic(canvas->transform(), "Mute", {0, 0}, {40, 40})->gameObject();
        go->SetActive(false);  // set up as scene data is, then shown
        go->AddComponent<Button>();
        auto* b = go->AddComponent<ToggleVideoMuteButton>();
        b->_videoPlayer = video->_videoPlayer;
        b->_image = Ref<Image>(icon);
        b->_mutedSprite = muted;
        b->_notMutedSprite = loud;
        // Activated only once every reference is assigned, so nothing that runs on enabling meets
        // an empty field.
        go->SetActive(true);
        buttons.push_back(b);
        videos.push_back(video);
    }
    videos[0]->SetVideo(CLIP);  // only the first plays
    Application::Step(3);
    EXPECT_TRUE(buttons[0]->_image->gameObject()->activeSelf());
    EXPECT_FALSE(buttons[1]->_image->gameObject()->activeSelf());  // its player is not playing
    // Only the first button is pressed; the second icon and player must follow through the shared
    // state.
    buttons[0]->GetComponent<Button>()->Press();
    EXPECT_TRUE(ToggleVideoMuteButton::IsVideoMute());
    for (auto* b : buttons) EXPECT_EQ(b->_image->sprite, muted);
    EXPECT_TRUE(videos[0]->_videoPlayer->GetDirectAudioMute(0));
    // This player has not been given a clip yet, and is muted all the same.
    EXPECT_TRUE(videos[1]->_videoPlayer->GetDirectAudioMute(0));
    // The second video starts later: its icon appears then.
    videos[1]->SetVideo(CLIP);
    Application::Step(2);
    EXPECT_TRUE(buttons[1]->_image->gameObject()->activeSelf());
}

TEST_F(MediaTest, IconStripScrollsByItselfAndWraps) {
    auto* view = MakeGraphic(canvas->transform(), "Strip", {0, 0}, {200, 50});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->movementType = MovementType::Unrestricted;
    auto* content = MakeGraphic(view->transform(), "Content", {0, 0}, {400, 50});
    // Anchors and pivot both sit on the left edge, so an anchored x of 0 lines up the left edges
    // of content and view.
    content->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->rectTransform()->SetPivot({0, 0.5f});
    content->rectTransform()->SetAnchoredPosition({0, 0});
    scroll->content = Ref<RectTransform>(content->rectTransform());
    auto* rowGo = MakeGraphic(content->transform(), "Row", {0, 0}, {400, 25})->gameObject();
    auto* row = rowGo->AddComponent<ElementIcons>();
    rowGo->AddComponent<LayoutElement>()->minWidth = 100;
    auto* strip = view->gameObject()->AddComponent<ScrollingIcons>();
    strip->_scrollingIcons = Ref<ScrollRect>(scroll);
    strip->_elementIconsUp = Ref<ElementIcons>(row);
    strip->Scale = 2;
    Application::Step(1);
    // The minimum width grows with the scale, 100 * 2 = 200, so the layout reserves the room the
    // enlarged row takes.
    EXPECT_FLOAT_EQ(rowGo->GetComponent<LayoutElement>()->minWidth, 200);
    EXPECT_FLOAT_EQ(rowGo->transform()->localScale().x, 2);
    // Read after the first step, because the strip may already have moved in it.
    const float start = scroll->horizontalNormalizedPosition();
    Application::StepFor(1.0);
    // 100 / 400 / 2 of the strip a second.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition() - start, 0.125f, 0.01f);
    // Nine seconds at 0.125 make about 1.125, so the position passes 1 once and should end near
    // 0.125.
    Application::StepFor(8.0);  // past the end: wrapped
    EXPECT_GE(scroll->horizontalNormalizedPosition(), 0.0f);
    EXPECT_LT(scroll->horizontalNormalizedPosition(), 1.0f);
}

}  // namespace
