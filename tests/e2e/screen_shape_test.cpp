// Every scene of the letter game follows the screen when it changes while the
// scene runs (a window resized, a tablet turned), through the input script's
// resize command as a user's window would: the background still fills the
// screen and the corner buttons stay whole on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/AppMain.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/window/InputScript.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/GameData.h"
#include "game/assemble/DragLetter.h"
#include "game/assemble/LetterBuilderManager.h"
#include "game/shared/GameSceneBuilder.h"
#include "game/trace/SceneLayout.h"
#include "support/AppFixture.h"

namespace fs = std::filesystem;

namespace {

const Engine::Color32 kClear{255, 0, 255, 255};  // the cameras' clear colour in these tests: never in the art

class ScreenShapeE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("lumo_shape_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        started = AppTest::StartApp(AppTest::HeadlessOptions((dir / "device").string(), 320, 180));
        Engine::Audio::UseNullOutput(48000, 2);
        Engine::Graphics::renderingEnabled = false;
    }
    static void TearDownTestSuite() {
        Engine::InputScript::Stop();
        if (started) LumoApp::ShutDown();
        Engine::Graphics::renderingEnabled = true;
        fs::remove_all(dir);
    }
    void SetUp() override {
        ASSERT_TRUE(started);
        Engine::Screen::SetPhysicalSize(320, 180);
    }

    // Opens a scene at 16:9, lets it run, then resizes the screen by script.
    static void OpenThenResize(const std::string& scene, int w, int h) {
        GameData::LetterChoosed = u'A';
        Engine::SceneManager::LoadScene(scene);
        Engine::Application::Step(90);
        ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), scene);
        ASSERT_NE(Engine::Camera::main(), nullptr);
        Engine::Camera::main()->backgroundColor = {1, 0, 1, 1};
        const int frame = Engine::Time::frameCount() + 1;
        Engine::InputScript::Start(
            Engine::InputScript::Parse(std::to_string(frame) + " resize " + std::to_string(w) + " " + std::to_string(h)));
        Engine::Application::Step(2);
        Engine::InputScript::Stop();
        ASSERT_EQ(Engine::Screen::width(), w);
        ASSERT_EQ(Engine::Screen::height(), h);
    }
    static std::shared_ptr<Engine::Texture2D> Shot() {
        Engine::Graphics::renderingEnabled = true;
        Engine::Application::Step(1);
        Engine::Graphics::renderingEnabled = false;
        return Engine::Graphics::CaptureScreenshotAsTexture();
    }
    static int ClearPixels(const Engine::Texture2D& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                Engine::Color32 p = image.GetPixel32(x, y);
                n += p.r == kClear.r && p.g == kClear.g && p.b == kClear.b;
            }
        return n;
    }
    // The screen rectangle (pixels) of a UI object, or an empty one when it is missing.
    static Engine::Rect ScreenRectOf(const std::string& name) {
        Engine::GameObject* go = Engine::GameObject::Find(name);
        if (!go) return {};
        auto* rect = dynamic_cast<Engine::RectTransform*>(go->transform());
        auto* canvas = go->GetComponentInParent<Engine::Canvas>();
        if (!rect || !canvas) return {};
        // The stage buttons wait at scale 0 until they appear: measure them at full size.
        const Engine::Vector3 scale = rect->localScale();
        rect->SetLocalScale({1, 1, 1});
        canvas->UpdateLayout();
        Engine::Vector3 c[4];
        rect->GetWorldCorners(c);
        rect->SetLocalScale(scale);
        const Engine::Vector2 w0 = canvas->ScreenToWorld({0, 0}), w1 = canvas->ScreenToWorld({1, 1});
        auto toScreen = [&](Engine::Vector3 p) {
            return Engine::Vector2{(p.x - w0.x) / (w1.x - w0.x), (p.y - w0.y) / (w1.y - w0.y)};
        };
        const Engine::Vector2 lo = toScreen(c[0]), hi = toScreen(c[2]);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    static void ExpectOnScreen(const std::string& name) {
        const Engine::Rect r = ScreenRectOf(name);
        ASSERT_GT(r.width, 4) << name;
        EXPECT_GE(r.xMin(), -0.5f) << name;
        EXPECT_GE(r.yMin(), -0.5f) << name;
        EXPECT_LE(r.xMax(), static_cast<float>(Engine::Screen::width()) + 0.5f) << name;
        EXPECT_LE(r.yMax(), static_cast<float>(Engine::Screen::height()) + 0.5f) << name;
    }

    static inline fs::path dir;
    static inline bool started = false;
};

struct ShapeCase {
    const char* scene;
    int w, h;
};

TEST_F(ScreenShapeE2E, BackgroundsAndCornerButtonsFollowAResize) {
    const ShapeCase cases[] = {
        {"Home", 240, 180},           {"SceneSelection", 240, 180}, {"FirstGamePlay", 240, 180},
        {"SecondGamePlay", 240, 180}, {"ThirdGamePlay", 240, 180},  {"SecondGamePlay", 180, 320},
        {"FirstGamePlay", 180, 320},  {"Home", 180, 320},           {"ThirdGamePlay", 390, 180},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " resized to " + std::to_string(c.w) + "x" + std::to_string(c.h));
        OpenThenResize(c.scene, c.w, c.h);
        auto shot = Shot();
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->width(), c.w);
        EXPECT_EQ(ClearPixels(*shot), 0);
        if (std::string(c.scene) != "Home") ExpectOnScreen(LumoGame::HOME_BUTTON_OBJECT);
        if (std::string(c.scene).find("GamePlay") != std::string::npos) ExpectOnScreen(LumoGame::FINISH_BUTTON_OBJECT);
        if (std::string(c.scene) == "SecondGamePlay") {
            ExpectOnScreen(SecondGamePlay::NEXT_BUTTON_OBJECT);
            ExpectOnScreen(SecondGamePlay::SKIP_BUTTON_OBJECT);
        }
        Engine::Screen::SetPhysicalSize(320, 180);
    }
}

// The three games frame their content differently on a portrait screen (the assembly and object games
// show a wider view), but their corner buttons are one size, as in landscape.
TEST_F(ScreenShapeE2E, CornerButtonsAreOneSizeInEveryGame) {
    for (const auto& [w, h] : {std::pair{180, 320}, std::pair{320, 180}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        float first = 0;
        for (const char* scene : {"SecondGamePlay", "FirstGamePlay", "ThirdGamePlay"}) {
            OpenThenResize(scene, w, h);
            const float width = ScreenRectOf(LumoGame::HOME_BUTTON_OBJECT).width;
            ASSERT_GT(width, 4) << scene;
            if (first == 0) first = width;
            EXPECT_NEAR(width, first, 0.5f) << scene;
        }
        Engine::Screen::SetPhysicalSize(320, 180);
    }
}

// In portrait the assembly game shows only its own width: every separated piece still stands whole
// on the screen, also those of N, which reach farthest.
TEST_F(ScreenShapeE2E, SeparatedPiecesStayOnAPortraitScreen) {
    for (char16_t letter : {u'A', u'N', u'W'}) {
        SCOPED_TRACE(static_cast<char>(letter));
        Engine::Screen::SetPhysicalSize(180, 320);
        GameData::LetterChoosed = letter;
        Engine::SceneManager::LoadScene("FirstGamePlay");
        Engine::Application::Step(2);
        auto ready = [] { return FirstGamePlay::LetterBuilderManager::Instance && FirstGamePlay::LetterBuilderManager::Instance->ifCanBeDrag; };
        for (int i = 0; i < 60 * 8 && !ready(); ++i) Engine::Application::Step(1);
        ASSERT_TRUE(ready());
        Engine::Application::Step(30);
        Engine::Camera* camera = Engine::Camera::main();
        const float halfH = camera->orthographicSize, halfW = halfH * 180.0f / 320.0f;
        for (auto& piece : FirstGamePlay::LetterBuilderManager::Instance->_piecesScripts) {
            // The piece's own shape: its collider's box (the sprite has clear margins).
            auto* box = piece->GetComponent<Engine::BoxCollider2D>();
            ASSERT_NE(box, nullptr);
            const Engine::Vector3 c = piece->transform()->TransformPoint({box->offset().x, box->offset().y, 0});
            const Engine::Vector3 scale = piece->transform()->lossyScale();
            const Engine::Vector2 half{box->size().x * scale.x / 2, box->size().y * scale.y / 2};
            const Engine::Rect b{c.x - half.x, c.y - half.y, 2 * half.x, 2 * half.y};
            EXPECT_GE(b.xMin(), -halfW) << piece->name();
            EXPECT_LE(b.xMax(), halfW) << piece->name();
            EXPECT_GE(b.yMin(), -halfH) << piece->name();
            EXPECT_LE(b.yMax(), halfH) << piece->name();
        }
        // Well inside a strip: the view is no wider than the pieces need.
        EXPECT_LT(2 * halfW, 16.0f);
    }
}

}  // namespace

