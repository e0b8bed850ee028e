// A video in the real window (needs a display: run under xvfb-run): a clip
// set on a video component plays into its raw image, red then blue.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/window/Display.h"
#include "presentation/media/VideoComponent.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

class VideoWindowTest : public RenderTest::Fixture {};

TEST_F(VideoWindowTest, ClipPlaysIntoTheRawImage) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    DisplayOptions o;
    o.width = screenW;
    o.height = screenH;
    o.headless = false;
    Display::Setup(o);
    ASSERT_TRUE(Display::OpenWindow());
    MakeCamera();
    auto* canvas = MakeCanvas();
    auto* raw = MakeGraphic<RawImage>(canvas->transform(), "Video", {0, 0}, {240, 135});
    auto* player = raw->gameObject()->AddComponent<VideoPlayer>();
    auto* video = raw->gameObject()->AddComponent<LumoCore::MediaGeneric::VideoComponent>();
    video->_videoImage = Ref<RawImage>(raw);
    video->_videoPlayer = Ref<VideoPlayer>(player);
    video->SetVideo(LUMO_SOURCE_DIR "/tests/fixtures/video/redblue.mp4");
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(Display::PumpEvents());
            Application::Step(1);
        }
    };
    frames(10);
    Color32 c = Graphics::frame().GetPixel(160, 100);
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.b, 60);
    Graphics::SaveScreenshot(LUMO_BINARY_DIR "/video_window_red.png");
    frames(30);
    c = Graphics::frame().GetPixel(160, 100);
    EXPECT_GT(c.b, 200);
    EXPECT_LT(c.r, 60);
    EXPECT_EQ(Graphics::frame().GetPixel(10, 10).b, 0);  // outside the picture
    Graphics::SaveScreenshot(LUMO_BINARY_DIR "/video_window_blue.png");
    Display::Close();
}

}  // namespace
