// A scripted child plays the tracing game for every letter with touches only:
// watches the demonstration, drags each stroke knob along its stroke, writes
// the letter twice and taps the next button. Frames are drawn only for the
// screenshots of letter A.
#include <gtest/gtest.h>

#include "support/RenderFixtures.h"
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/tween/Tween.h"
#include "engine/util/Log.h"
#include "game/GameData.h"
#include "game/shared/ToolsManager.h"
#include "game/shared/TweenManager.h"
#include "game/trace/DrawLetter.h"
#include "game/trace/DrawPoint.h"
#include "game/trace/DrawSliderPoints.h"
#include "game/trace/LetterLevelManager.h"
#include "game/trace/LetterLevelTemplates.h"
#include "game/trace/PaintFingerSlider.h"
#include "game/trace/SceneLayout.h"
#include "game/trace/SecondGamePlayManager.h"
#include "game/trace/SecondGamePlayScene.h"
#include "game/trace/SnapToPath.h"
#include "game/trace/TraceCommon.h"
#include "presentation/windows/WindowManager.h"

using namespace SecondGamePlay;
using Engine::Vector2;

namespace {

constexpr int SCREEN_W = 320, SCREEN_H = 180;

class TraceFlowE2E : public ::testing::Test {
protected:
    void SetUp() override {
        RenderTest::ResetWorld(SCREEN_W, SCREEN_H, false);
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        LumoCore::WindowManager::OnBackButtonAction.Clear();
        capture = std::make_unique<Engine::ScopedLogCapture>();
        Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
        Engine::SceneList::Register(1, "Home", [](Engine::Scene& s) { s.CreateGameObject("Content"); });
        Engine::SceneList::Register(2, SCENE_NAME, BuildSecondGamePlayScene);
        Engine::SceneList::Register(3, "ThirdGamePlay", [](Engine::Scene& s) { s.CreateGameObject("Content"); });
        shots = std::filesystem::temp_directory_path() / ("lumo_trace_e2e_" + std::to_string(::getpid()));
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        capture.reset();
        std::filesystem::remove_all(shots);
    }

    static void Frames(int n = 1) { Engine::Application::Step(n); }
    static bool RunUntil(const std::function<bool()>& condition, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            Frames(1);
        }
        return condition();
    }
    static Vector2 WorldToScreen(Vector2 world) {
        return Engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0}).xy();
    }
    // Screen point of a UI object's centre on its canvas.
    static Vector2 UiToScreen(Engine::GameObject* go) {
        auto* canvas = go->GetComponentInParent<Engine::Canvas>();
        Engine::Vector3 corners[4];
        static_cast<Engine::RectTransform*>(go->transform())->GetWorldCorners(corners);
        Vector2 centre = ((corners[0] + corners[2]) * 0.5f).xy();
        Vector2 w0 = canvas->ScreenToWorld({0, 0}), w1 = canvas->ScreenToWorld({1, 1});
        return {(centre.x - w0.x) / (w1.x - w0.x), (centre.y - w0.y) / (w1.y - w0.y)};
    }
    // The tracing scene of letter A with a drag threshold that fits this small screen, and its data.
    void OpenLetterA(LetterTraceData& data) {
        GameData::LetterChoosed = u'A';
        Engine::SceneManager::LoadScene(SCENE_NAME);
        Frames(2);
        if (auto* events = Engine::EventSystem::current()) events->pixelDragThreshold = 2;
        ASSERT_TRUE(LoadLetterTraceData("A", data));
    }
    // A finger pressed at the first point, moved through the others a frame each, lifted at the last.
    static void Drag(const std::vector<Vector2>& worldPoints) {
        Engine::TestInput::Press(WorldToScreen(worldPoints.front()));
        Frames(1);
        for (Vector2 p : worldPoints) {
            Engine::TestInput::Move(WorldToScreen(p));
            Frames(1);
        }
        Engine::TestInput::Release(WorldToScreen(worldPoints.back()));
        Frames(2);
    }
    // Points 0.2 apart from a to b, a left out.
    static std::vector<Vector2> Between(Vector2 a, Vector2 b) {
        std::vector<Vector2> out;
        const int n = static_cast<int>((b - a).Magnitude() / 0.2f);
        for (int i = 1; i <= n; ++i) out.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n + 1)));
        return out;
    }
    // Screenshot pixel at a screen point (both count rows from the bottom).
    static Engine::Color32 At(const Engine::Texture2D& png, Vector2 sp) {
        int x = std::clamp(static_cast<int>(sp.x), 0, png.width() - 1), y = std::clamp(static_cast<int>(sp.y), 0, png.height() - 1);
        return png.GetPixel32(x, y);
    }
    // The letter's paint: strongly red (letter A), unlike the grey silhouette.
    static bool Painted(Engine::Color32 c) { return c.r > c.g + 60 && c.r > c.b + 60; }
    static Vector2 Middle(const LetterStroke& stroke) { return stroke.points[stroke.points.size() / 2]; }
    static void Tap(Vector2 screen) {
        Engine::TestInput::Press(screen);
        Frames(1);
        Engine::TestInput::Release(screen);
        Frames(1);
    }
    void Screenshot(const std::string& name) {
        Engine::Graphics::renderingEnabled = true;
        Frames(1);
        const std::string file = (shots / (name + ".png")).string();
        ASSERT_TRUE(Engine::Graphics::SaveScreenshot(file)) << name;
        Engine::Graphics::renderingEnabled = false;
        auto png = Engine::Texture2D::LoadImageFile(file);
        ASSERT_NE(png, nullptr);
        images[name] = png;
    }
    // Pixels of exactly this marker colour (the buttons' faces).
    static int ColourPixels(const Engine::Texture2D& image, Engine::Color32 c) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                Engine::Color32 p = image.GetPixel32(x, y);
                n += std::abs(p.r - c.r) <= 3 && std::abs(p.g - c.g) <= 3 && std::abs(p.b - c.b) <= 3;
            }
        return n;
    }

    // One whole letter; answers an empty text or what stalled.
    std::string PlayLetter(char letter, bool screenshots) {
        GameData::LetterChoosed = static_cast<char16_t>(letter);
        Engine::SceneManager::LoadScene(SCENE_NAME);
        Frames(2);
        // The default 10 px threshold stands for a phone's dense screen; on this
        // 320 x 180 one it would be half a world unit, past O's snap distance.
        if (auto* events = Engine::EventSystem::current()) events->pixelDragThreshold = 2;
        LetterTraceData data;
        if (!LoadLetterTraceData(std::string(1, letter), data)) return "no letter data";
        auto* level = LetterLevelManager::Instance;
        auto* manager = SecondGamePlayManager::Instance;
        if (!level || !manager) return "no level";

        if (screenshots) {
            strokeMiddles.clear();
            for (const auto& stroke : data.strokes) strokeMiddles.push_back(WorldToScreen(Middle(stroke)));
            if (!RunUntil([&] { return level->_currentStage == 0 && level->_pointsObjects[0]->activeSelf(); }, 400))
                return "demonstration did not start";
            Frames(150);
            Screenshot("demonstration");
        }
        for (size_t k = 1; k <= data.strokes.size(); ++k) {
            const int ki = static_cast<int>(k);
            auto ready = [&] {
                SnapToPath* knob = level->_slider[k - 1].Get();
                return level->_stages[1]->activeInHierarchy() && knob && knob->gameObject()->activeInHierarchy() &&
                       std::fabs(level->_stages[1]->transform()->position().x) < 1e-3f && level->_pieceNumber == ki;
            };
            if (!RunUntil(ready, 2400)) return "guided stroke " + std::to_string(k) + " never ready";
            Engine::Ref<DrawSliderPoints> marker = level->_stage2PointsPieces[k - 1];
            SnapToPath* knob = level->_slider[k - 1].Get();
            Drag(data.strokes[k - 1].points);
            if (marker && !marker->isTouched) {
                Vector2 at = knob->transform()->position().xy(), end = marker->transform()->position().xy();
                return "guided stroke " + std::to_string(k) + " not finished: knob at " + std::to_string(at.x) + "," +
                       std::to_string(at.y) + ", end at " + std::to_string(end.x) + "," + std::to_string(end.y);
            }
            if (screenshots && k == 1) Screenshot("guided");
        }
        for (int writing = 1; writing <= 2; ++writing) {
            auto ready = [&] {
                DrawLetter* l = DrawLetter::Instance.Get();
                return l && !l->isFinished && l->transform()->position().SqrMagnitude() < 1e-6f;
            };
            if (!RunUntil(ready, 900)) return "free writing " + std::to_string(writing) + " never arrived";
            DrawLetter* drawLetter = DrawLetter::Instance.Get();
            auto* brush = drawLetter->GetComponentInChildren<Engine::Transform>();
            for (Engine::Transform* child : drawLetter->transform()->children())
                if (child->gameObject()->name == "FingerBrush") brush = child;
            // Stroke by stroke with the finger held; letter A is shot after its first stroke.
            Engine::TestInput::Press(WorldToScreen(brush->position().xy()));
            Frames(1);
            Vector2 finger = brush->position().xy();
            for (size_t st = 0; st < data.strokes.size(); ++st) {
                // Over to the stroke's start without lifting, then along it.
                std::vector<Vector2> way = Between(finger, data.strokes[st].points.front());
                way.insert(way.end(), data.strokes[st].points.begin(), data.strokes[st].points.end());
                for (Vector2 p : way) {
                    Engine::TestInput::Move(WorldToScreen(p));
                    Frames(1);
                }
                finger = way.back();
                if (screenshots && writing == 1 && st == 0) {
                    Frames(10);  // the brush catches up with the finger
                    Screenshot("free_writing");
                }
            }
            Frames(5);  // the finger rests at the end
            const Vector2 brushAtLift = brush->position().xy(), fingerAtLift = data.strokes.back().points.back();
            Engine::TestInput::Release(WorldToScreen(fingerAtLift));
            Frames(2);
            // The brush followed the finger to the end of the last stroke.
            if ((brushAtLift - fingerAtLift).Magnitude() > 0.6f)
                return "free writing " + std::to_string(writing) + ": brush left behind at " + std::to_string(brushAtLift.x) +
                       "," + std::to_string(brushAtLift.y);
            if (!RunUntil([&] { return drawLetter->isFinished; }, 400))
                return "free writing " + std::to_string(writing) + " not finished (" +
                       std::to_string(drawLetter->howMuchPointsTouched) + " of " +
                       std::to_string(static_cast<int>(drawLetter->_howMuchPoints)) + ")";
        }
        Engine::GameObject* next = Engine::GameObject::Find(NEXT_BUTTON_OBJECT);
        if (!next) return "no next button";
        // The first time on a device the write-again button stays greyed until the tutorial ends.
        auto shown = [&] {
            return next->transform()->localScale().x > 0.99f && manager->_paintButton &&
                   manager->_paintButton->IsInteractable();
        };
        if (!RunUntil(shown, 900)) return "stage buttons never shown";
        if (screenshots) {
            Frames(15);  // the button's tint settles
            Screenshot("buttons");
        }
        Tap(UiToScreen(next));
        Frames(2);
        if (Engine::SceneManager::GetActiveScene().name() != "ThirdGamePlay") return "next did not open the object game";
        return "";
    }

    std::unique_ptr<Engine::ScopedLogCapture> capture;
    std::filesystem::path shots;
    std::map<std::string, std::shared_ptr<Engine::Texture2D>> images;
    std::vector<Vector2> strokeMiddles;  // screen points of letter A's strokes
};

TEST_F(TraceFlowE2E, EveryLetterIsWrittenToTheNextButton) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::string stalled = PlayLetter(letter, letter == 'A');
        EXPECT_EQ(stalled, "") << "letter " << letter;
        if (letter == 'A') {
            ASSERT_EQ(images.size(), 4u);
            const Engine::Color32 skipBlue{52, 152, 219, 255}, nextGreen{46, 204, 113, 255},
                writePurple{155, 89, 182, 255};
            // Demonstration: no stage buttons yet; guided stroke: the skip button.
            EXPECT_EQ(ColourPixels(*images["demonstration"], skipBlue), 0);
            EXPECT_GT(ColourPixels(*images["guided"], skipBlue), 20);
            // The end: write again and next are shown.
            EXPECT_GT(ColourPixels(*images["buttons"], nextGreen), 20);
            EXPECT_GT(ColourPixels(*images["buttons"], writePurple), 20);
            // The knob and the finger brush paint the letter's pieces where they went, and only there.
            ASSERT_EQ(strokeMiddles.size(), 3u);
            for (const char* stage : {"guided", "free_writing"}) {
                EXPECT_TRUE(Painted(At(*images[stage], strokeMiddles[0]))) << stage;
                EXPECT_FALSE(Painted(At(*images[stage], strokeMiddles[1]))) << stage;
                EXPECT_FALSE(Painted(At(*images[stage], strokeMiddles[2]))) << stage;
            }
        }
    }
}

// The bar's fill grows with the knob: barely any fill before the first step, about one step's
// share after the first guided stroke.
TEST_F(TraceFlowE2E, BarFillGrowsWithTheKnob) {
    LetterTraceData data;
    OpenLetterA(data);
    auto* level = LetterLevelManager::Instance;
    auto* manager = SecondGamePlayManager::Instance;
    ASSERT_NE(level, nullptr);
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(RunUntil([&] { return level->_pieceNumber == 1 && level->_stages[1]->activeInHierarchy() &&
                                      std::fabs(level->_stages[1]->transform()->position().x) < 1e-3f &&
                                      manager->_barFill->color.a >= 1; }, 2400));
    const Engine::Color32 fillOrange{255, 196, 60, 255};
    Screenshot("bar_empty");
    const int empty = ColourPixels(*images["bar_empty"], fillOrange);
    Drag(data.strokes[0].points);
    ASSERT_TRUE(RunUntil([&] { return manager->_slider && !Engine::Tweens::IsTweening(manager->_slider->transform()) &&
                                      manager->_slider->transform()->position().x > -2.5f; }, 300));
    Screenshot("bar_one_step");
    const int oneStep = ColourPixels(*images["bar_one_step"], fillOrange);
    // The whole fill is about 6.5 units by 0.3 at 18 px a unit: some 600 pixels; one step of five is over 80.
    EXPECT_LT(empty, 40);
    EXPECT_GT(oneStep, empty + 30);
    EXPECT_LT(oneStep, 400);
}

class FreeWritingE2E : public TraceFlowE2E {
protected:
    // The tracing scene of letter A skipped to its free writing: the letter in place, its brush waiting.
    void OpenFreeWriting() {
        GameData::LetterChoosed = u'A';
        Engine::SceneManager::LoadScene(SCENE_NAME);
        Frames(2);
        ASSERT_TRUE(LoadLetterTraceData("A", data));
        auto* manager = SecondGamePlayManager::Instance;
        ASSERT_NE(manager, nullptr);
        Engine::GameObject* skip = Engine::GameObject::Find(SKIP_BUTTON_OBJECT);
        ASSERT_NE(skip, nullptr);
        ASSERT_TRUE(RunUntil([&] { return manager->_skipButton->IsInteractable() && skip->transform()->localScale().x > 0.99f; }, 2400));
        Tap(UiToScreen(skip));
        Engine::GameObject* write = Engine::GameObject::Find(WRITE_AGAIN_BUTTON_OBJECT);
        ASSERT_TRUE(RunUntil([&] { return manager->_paintButton->IsInteractable() && write->transform()->localScale().x > 0.99f; }, 1200));
        Tap(UiToScreen(write));
        ASSERT_TRUE(RunUntil([&] {
            DrawLetter* l = DrawLetter::Instance.Get();
            return l && !l->isFinished && l->transform()->position().SqrMagnitude() < 1e-6f;
        }, 900));
        letter = DrawLetter::Instance.Get();
    }
    LetterTraceData data;
    DrawLetter* letter = nullptr;
};

// Free writing: a finger put down on the letter away from the brush and drawn quickly along a
// stroke paints the whole stroke, no gaps between the dabs. The brush never pulses, neither when
// the letter arrives nor for a press beside it, and it stays with the finished letter.
TEST_F(FreeWritingE2E, ScribbleFromOffTheBrushPaintsAJoinedLine) {
    OpenFreeWriting();
    ASSERT_EQ(data.strokes.size(), 3u);
    ASSERT_NE(letter, nullptr);
    Engine::Transform* brush = nullptr;
    for (Engine::Transform* child : letter->transform()->children())
        if (child->gameObject()->name == "FingerBrush") brush = child;
    ASSERT_NE(brush, nullptr);
    // Arrived: the brush waits as it is.
    for (int i = 0; i < 40; ++i) {
        ASSERT_FLOAT_EQ(brush->localScale().x, 1.0f) << "frame " << i << " after the arrival";
        Frames(1);
    }
    const Vector2 brushAt = brush->position().xy();

    // The crossbar, far from the brush waiting at the first stroke's start, in four big jumps.
    const LetterStroke& bar = data.strokes[2];
    ASSERT_GT((bar.points.front() - brushAt).Magnitude(), 1.0f);
    const Vector2 a = bar.points.front(), b = bar.points.back();
    Engine::TestInput::Press(WorldToScreen(a));
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
        Engine::TestInput::Move(WorldToScreen(a + (b - a) * (i / 4.0f)));
        Frames(1);
    }
    Frames(20);  // the brush catches up with the resting finger
    EXPECT_LT((brush->position().xy() - b).Magnitude(), 0.3f);
    Engine::TestInput::Release(WorldToScreen(b));
    Frames(2);
    EXPECT_GT(letter->howMuchPointsTouched, 0);

    Screenshot("scribble");
    const auto& shot = *images["scribble"];
    for (int k = 1; k < 7; ++k) {  // the brush itself covers the end
        const Vector2 p = a + (b - a) * (k / 8.0f);
        EXPECT_TRUE(Painted(At(shot, WorldToScreen(p)))) << "gap at " << k << "/8 of the crossbar ";
    }
    EXPECT_FALSE(Painted(At(shot, WorldToScreen(Middle(data.strokes[1])))));

    // A press off the letter changes nothing about the brush.
    const Vector2 away = WorldToScreen({-7, -4});
    const Engine::Vector3 restingAt = brush->position();
    Engine::TestInput::Press(away);
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        ASSERT_FLOAT_EQ(brush->localScale().x, 1.0f) << "frame " << i << " of the press";
    }
    Engine::TestInput::Release(away);
    Frames(2);
    EXPECT_LT((brush->position() - restingAt).Magnitude(), 0.05f);
    ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), SCENE_NAME);
    Frames(20);

    // Finish the letter: its brush stays as it was, not stopped.
    ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), SCENE_NAME);
    for (const auto& stroke : data.strokes) Drag(stroke.points);
    ASSERT_TRUE(RunUntil([&] { return letter->isFinished; }, 400));
    Frames(30);
    auto* slider = brush->gameObject()->GetComponent<SecondGamePlay::PaintFingerSlider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(slider->IsStopped());
    EXPECT_TRUE(slider->enabled());
    EXPECT_NE(brush->gameObject()->GetComponent<Engine::Rigidbody2D>(), nullptr);
    EXPECT_GT(brush->localScale().x, 0.99f);
}

// Letter A's guided first stroke drawn in two big jumps, each frame carrying
// half of the finger's way: the knob follows every reported position
// within the snap distance and reaches the stroke's end.
TEST_F(TraceFlowE2E, AGuidedStrokeInBigJumpsFollowsTheWholeWay) {
    LetterTraceData data;
    OpenLetterA(data);
    auto* level = LetterLevelManager::Instance;
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        SnapToPath* knob = level->_slider[0].Get();
        return level->_stages[1]->activeInHierarchy() && knob && knob->gameObject()->activeInHierarchy() &&
               std::fabs(level->_stages[1]->transform()->position().x) < 1e-3f;
    }, 2400));
    std::vector<Vector2> way{data.strokes[0].points.front()};
    for (size_t i = 0; i + 1 < data.strokes[0].points.size(); ++i) {
        std::vector<Vector2> part = Between(data.strokes[0].points[i], data.strokes[0].points[i + 1]);
        way.insert(way.end(), part.begin(), part.end());
        way.push_back(data.strokes[0].points[i + 1]);
    }
    Engine::Ref<DrawSliderPoints> marker = level->_stage2PointsPieces[0];
    ASSERT_TRUE(marker);
    Engine::TestInput::Press(WorldToScreen(way.front()));
    Frames(1);
    for (int jump = 1; jump <= 2; ++jump) {
        const size_t from = way.size() * static_cast<size_t>(jump - 1) / 2, to = way.size() * static_cast<size_t>(jump) / 2;
        ASSERT_GT((way[to - 1] - way[from]).Magnitude(), SnapToPath::SNAP_DISTANCE);  // a jump the snap alone cannot take
        for (size_t i = from; i < to; ++i) Engine::TestInput::Move(WorldToScreen(way[i]));
        Frames(1);
    }
    Frames(3);
    EXPECT_TRUE(!marker || marker->isTouched);
    Engine::TestInput::Release(WorldToScreen(way.back()));
    Frames(2);
}

// A quick zig-zag from leg to leg of the A, the whole of it reported within
// one frame: the paint follows the finger's corners, not a line from its
// first point to its last.
TEST_F(FreeWritingE2E, AZigZagWithinOneFramePaintsItsCorners) {
    OpenFreeWriting();
    ASSERT_NE(letter, nullptr);
    auto along = [](const LetterStroke& s, float f) {
        return s.points[static_cast<size_t>(std::lround(f * static_cast<float>(s.points.size() - 1)))];
    };
    const LetterStroke &left = data.strokes[0], &right = data.strokes[1];
    const std::vector<Vector2> turns{along(left, 0.3f), along(right, 0.3f), along(left, 0.7f), along(right, 0.7f)};
    std::vector<Vector2> way{turns.front()};
    for (size_t i = 1; i < turns.size(); ++i) {
        std::vector<Vector2> part = Between(turns[i - 1], turns[i]);
        way.insert(way.end(), part.begin(), part.end());
        way.push_back(turns[i]);
    }
    // The two corners lie well off the line from the first point to the last.
    const Vector2 a = turns.front(), b = turns.back();
    for (Vector2 c : {turns[1], turns[2]}) {
        const float t = std::clamp(((c - a).x * (b - a).x + (c - a).y * (b - a).y) / (b - a).SqrMagnitude(), 0.0f, 1.0f);
        ASSERT_GT((a + (b - a) * t - c).Magnitude(), 0.5f);
    }
    Engine::TestInput::Press(WorldToScreen(a));
    Frames(1);
    for (Vector2 p : way) Engine::TestInput::Move(WorldToScreen(p));
    Frames(1);
    Frames(10);
    Engine::TestInput::Release(WorldToScreen(b));
    Frames(2);
    Screenshot("zigzag");
    for (Vector2 c : {turns[1], turns[2]})
        EXPECT_TRUE(Painted(At(*images["zigzag"], WorldToScreen(c)))) << "corner " << c.x << "," << c.y;
}

// A window over the tracing game takes the pointer: a drag on it paints
// nothing beneath and counts no point, and lifts on it are not the letter's
// lifts (a letter past 80 % finishes at its own finger's lift, not at a tap on
// the window).
TEST_F(FreeWritingE2E, AWindowOverTheGameTakesTheDragsAndLifts) {
    OpenFreeWriting();
    ASSERT_NE(letter, nullptr);
    auto* canvasObject = Engine::GameObject::Create<Engine::RectTransform>("Window");
    auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
    canvas->sortingOrder = 100;
    auto* panel = Engine::GameObject::Create<Engine::RectTransform>("Panel", canvasObject->transform());
    auto* panelRect = static_cast<Engine::RectTransform*>(panel->transform());
    panelRect->SetAnchors({0, 0}, {1, 1});
    panelRect->SetSizeDelta({0, 0});
    panel->AddComponent<Engine::Image>()->color = {1, 1, 1, 0.9f};
    Frames(1);

    Screenshot("before");
    const int pointsBefore = letter->howMuchPointsTouched;
    for (const auto& stroke : data.strokes) Drag(stroke.points);
    EXPECT_EQ(letter->howMuchPointsTouched, pointsBefore);
    Engine::Destroy(canvasObject);
    Frames(1);
    Screenshot("after");
    for (const auto& stroke : data.strokes)
        EXPECT_FALSE(Painted(At(*images["after"], WorldToScreen(Middle(stroke)))));

    // Enough coverage, then a window again: a tap on it leaves the letter as it is.
    std::vector<DrawPoint*> points;
    for (Engine::Transform* t : letter->transform()->Find("Points")->children())
        if (auto* p = t->gameObject()->GetComponent<DrawPoint>()) points.push_back(p);
    ASSERT_FALSE(points.empty());
    for (size_t i = 0; i < points.size() * 9 / 10; ++i) points[i]->Touch();
    canvasObject = Engine::GameObject::Create<Engine::RectTransform>("Window");
    canvasObject->AddComponent<Engine::Canvas>()->sortingOrder = 100;
    panel = Engine::GameObject::Create<Engine::RectTransform>("Panel", canvasObject->transform());
    panelRect = static_cast<Engine::RectTransform*>(panel->transform());
    panelRect->SetAnchors({0, 0}, {1, 1});
    panelRect->SetSizeDelta({0, 0});
    panel->AddComponent<Engine::Image>()->color = {1, 1, 1, 0.9f};
    Frames(1);
    Tap(WorldToScreen(Middle(data.strokes[0])));
    Frames(3);
    EXPECT_FALSE(letter->isFinished);
    Engine::Destroy(canvasObject);
    Frames(1);
    // The child's own lift over the letter finishes it.
    Drag({Middle(data.strokes[0]), Middle(data.strokes[0]) + Vector2{0.1f, 0}});
    EXPECT_TRUE(RunUntil([&] { return letter->isFinished; }, 60));
}

}  // namespace
