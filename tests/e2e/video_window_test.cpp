// A video in the real window (needs a display: run under xvfb-run): a clip
// set on a video component plays into its raw image, red then blue.
#include <gtest/gtest.h>

#include <cstdlib>

#include "presentation/media/VideoComponent.h"
#include "support/WindowFixtures.h"

using namespace Engine;

namespace {

class VideoWindowTest : public RenderTest::WindowFixture {};

TEST_F(VideoWindowTest, ClipPlaysIntoTheRawImage) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    auto* canvas = MakeCanvas();
    auto* raw = MakeGraphic<RawImage>(canvas->transform(), "Video", {0, 0}, {240, 135});
    auto* player = raw->gameObject()->AddComponent<VideoPlayer>();
    auto* video = raw->gameObject()->AddComponent<LumoCore::MediaGeneric::VideoComponent>();
    video->_videoImage = Ref<RawImage>(raw);
    video->_videoPlayer = Ref<VideoPlayer>(player);
    video->SetVideo(LUMO_SOURCE_DIR "/tests/fixtures/video/redblue.mp4");
    Frames(10);
    Color32 c = Graphics::frame().GetPixel(160, 100);
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.b, 60);
    Graphics::SaveScreenshot(LUMO_BINARY_DIR "/video_window_red.png");
    Frames(30);
    c = Graphics::frame().GetPixel(160, 100);
    EXPECT_GT(c.b, 200);
    EXPECT_LT(c.r, 60);
    EXPECT_EQ(Graphics::frame().GetPixel(10, 10).b, 0);  // outside the picture
    Graphics::SaveScreenshot(LUMO_BINARY_DIR "/video_window_blue.png");
}

}  // namespace
