// The cat of the multiplication gate and of the rate-us window watches from
// the panel's bottom and covers none of the window's keys, faces or buttons,
// at every screen shape.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "core/AppLifecycleListener.h"
#include "engine/core/Core.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "presentation/windows/Window.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/RateUs.h"

namespace fs = std::filesystem;
using namespace LumoCore;

namespace {

// One screen size to test. The name becomes part of the test name and the screenshot file, so it
// keeps to letters and digits.
struct Shape {
    const char* name;
    int width, height;
};

// A rectangle in screen pixels with y growing upwards. Boxes that only share an edge do not
// overlap: 0 to 10 and 10 to 20 fail the strict comparison.
struct Box {
    float left, bottom, right, top;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

// Corners 0 and 2 are the lower left and the upper right. The object must have a RectTransform,
// since the cast is used unchecked.
Box BoxOf(Engine::GameObject* go) {
    Engine::Vector3 c[4];
    dynamic_cast<Engine::RectTransform*>(go->transform())->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

// Searches inactive objects too and answers the first match, or null.
Engine::GameObject* FindIn(Engine::GameObject* root, const std::string& name) {
    for (auto* t : root->GetComponentsInChildren<Engine::Transform>(true))
        if (t->gameObject()->name == name) return t->gameObject();
    return nullptr;
}

class CatPlaceE2E : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        device = fs::temp_directory_path() / ("lumo_cat_e2e_" + std::to_string(::getpid()));
        fs::remove_all(device);
        LumoApp::AppOptions options;
        options.headless = true;
        options.width = GetParam().width;
        options.height = GetParam().height;
        options.sizeGiven = true;
        options.deviceRoot = device.string();
        options.assetsRoot = LUMO_ASSETS_DIR;
        options.logLevel = "warning";
        // The shapes can run one after another in one process, so this comes before each new
        // start.
        AppLifecycleListener::ResetForTests();
        ASSERT_TRUE(LumoApp::StartUp(options));
        for (int i = 0; i < 1200 && Engine::SceneManager::GetActiveScene().name() != "Home"; ++i) Engine::Application::Step(1);
        ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), "Home");
        // Home can be active while the click blocker is still up; the windows are opened only
        // after it has gone, or after 600 frames.
        for (int i = 0; i < 600 && WindowManager::instance->clickBlocker->activeSelf(); ++i) Engine::Application::Step(1);
    }
    void TearDown() override {
        LumoApp::ShutDown();
        fs::remove_all(device);
    }
    // The cat's drawn pixels: the frame with the cat against the same frame without it.
    // Only the cat changes pixels within its rect and on the panel's buttons (the home
    // screen beneath lies behind the panel).
    static Box Drawn(const Engine::Texture2D& with, const Engine::Texture2D& without, const Box& within) {
        // Starts inside out, so if no pixel differs left stays greater than right. Check tests for
        // that before it uses the box.
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        // Clamped to the frame. The extra 1 takes in a partly covered last row: a top of 99.5
        // includes row 99.
        for (int y = std::max(0, int(within.bottom)); y < std::min(with.height(), int(within.top) + 1); ++y)
            for (int x = std::max(0, int(within.left)); x < std::min(with.width(), int(within.right) + 1); ++x) {
                const Engine::Color32 a = with.GetPixel32(x, y), o = without.GetPixel32(x, y);
                // The three channel differences are added up, and a sum of 24 or less counts as
                // unchanged.
                if (std::abs(a.r - o.r) + std::abs(a.g - o.g) + std::abs(a.b - o.b) <= 24) continue;
                // Pixel x covers x to x + 1, so a single changed pixel at 5 gives a box from 5 to
                // 6 rather than an empty one.
                b.left = std::min(b.left, float(x)), b.right = std::max(b.right, float(x + 1));
                b.bottom = std::min(b.bottom, float(y)), b.top = std::max(b.top, float(y + 1));
            }
        return b;
    }
    static int Changed(const Engine::Texture2D& with, const Engine::Texture2D& without, const Box& within) {
        int n = 0;
        // Unlike Drawn, this leaves out a partly covered last row and column: a right edge of 99.5
        // ends at column 98, so a cat pixel just beside a button does not count against it.
        for (int y = std::max(0, int(within.bottom)); y < std::min(with.height(), int(within.top)); ++y)
            for (int x = std::max(0, int(within.left)); x < std::min(with.width(), int(within.right)); ++x) {
                const Engine::Color32 a = with.GetPixel32(x, y), o = without.GetPixel32(x, y);
                n += std::abs(a.r - o.r) + std::abs(a.g - o.g) + std::abs(a.b - o.b) > 24;
            }
        return n;
    }
    // The cat's feet on the panel's lower edge, and nothing of it over a button of the window.
    void Check(Engine::GameObject* window, const std::string& what) {
        ASSERT_NE(window, nullptr) << what;
        Engine::GameObject* cat = FindIn(window, "BottomCat");
        Engine::GameObject* panel = FindIn(window, "Window");
        ASSERT_TRUE(cat && panel) << what;
        auto* graphic = cat->GetComponent<Engine::Skeletal::SkeletonGraphic>();
        ASSERT_NE(graphic, nullptr) << what;
        Engine::Application::Step(1);
        auto with = Engine::Graphics::CaptureScreenshotAsTexture();
        if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR"))
            Engine::Graphics::SaveScreenshot(std::string(dir) + "/cat_" + what + "_" + GetParam().name + ".png");
        // Only the drawing is switched off. The object stays active, so the window is otherwise
        // the same, and the two frames are one step apart.
        graphic->SetEnabled(false);
        Engine::Application::Step(1);
        auto without = Engine::Graphics::CaptureScreenshotAsTexture();
        graphic->SetEnabled(true);
        ASSERT_TRUE(with && without);
        const Box p = BoxOf(panel), rect = BoxOf(cat);
        // The cat's rect grown by its own size on every side, because a skeleton can draw outside
        // its rect. A rect from 100 to 160 is searched from 40 to 220.
        const Box wide{rect.left - rect.right + rect.left, rect.bottom - (rect.top - rect.bottom), rect.right + (rect.right - rect.left),
                       rect.top + (rect.top - rect.bottom)};
        const Box c = Drawn(*with, *without, wide);
        ASSERT_LT(c.left, c.right) << what << ": the cat is drawn";
        const float panelHeight = p.top - p.bottom;
        // The cat's lowest pixel must be below the panel's first quarter and its highest above the
        // panel's lower edge. For a panel from 100 to 500 that means a bottom under 200 and a top
        // over 100.
        EXPECT_TRUE(c.bottom < p.bottom + panelHeight * 0.25f && c.top > p.bottom) << what << ": the cat watches from the panel's bottom";
        EXPECT_TRUE(c.Overlaps(p)) << what << ": the cat is in front of the panel";
        int buttons = 0;
        // Only active buttons are taken, as hidden ones cannot be covered.
        for (Engine::Selectable* button : window->GetComponentsInChildren<Engine::Selectable>(false)) {
            ++buttons;
            EXPECT_EQ(Changed(*with, *without, BoxOf(button->gameObject())), 0)
                << what << ": the cat covers " << button->gameObject()->name;
        }
        // Without a minimum, a window whose buttons were not found would pass the loop unchecked.
        EXPECT_GE(buttons, 4) << what;
    }
    fs::path device;
};

TEST_P(CatPlaceE2E, TheCatCoversNoKeyOrFaceOfTheGateOrTheRateUsWindow) {
    WindowManager::instance->OpenPerentalControlWithAction(nullptr, nullptr, false);
    // Gives the window time to finish opening before it is measured.
    Engine::Application::Step(90);
    Check(WindowManager::instance->ParentalGateMathObject(), "gate");
    // The gate is hidden first so that its own panel and cat are not in the frames taken of the
    // next window.
    WindowManager::instance->ParentalGateMathObject()->SetActive(false);
    Engine::Application::Step(2);
    Window* rateUs = RateUs::OpenWindow();
    ASSERT_NE(rateUs, nullptr);
    Engine::Application::Step(90);
    Check(rateUs->gameObject(), "rateus");
}

// Three proportions, 16:9, 4:3 and 20:9, each in landscape and portrait. The lambda names every
// test after its shape instead of a number.
INSTANTIATE_TEST_SUITE_P(Shapes, CatPlaceE2E,
                         ::testing::Values(Shape{"w1280x720", 1280, 720}, Shape{"w720x1280", 720, 1280},
                                           Shape{"w2048x1536", 2048, 1536}, Shape{"w1536x2048", 1536, 2048},
                                           Shape{"w2400x1080", 2400, 1080}, Shape{"w1080x2400", 1080, 2400}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
