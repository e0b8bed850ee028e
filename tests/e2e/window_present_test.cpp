// The real window (needs a display: run under xvfb-run) is shown a frame only
// when something on it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "support/WindowFixtures.h"

using namespace Engine;

namespace {

class WindowPresentTest : public RenderTest::WindowFixture {};

TEST_F(WindowPresentTest, StillFramesPresentNothing) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    auto* canvas = MakeCanvas();
    auto* img = MakeGraphic(canvas->transform(), "b", {0, 0}, {100, 60});
    Frames(3);
    const uint64_t shown = Display::presentCount();
    EXPECT_GE(shown, 1u);
    Frames(5);
    EXPECT_EQ(Display::presentCount(), shown);
    static_cast<RectTransform*>(img->transform())->SetAnchoredPosition({30, 10});
    ASSERT_TRUE(Display::PumpEvents());
    Application::Step(1);
    EXPECT_EQ(Display::presentCount(), shown + 1);
}

// The window's image, read back as the frame's format, equals the frame
// (colour channels; the window has no alpha).
void ExpectWindowShowsFrame(const char* when) {
    const RenderTarget& f = Graphics::frame();
    SDL_Surface* surface = SDL_GetWindowSurface(Display::sdlWindow());
    ASSERT_NE(surface, nullptr) << when;
    ASSERT_EQ(surface->w, f.width()) << when;
    ASSERT_EQ(surface->h, f.height()) << when;
    std::vector<uint32_t> shown(static_cast<size_t>(f.width()) * f.height());
    ASSERT_EQ(SDL_ConvertPixels(f.width(), f.height(), surface->format->format, surface->pixels, surface->pitch,
                                SDL_PIXELFORMAT_ABGR8888, shown.data(), f.width() * 4),
              0);
    int wrong = 0;
    for (size_t i = 0; i < shown.size(); ++i) wrong += (shown[i] & 0xFFFFFF) != (f.data()[i] & 0xFFFFFF);
    EXPECT_EQ(wrong, 0) << when;
}

// Frames that change a small part of the screen reach the window as those
// parts only, and a letterboxed (rotated) frame in between leaves nothing stale.
TEST_F(WindowPresentTest, WindowShowsEveryFrameThroughPartialPresents) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    auto* canvas = MakeCanvas();
    MakeGraphic(canvas->transform(), "still", {-80, 40}, {60, 40}, Color(0.2f, 0.6f, 1, 1));
    auto* moving = MakeGraphic(canvas->transform(), "moving", {0, 0}, {40, 30}, Color(1, 0.3f, 0.2f, 1));
    auto* rt = static_cast<RectTransform*>(moving->transform());
    Frames(2);
    ExpectWindowShowsFrame("first frame");
    for (int i = 1; i <= 4; ++i) {
        rt->SetAnchoredPosition({i * 23.0f, -i * 11.0f});
        Frames(1);
        ExpectWindowShowsFrame("after a move");
    }
    Screen::SetOrientation(ScreenOrientation::Portrait);  // letterboxed through the renderer
    Frames(2);
    rt->SetAnchoredPosition({-30, 20});
    Frames(1);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Frames(2);
    ExpectWindowShowsFrame("back from the rotated frame");
    rt->SetAnchoredPosition({50, 50});
    Frames(1);
    ExpectWindowShowsFrame("a move after the rotation");
}

// A turned (portrait) frame is shrunk into the landscape window. Thin
// vertical lines one pixel wide at every phase of the scale all stay
// visible: a nearest-pixel shrink drops whole columns, so some strokes of a
// text vanish and others stay, and words look bolder than their neighbours.
TEST_F(WindowPresentTest, AShrunkTurnedFrameKeepsEveryThinLine) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    auto* canvas = MakeCanvas();
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Frames(2);
    const int fw = Screen::width(), fh = Screen::height();
    ASSERT_LT(fw, fh);
    MakeGraphic(canvas->transform(), "paper", {0, 0}, {static_cast<float>(fw), static_cast<float>(fh)}, Color::white());
    std::vector<int> columns;
    for (int k = 0; k < 16; ++k) {
        const int x = 20 + 9 * k;  // every phase of the shrink
        columns.push_back(x);
        MakeGraphic(canvas->transform(), "line" + std::to_string(k), {x + 0.5f - fw / 2.0f, 0}, {1, 120}, Color::black());
    }
    Frames(2);
    Display::FramePlacement at;
    ASSERT_TRUE(Display::GetFramePlacement(at));
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(Display::sdlWindow(), &wx, &wy);
    SDL_Surface* surface = SDL_GetWindowSurface(Display::sdlWindow());
    ASSERT_NE(surface, nullptr);
    const double scale = static_cast<double>(at.width) / fw;
    ASSERT_LT(scale, 1.0);
    const int row = at.y - wy + at.height / 2;
    auto brightness = [&](int x) {
        uint8_t r = 0, g = 0, b = 0;
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(row) * surface->pitch +
                        static_cast<size_t>(x) * surface->format->BytesPerPixel;
        uint32_t v = 0;
        std::memcpy(&v, p, surface->format->BytesPerPixel);
        SDL_GetRGB(v, surface->format, &r, &g, &b);
        return (r + g + b) / 3;
    };
    for (int c : columns) {
        const int centre = at.x - wx + static_cast<int>((c + 0.5) * scale);
        int darkest = 255;
        for (int x = centre - 1; x <= centre + 1; ++x) darkest = std::min(darkest, brightness(x));
        EXPECT_LT(darkest, 225) << "line at frame column " << c;
    }
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Frames(1);
}

}  // namespace
