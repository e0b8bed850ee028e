// The tracing game: path snapping, demonstration, stroke ends, coverage,
// the progress bar and the skip, on the real scene and level templates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/start/Engine.h"
#include "game/shared/GameTestFixture.h"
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
#include "paint/PaintableTexture.h"

using namespace SecondGamePlay;
using Engine::Vector2;

namespace {

// Loads the real tracing scene and steps it, with a listener that records each clip played. Tests
// use the recorded sounds as proof that something happened, and how often. The record runs on
// across scene loads, so a test compares with a count taken earlier or clears it.
class TraceTest : public GameTest::Fixture {
protected:
    void SetUp() override {
        GameTest::Fixture::SetUp();
        Engine::InstallFrame();
        // Turns off drawing, but paint can still be checked, because PaintedTexels reads the
        // canvas texture itself.
        Engine::Graphics::renderingEnabled = false;
        clipToken = Trace::ClipPlayed.Add([this](const std::string& clip, int channel) { clips.push_back({clip, channel}); });
    }
    void TearDown() override {
        // The listener holds this fixture's address, so it must go before the fixture does.
        // Removing it ahead of the base TearDown also keeps sounds from the final reset out of the
        // record.
        Trace::ClipPlayed.Remove(clipToken);
        GameTest::Fixture::TearDown();
    }
    void LoadScene(char letter) {
        // The letter is a global that has to be set before the load, so that the scene comes up
        // for it.
        GameData::LetterChoosed = static_cast<char16_t>(letter);
        Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
        Engine::SceneList::Register(1, SCENE_NAME, BuildSecondGamePlayScene);
        Engine::SceneList::Register(2, "ThirdGamePlay", [](Engine::Scene& s) { s.CreateGameObject("Content"); });
        Engine::SceneManager::LoadScene(SCENE_NAME);
        Frames(2);
    }
    // Counts 60 steps to a second, so Seconds(2.2f) runs 132 frames. Rounding to the nearest keeps
    // a product just under a whole number from losing a frame.
    static void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
    // Needs a main camera: load the scene or call MakeCamera before using this.
    static Vector2 ToScreen(Vector2 world) {
        return Engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0}).xy();
    }
    // Steps until the condition holds; false after the limit.
    static bool RunUntil(const std::function<bool()>& condition, int limit = 6000) {
        // The condition is tested before each step, so one that already holds costs no frame. The
        // default limit of 6000 frames is 100 seconds.
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            Frames(1);
        }
        // Tests the state left by the last step, which the loop has not looked at.
        return condition();
    }
    // Drags a finger through world points (press at the first, release at the last).
    static void Drag(const std::vector<Vector2>& points) {
        // The list must not be empty, since its first and last elements are read unchecked. The
        // finger covers one point per frame, so the spacing of the points sets its speed.
        Engine::TestInput::Press(ToScreen(points.front()));
        Frames(1);
        for (Vector2 p : points) {
            Engine::TestInput::Move(ToScreen(p));
            Frames(1);
        }
        Engine::TestInput::Release(ToScreen(points.back()));
        Frames(2);
    }
    static bool InGuided(int k) {
        // Strokes count from 1 here while _slider counts from 0. The index is not checked against
        // the size, so k must name an existing stroke.
        auto* level = LetterLevelManager::Instance;
        // The guided strokes live in stage index 1. The tests run left to right, so the size is
        // known before the entry is read and the entry is known to exist before it is asked for
        // its state.
        if (!level || level->_stages.size() < 2 || !level->_stages[1] || !level->_stages[1]->activeInHierarchy()) return false;
        SnapToPath* knob = level->_slider[k - 1].Get();
        // The group has arrived at the origin and the knob can be dragged.
        return knob && knob->gameObject()->activeInHierarchy() && std::fabs(level->_stages[1]->transform()->position().x) < 1e-3f;
    }
    // Matches the whole name on any channel; a test that cares about the channel has to go through
    // clips itself.
    int Count(const std::string& clip) const {
        int n = 0;
        for (auto& c : clips) n += c.first == clip;
        return n;
    }
    std::vector<std::pair<std::string, int>> clips;
    Engine::EventToken clipToken = 0;
};

// --- closest point on the stroke ---

struct ClosestCase {
    const char* name;
    std::vector<Vector2> path;
    Vector2 finger;
    Vector2 expected;
};

// The expected point is the finger's projection onto the nearest segment, held between the
// segment's ends. In the corner case the finger at (-0.5, 0.5) projects to (-0.5, 0) on one leg
// and (0, 0.5) on the other, both 0.5 away, and the first must win.
TEST_F(TraceTest, ClosestPointOnPolyline) {
    const std::vector<ClosestCase> cases = {
        {"on a segment", {{0, 0}, {2, 0}}, {1, 1}, {1, 0}},
        {"clamped to the end", {{0, 0}, {2, 0}}, {3, 1}, {2, 0}},
        {"clamped to the start", {{0, 0}, {2, 0}}, {-1, -1}, {0, 0}},
        // Equal distance to both legs of a corner: the earlier segment's point.
        {"tie takes the earlier segment", {{-1, 0}, {0, 0}, {0, 1}}, {-0.5f, 0.5f}, {-0.5f, 0}},
        {"tie between parallel segments", {{0, 1}, {2, 1}, {2, -1}, {0, -1}}, {1, 0}, {1, 1}},
        {"zero-length segment never wins", {{2, 0}, {2, 0}, {2, 2}}, {1, 1}, {2, 1}},
        {"only a zero-length segment answers the finger", {{3, 3}, {3, 3}}, {0, 0}, {0, 0}},
        {"one point answers the finger", {{1, 1}}, {3, 4}, {3, 4}},
        {"no points answers the finger", {}, {-2, 7}, {-2, 7}},
    };
    // One knob serves all the cases, so SetPositions has to replace the former path completely,
    // also when the new one is empty.
    auto* knob = Engine::GameObject::Create("Knob")->AddComponent<SnapToPath>();
    for (const auto& c : cases) {
        knob->SetPositions(c.path);
        Vector2 got = knob->GetClosestPoint(c.finger);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.name;
    }
    // A segment with equal ends has no direction to project on. NaN compares false with any
    // number, so such a point cannot be found nearer than another, which agrees with the
    // zero-length cases in the table.
    Vector2 nan = SnapToPath::GetPointOnLine({1, 1}, {1, 1}, {0, 0});
    EXPECT_TRUE(std::isnan(nan.x));
}

TEST_F(TraceTest, SnapDistanceIsTighterForOAndQ) {
    // The conditional binds looser than the || before it, so O and Q expect 0.5 and the other 24
    // letters 1.5.
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_FLOAT_EQ(SnapToPath::SnapDistanceFor(static_cast<char16_t>(c)), c == 'O' || c == 'Q' ? 0.5f : 1.5f) << c;

    // A knob at the origin on a straight path: a finger whose closest path point
    // is 1 away moves it for 'A' but not for 'O'.
    auto* go = Engine::GameObject::Create("Knob");
    auto* knob = go->AddComponent<SnapToPath>();
    knob->SetPositions({{0, 0}, {4, 0}});
    MakeCamera();
    for (auto [letter, moves] : {std::pair{'A', true}, std::pair{'O', false}}) {
        GameData::LetterChoosed = static_cast<char16_t>(letter);
        // Back to the origin, because the pass for 'A' leaves the knob at x 1. The finger at (1,
        // 0.3) projects to (1, 0), which is within 1.5 of the origin but not within 0.5.
        go->transform()->SetPosition({0, 0, 0});
        knob->DragStep(ToScreen({1.0f, 0.3f}));
        EXPECT_NEAR(go->transform()->position().x, moves ? 1.0f : 0.0f, 1e-3f) << letter;
        EXPECT_NEAR(go->transform()->position().y, 0.0f, 1e-3f) << letter;
    }
    // Far along the path: nothing moves even for 'A'.
    GameData::LetterChoosed = u'A';
    go->transform()->SetPosition({0, 0, 0});
    // The nearest path point is 3 units from the knob, twice the 1.5 allowed for 'A'.
    knob->DragStep(ToScreen({3.0f, 0}));
    EXPECT_NEAR(go->transform()->position().x, 0.0f, 1e-3f);
}

// --- demonstration ---

TEST_F(TraceTest, DemonstrationPaintsOnTheFrameItsTimeIsUp) {
    LoadScene('L');
    auto* level = LetterLevelManager::Instance;
    ASSERT_NE(level, nullptr);
    ASSERT_FALSE(level->_paintableTextures.empty());
    auto* canvas = level->_paintableTextures[0].Get();
    std::vector<int> paintFrames;
    // Notes the frame number of each paint, to be compared below with the frame in which the stage
    // changes.
    canvas->OnPaintPositionAction = [&](Vector2) { paintFrames.push_back(Engine::Time::frameCount()); };
    int endFrame = -1;
    ASSERT_TRUE(RunUntil([&] {
        // Keeps the first frame in which the next stage is seen; the check on endFrame stops a
        // later call from overwriting it.
        if (level->_currentStage >= 1 && endFrame < 0) endFrame = Engine::Time::frameCount();
        return endFrame >= 0;
    }));
    ASSERT_FALSE(paintFrames.empty());
    // The last paint must fall in the very frame that ends the demonstration: an earlier one would
    // mean the final stretch was dropped, a later one that painting ran on into the next stage.
    EXPECT_EQ(paintFrames.back(), endFrame);
    // The point marks go, the guide line stays.
    EXPECT_FALSE(level->_pointsObjects[0]->activeSelf());
    EXPECT_TRUE(level->_lines[0]->activeSelf());
    // The stroke's painted end reaches the stroke's last point.
    Vector2 last = level->_paintAnimationPoints[0]->position().xy();
    EXPECT_LT((canvas->LastPaintPosition() - last).Magnitude(), 0.05f);
}

// --- stroke ends ---

TEST_F(TraceTest, StrokeEndCountsOnceAndFeedbackAlternatesAcrossLetters) {
    // Fixes which praise comes first. The counter is static and is not set again for the second
    // letter, so the alternation has to carry over the scene load.
    DrawSliderPoints::SoundNum = 1;
    std::vector<std::string> praise;
    for (char letter : {'I', 'L'}) {
        LoadScene(letter);
        ASSERT_TRUE(RunUntil([] { return InGuided(1); })) << letter;
        auto* level = LetterLevelManager::Instance;
        DrawSliderPoints* marker = level->_stage2PointsPieces[0].Get();
        Engine::Collider2D* knob = level->_slider[0]->GetComponent<Engine::Collider2D>();
        const int before = Count("positivefeedback1") + Count("positivefeedback2");
        // The contact is reported by a direct call, so the test does not depend on dragging the
        // knob there.
        marker->OnOverlapEnter(*knob);
        marker->OnOverlapEnter(*knob);  // a second contact is ignored
        EXPECT_TRUE(marker->isTouched);
        EXPECT_FALSE(marker->GetComponent<Engine::Collider2D>()->enabled());
        EXPECT_EQ(Count("positivefeedback1") + Count("positivefeedback2"), before + 1);
        for (auto& c : clips)
            if (c.first.rfind("positivefeedback", 0) == 0) praise.push_back(c.first);
        // Without this the pass for 'L' would collect the praise of 'I' a second time.
        clips.clear();
        Seconds(1.5f);
        // One step for both letters: the count starts afresh with each loaded scene, unlike
        // SoundNum.
        EXPECT_EQ(SecondGamePlayManager::Instance->BarStepsDone(), 1) << letter;
    }
    EXPECT_EQ(praise, (std::vector<std::string>{"positivefeedback1", "positivefeedback2"}));
}

TEST_F(TraceTest, TouchDragAlongTheStrokeReachesItsEnd) {
    LoadScene('L');
    ASSERT_TRUE(RunUntil([] { return InGuided(1); }));
    auto* level = LetterLevelManager::Instance;
    SnapToPath* knob = level->_slider[0].Get();
    std::vector<Vector2> path;
    // The stroke is the list of the path's children in order, so dragging through them in turn
    // follows the writing direction.
    for (Engine::Transform* p : knob->path->children()) path.push_back(p->position().xy());
    ASSERT_GE(path.size(), 2u);
    Drag(path);
    Vector2 at = knob->transform()->position().xy();
    // The knob stops where it first overlaps the end marker.
    EXPECT_LT((at - path.back()).Magnitude(), STROKE_KNOB_RADIUS + STROKE_END_RADIUS) << at.x << " " << at.y;
    // A touched marker may already be gone by now, so the null test has to come before isTouched
    // is read.
    EXPECT_TRUE(level->_stage2PointsPieces[0].IsNull() || level->_stage2PointsPieces[0]->isTouched);
    Seconds(1.5f);
    // Pieces count from 1, so 2 means that the first stroke is done and the second one is open.
    EXPECT_EQ(level->_pieceNumber, 2);
}

// Texels of a canvas that carry paint.
int PaintedTexels(LumoPaint::PaintableTexture* canvas) {
    auto texture = canvas ? canvas->GetTexture() : nullptr;
    // No canvas or no texture counts as no paint, so callers can take a count before anything has
    // been painted.
    if (!texture) return 0;
    int n = 0;
    for (Engine::Color32 c : texture->GetPixels32()) n += c.a > 0;
    return n;
}

TEST_F(TraceTest, FingerAwayFromTheKnobPaintsNoPiece) {
    LoadScene('A');
    ASSERT_TRUE(RunUntil([] { return InGuided(1); }));
    auto* level = LetterLevelManager::Instance;
    // Counts are taken per stroke up front, because the test is about change and not about the
    // canvases being empty.
    std::vector<int> before;
    for (auto& knob : level->_slider) before.push_back(PaintedTexels(knob->_paintableTextures.Get()));
    // A finger pressed and moved over the lower half of the second stroke, away from the first stroke's knob.
    std::vector<Vector2> second;
    auto children = level->_slider[1]->path->children();
    // Starts at the middle child: with 9 children it takes indices 4 to 8.
    for (size_t i = children.size() / 2; i < children.size(); ++i) second.push_back(children[i]->position().xy());
    Drag(second);
    for (size_t i = 0; i < level->_slider.size(); ++i)
        EXPECT_EQ(PaintedTexels(level->_slider[i]->_paintableTextures.Get()), before[i]) << "stroke " << i + 1;
    EXPECT_EQ(level->_pieceNumber, 1);
}

TEST_F(TraceTest, FingerBrushFollowsTheFingerAndPaintsWhereItGoes) {
    LoadScene('I');
    auto* level = LetterLevelManager::Instance;
    ASSERT_NE(level, nullptr);
    // Asks for the writing stage directly, without playing the demonstration and the guided
    // strokes first.
    Engine::GameObject* letterObject = level->LoadStage3();
    ASSERT_NE(letterObject, nullptr);
    Seconds(2.2f);  // slides in
    auto* brush = letterObject->GetComponentInChildren<PaintFingerSlider>();
    ASSERT_NE(brush, nullptr);
    LumoPaint::PaintableTexture* canvas = brush->_paintableTextures.Get();
    ASSERT_NE(canvas, nullptr);
    const Vector2 start = brush->transform()->position().xy();
    const int before = PaintedTexels(canvas);
    std::vector<Vector2> way;
    // Gives 21 points 0.2 apart, a straight way 4 units down from the brush.
    for (int i = 0; i <= 20; ++i) way.push_back(start + Vector2{0, -0.2f} * static_cast<float>(i));
    Engine::TestInput::Press(ToScreen(way.front()));
    Frames(1);
    for (Vector2 p : way) {
        Engine::TestInput::Move(ToScreen(p));
        Frames(1);
    }
    // The finger stays down and still for these frames, which gives the brush time to catch up.
    // The tolerance below equals one step of the way.
    Frames(10);
    // Right under the finger, not left where it was pressed.
    EXPECT_LT((brush->transform()->position().xy() - way.back()).Magnitude(), 0.2f);
    EXPECT_TRUE(brush->IsDragged());
    const int during = PaintedTexels(canvas);
    EXPECT_GT(during, before);
    Engine::TestInput::Release(ToScreen(way.back()));
    Frames(2);
    EXPECT_FALSE(brush->IsDragged());
    // A press away from the brush paints nothing.
    Engine::TestInput::Press(ToScreen(start + Vector2{1.5f, 0}));
    Frames(3);
    Engine::TestInput::Release(ToScreen(start + Vector2{1.5f, 0}));
    Frames(2);
    // That press was 1.5 units to the side of a vertical way, so it lay at least that far from
    // each point the finger had dragged through.
    EXPECT_EQ(PaintedTexels(canvas), during);
}

TEST_F(TraceTest, MarkerTouchedByOtherThingsFliesAwayUncounted) {
    LoadScene('I');
    ASSERT_TRUE(RunUntil([] { return InGuided(1); }));
    auto* level = LetterLevelManager::Instance;
    DrawSliderPoints* marker = level->_stage2PointsPieces[0].Get();
    auto* stranger = Engine::GameObject::Create("Stranger")->AddComponent<Engine::CircleCollider2D>();
    marker->OnOverlapEnter(*stranger);
    EXPECT_FALSE(marker->isTouched);
    EXPECT_TRUE(marker->IsFlying());
    // The marker is destroyed during the wait, after which the raw pointer must not be used. The
    // Ref reads as null then.
    Engine::Ref<DrawSliderPoints> ref(marker);
    Seconds(1.5f);
    EXPECT_TRUE(ref.IsNull());
    EXPECT_EQ(SecondGamePlayManager::Instance->BarStepsDone(), 0);
}

// --- free writing coverage ---

class CoverageTest : public TraceTest {
protected:
    // Adds to pointsOf without clearing it. A test that makes a second letter has to empty
    // pointsOf and set touched to 0 first, or TouchPoints goes on with the older letter's points.
    DrawLetter* MakeLetter(int points) {
        auto* root = Engine::GameObject::Create("Letter");
        auto* letter = root->AddComponent<DrawLetter>();
        letter->_howMuchPoints = static_cast<float>(points);
        for (int i = 0; i < points; ++i) {
            auto* p = Engine::GameObject::Create("P", root->transform());
            p->AddComponent<Engine::CircleCollider2D>()->SetIsTrigger(true);
            pointsOf.push_back(p->AddComponent<DrawPoint>());
        }
        Frames(1);
        return letter;
    }
    void TouchPoints(int n) {
        // Goes on from where the last call stopped: 14 and then 1 touches indices 0 to 14, 15
        // points in all. The sum must not pass the number of points made.
        for (int i = 0; i < n; ++i) pointsOf[touched++]->Touch();
    }
    int Finishes() const {
        int n = 0;
        // Compares just the start of the name, since the praise clip alternates between two
        // numbered ones.
        for (auto& c : clips) n += c.first.rfind("positivefeedback", 0) == 0;
        return n;
    }
    std::vector<DrawPoint*> pointsOf;
    int touched = 0;
};

TEST_F(CoverageTest, LiftCoverageTable) {
    struct Case {
        int touched;
        bool finishesAtOnce;
        bool fallback;
    };
    // 20 points: 80 % is 16, 65 % is 13.
    for (Case c : {Case{17, true, false}, Case{16, false, true}, Case{14, false, true}, Case{13, false, false},
                   Case{0, false, false}}) {
        pointsOf.clear();
        touched = 0;
        DrawLetter* letter = MakeLetter(20);
        // A finished letter leaves and is destroyed: watch it through a weak handle.
        Engine::Ref<DrawLetter> ref(letter);
        // Clips pile up over the whole table, so each row is judged by the difference from this
        // count.
        const int before = Finishes();
        TouchPoints(c.touched);
        letter->CheckPointsInStage3();
        // Both limits are exclusive. 17 of 20 is 85 % and finishes at once; 16 is exactly 80 % and
        // still has to wait; 13 is exactly 65 % and does not even start the timer.
        EXPECT_EQ(letter->isFinished, c.finishesAtOnce) << c.touched;
        EXPECT_EQ(letter->IsFallbackPending(), c.fallback) << c.touched;
        // Just past the 5 second fallback, so a pending letter has finished by the checks below.
        Seconds(5.1f);
        EXPECT_EQ(Finishes() - before, c.finishesAtOnce || c.fallback ? 1 : 0) << c.touched;
        if (ref) {
            EXPECT_EQ(ref->isFinished, c.finishesAtOnce || c.fallback) << c.touched;
            // A letter that is still here is removed by hand, so that the next row does not run
            // beside it.
            Engine::Destroy(ref->gameObject());
        }
        Frames(1);
    }
}

TEST_F(CoverageTest, TwoLiftsGiveOneTimerAndAHighLiftCancelsIt) {
    DrawLetter* letter = MakeLetter(20);
    TouchPoints(14);
    int finishes = 0;
    auto token = Trace::ClipPlayed.Add([&](const std::string& clip, int) { finishes += clip.rfind("positivefeedback", 0) == 0; });
    letter->CheckPointsInStage3();
    Seconds(1);
    TouchPoints(1);
    letter->CheckPointsInStage3();  // still between 65 and 80 %: no second timer
    // Now 4.9 s after the first lift and 3.9 s after the second.
    Seconds(3.9f);
    EXPECT_FALSE(letter->isFinished);
    Seconds(0.2f);  // 5 s after the first lift
    EXPECT_TRUE(letter->isFinished);
    // Runs to 7.1 s. A second timer started by the lift at 1 s would have fired at 6 s and raised
    // the count to 2.
    Seconds(2);
    EXPECT_EQ(finishes, 1);

    pointsOf.clear();
    touched = 0;
    DrawLetter* second = MakeLetter(20);
    TouchPoints(14);
    second->CheckPointsInStage3();
    // 14 and 3 make 17 of 20, or 85 %, so the next lift finishes the letter while its timer is
    // still pending.
    TouchPoints(3);
    second->CheckPointsInStage3();
    EXPECT_TRUE(second->isFinished);
    EXPECT_FALSE(second->IsFallbackPending());
    // Longer than the 5 second timer, so a fallback that was not cancelled would show as a third
    // finish.
    Seconds(6);
    EXPECT_EQ(finishes, 2);
    // The listener refers to a local variable, so it must be removed before the test returns.
    Trace::ClipPlayed.Remove(token);
}

TEST_F(CoverageTest, PointsCreditTheirOwnLetterAndNotAfterItIsFinished) {
    DrawLetter* older = MakeLetter(4);
    std::vector<DrawPoint*> olderPoints = pointsOf;
    pointsOf.clear();
    touched = 0;
    DrawLetter* newer = MakeLetter(4);
    // Instance points at the letter made last, so a point that credited Instance instead of its
    // own letter would raise the wrong count below.
    ASSERT_EQ(DrawLetter::Instance.Get(), newer);
    olderPoints[0]->Touch();
    olderPoints[0]->Touch();
    EXPECT_EQ(older->howMuchPointsTouched, 1);
    EXPECT_EQ(newer->howMuchPointsTouched, 0);
    EXPECT_FALSE(olderPoints[0]->GetComponent<Engine::Collider2D>()->enabled());
    // Sets the flag directly, leaving out the sound and the departure that go with a real finish.
    older->isFinished = true;
    olderPoints[1]->Touch();
    EXPECT_EQ(older->howMuchPointsTouched, 1);
}

// --- progress bar ---

TEST_F(TraceTest, BarFillsAfterExactlyItsStepsAndOnce) {
    for (int steps = 3; steps <= 6; ++steps) {
        auto* bar = Engine::GameObject::Create("Bar");
        auto* knob = Engine::GameObject::Create("Knob", bar->transform());
        // Starts the knob 6.11 units left of the full mark, the distance that the steps together
        // have to cover.
        knob->transform()->SetPosition({SecondGamePlayManager::FULL_BAR_X - 6.11f, 4, 0});
        auto* manager = Engine::GameObject::Create("Manager")->AddComponent<SecondGamePlayManager>();
        manager->_slider = knob;
        manager->_bar = bar;
        Frames(1);
        // Splits the whole into equal shares, so the sum of the steps is the same for 3 as for 6.
        manager->_oneStepInPercents = manager->_is100Percents / static_cast<float>(steps);
        manager->SetBarSteps(steps);
        const int fills = Count("Objective Complete Opt 1");
        for (int i = 1; i <= steps; ++i) {
            manager->StartMoveSliderRoutine(0);
            // Lets one move end before the result is read and the next one starts.
            Seconds(1.1f);
            // With 3 steps the expected answers are false, false, true.
            EXPECT_EQ(manager->IsBarFilled(), i == steps) << steps << " steps, after " << i;
        }
        EXPECT_GE(knob->transform()->position().x, SecondGamePlayManager::FULL_BAR_X);
        manager->FillBar();  // a late call changes nothing
        Seconds(4);
        EXPECT_EQ(Count("Objective Complete Opt 1"), fills + 1);
        EXPECT_TRUE(manager->_bar.IsNull()) << "the full bar is destroyed";
        // A move after the bar is gone does nothing.
        manager->StartMoveSliderRoutine(0);
        Frames(2);
        Engine::Destroy(manager->gameObject());
        Frames(1);
        // Clears the manager's static state, so the next round starts without traces of the
        // destroyed one.
        SecondGamePlayManager::ResetForTests();
    }
}

TEST_F(TraceTest, FillBarBeforeTheFullMarkDoesNothing) {
    auto* knob = Engine::GameObject::Create("Knob");
    knob->transform()->SetPosition({3.2f, 4, 0});
    auto* manager = Engine::GameObject::Create("Manager")->AddComponent<SecondGamePlayManager>();
    // No steps are set or taken here; the knob's place at x 3.2 is the only progress the manager
    // is given.
    manager->_slider = knob;
    manager->FillBar();
    EXPECT_FALSE(manager->IsBarFilled());
}

// --- skip and write again ---

TEST_F(TraceTest, SkipDuringAGuidedStrokeThenWriteAgain) {
    LoadScene('A');
    ASSERT_TRUE(RunUntil([] { return InGuided(1); }));
    auto* manager = SecondGamePlayManager::Instance;
    auto* level = LetterLevelManager::Instance;
    // The second part runs only if the button is not ready yet, and gives it up to 120 frames, 2
    // seconds.
    ASSERT_TRUE(manager->_skipButton->IsInteractable() || RunUntil([&] { return manager->_skipButton->IsInteractable(); }, 120));

    // Stroke 1 reaches its end; skip is pressed while its piece is finishing.
    level->_stage2PointsPieces[0]->OnOverlapEnter(*level->_slider[0]->GetComponent<Engine::Collider2D>());
    // Far less than the 1.5 seconds other tests allow for a stroke to finish, so the skip falls in
    // the middle of it.
    Frames(10);
    const int fills = Count("Objective Complete Opt 1");
    manager->MoveToLastStage();
    // The skip itself counts as the first finished writing stage, which is why writing again
    // brings the count to 2.
    EXPECT_EQ(manager->howMuchStage3Finished, 1);
    EXPECT_FALSE(manager->_skipButton->IsInteractable());
    for (auto& knob : level->_slider)
        if (knob) {
            EXPECT_FALSE(knob->IsMovable());
        }
    // Long enough for the interrupted stroke to have opened the next one, had the skip not stopped
    // it.
    Seconds(6);
    // The finishing stroke neither opened the next stroke nor stepped the bar.
    EXPECT_FALSE(level->_stage2Piecess[1]->activeSelf());
    EXPECT_EQ(level->_pieceNumber, 1);
    EXPECT_FALSE(manager->isStage3Loaded);
    EXPECT_FALSE(level->_stages[1]->activeSelf());
    EXPECT_TRUE(manager->IsBarFilled());
    EXPECT_TRUE(manager->_bar.IsNull());
    EXPECT_TRUE(manager->_letterForFirstNext->gameObject()->activeSelf());
    // Bar celebration ("Objective Complete Opt 1" on channel 0) happened once; the skip's stage change none.
    int celebration = 0;
    // Checks the channel as well, which Count does not, so the same clip on another channel is
    // left out.
    for (auto& c : clips) celebration += c.first == "Objective Complete Opt 1" && c.second == 0;
    EXPECT_EQ(celebration, 1);
    (void)fills;

    // Write again: the count goes to 2 and a writing letter comes.
    Seconds(8);
    manager->PressActivateWriteButton();
    EXPECT_EQ(manager->howMuchStage3Finished, 2);
    Frames(1);
    DrawLetter* letter = DrawLetter::Instance.Get();
    ASSERT_NE(letter, nullptr);
    // Time for the letter to slide in; it has to stand at x 0 afterwards.
    Seconds(2.2f);
    EXPECT_NEAR(letter->transform()->position().x, 0.0f, 1e-3f);
    // Its finish counts 3 and shows the buttons without any bar.
    letter->FinishDrawLetter();
    EXPECT_EQ(manager->howMuchStage3Finished, 3);
    // The bar was destroyed after the skip, so the buttons have to appear without it.
    Seconds(1.2f);
    EXPECT_TRUE(manager->_paintButton->IsInteractable());
    EXPECT_TRUE(manager->_paintButtonAnim->IsPlaying(BUTTON_APPEAR_CLIP));
}

}  // namespace
