// The letter assembly game on letter A's real level: the intro timeline, the
// drop radius, the next button, completion and the pieces' touch rules.
#include "game/assemble/LetterGameFixture.h"

#include "engine/input/TestInput.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"

namespace {

using FirstGamePlay::DragLetter;
using FirstGamePlay::FirstGamePlayManager;
using FirstGamePlay::LetterBuilderManager;

// Adds the wait that most drag tests start with. `level` stays null until OpenAndSeparate has run,
// so Piece must not be called before it; both belong to the scene that is open.
class AssemblyGameTest : public LetterGameTest::Fixture {
protected:
    // Opens letter A and steps to the moment the pieces can be dragged.
    void OpenAndSeparate(char16_t letter = u'A') {
        Open("FirstGamePlay", letter);
        // Instance is tested first because it is null until the scene has built its level. The
        // limit of 8 is in seconds, or 480 frames.
        ASSERT_TRUE(StepUntil([] { return LetterBuilderManager::Instance && LetterBuilderManager::Instance->ifCanBeDrag; }, 8));
        level = LetterBuilderManager::Instance;
        ASSERT_EQ(level->_piecesScripts.size(), 3u);
    }
    DragLetter* Piece(int i) { return level->_piecesScripts[i].Get(); }
    LetterBuilderManager* level = nullptr;
};

TEST_F(AssemblyGameTest, IntroTimelineBringsTheLetterInAndSeparatesThePieces) {
    // Opens the scene directly, because OpenAndSeparate would already step past the timeline that
    // is measured here.
    Open("FirstGamePlay", u'A');
    ASSERT_NE(LetterBuilderManager::Instance, nullptr);
    LetterBuilderManager* l = LetterBuilderManager::Instance;
    EXPECT_EQ(played.front(), "introducingtheletter");
    EXPECT_GT(LumoGame::LetterSound::Length("introducingtheletter"), 0.5f);  // real clips, real waits
    Seconds(1.05f);
    // Arrived at the origin after 1 s; the particles take the level's colour.
    EXPECT_NEAR(l->_letterObject->transform()->position().x, 0, 1e-4);
    // The colour is read from the shared GameData, and the particles are checked against the same
    // level colour, so a letter with another colour needs no change here.
    EXPECT_FLOAT_EQ(GameData::LetterColor.r, l->_color.r);
    EXPECT_EQ(FirstGamePlayManager::Instance->_pieceParticle->startColor.g, l->_color.g);
    Seconds(2.0f);  // 3.05 s: break-up and "assemblethepuzzle"
    EXPECT_EQ(Count("assemblethepuzzle"), 1);
    EXPECT_TRUE(l->_animColored->isPlaying());
    EXPECT_FALSE(l->ifCanBeDrag);
    Seconds(1.1f);  // 4.15 s: separated, not yet draggable
    EXPECT_FALSE(l->ifCanBeDrag);
    EXPECT_TRUE(l->_piecesScripts[0]->GetComponent<Engine::SpriteRenderer>()->enabled());
    EXPECT_FLOAT_EQ(l->_letterColored->color.a, 0);
    Seconds(0.2f);  // 4.35 s
    EXPECT_TRUE(l->ifCanBeDrag);
    for (auto& piece : l->_piecesScripts) {
        EXPECT_NEAR(piece->transform()->localPosition().x, piece->startDragPosition.x, 1e-4);
        EXPECT_NEAR(piece->transform()->localScale().x, DragLetter::SEPARATED_SCALE, 1e-4);
    }
    // "This is the letter", then its name, before the break-up line.
    auto first = std::find(played.begin(), played.end(), "A");
    // A clip that was not played is found at end(), which gives the index played.size(). A missing
    // "A" therefore fails the comparison.
    EXPECT_LT(first - played.begin(), std::find(played.begin(), played.end(), "assemblethepuzzle") - played.begin());
}

TEST_F(AssemblyGameTest, RadiusDoublesOnEveryMissAndResetsOnAHit) {
    OpenAndSeparate();
    // The radius belongs to the level, not to a piece, so misses with different pieces widen the
    // same radius. The rows build on each other and must stay in this order.
    struct Drop {
        int piece;
        Engine::Vector3 at;
        float radiusAfter;
        const char* note;
    };
    // Distances are from the origin, and the radius starts at 1: 6 misses and gives 2, 3 misses
    // and gives 4, 5 misses and gives 8, 7.5 is inside 8 and resets to 1, then 1.5 misses and
    // gives 2.
    const Drop drops[] = {
        {0, {6, 0, 0}, 2, "miss at radius 1"},
        {1, {0, 3, 0}, 4, "miss at radius 2 with another piece"},
        {0, {5, 0, 0}, 8, "miss at radius 4"},
        {2, {7.5f, 0, 0}, 1, "hit inside radius 8 resets"},
        {0, {1.5f, 0, 0}, 2, "miss again at radius 1"},
    };
    for (const Drop& d : drops) {
        const size_t before = played.size();
        DropAt(Piece(d.piece), d.at);
        // The drop is judged inside OnEndDrag, so the new radius can be read before a frame has
        // passed.
        EXPECT_FLOAT_EQ(level->distance, d.radiusAfter) << d.note;
        auto clips = PlayedSince(before);
        // A miss leaves at least 2 and a hit leaves exactly 1, so the radius alone tells the two
        // apart.
        const bool miss = d.radiusAfter > 1;
        // Either negative clip counts, so the test does not depend on which one is played.
        const bool spokeNegative = std::any_of(clips.begin(), clips.end(), [](const std::string& c) {
            return c == "negativefeedback1" || c == "negativefeedback2";
        });
        EXPECT_EQ(spokeNegative, miss) << d.note;
        // Longer than the 0.25 s flight back, so the next drag starts with the pieces at rest.
        Seconds(0.3f);
    }
    // The missed piece flew back to its separated place; the hit one sits at the origin, untouchable.
    EXPECT_NEAR(Piece(0)->transform()->localPosition().x, Piece(0)->startDragPosition.x, 1e-4);
    Seconds(0.5f);
    EXPECT_TRUE(Piece(2)->isInPosition);
    EXPECT_NEAR(Piece(2)->transform()->position().x, 0, 1e-5);
    EXPECT_FALSE(Piece(2)->GetComponent<Engine::Collider2D>()->enabled());
    const size_t before = played.size();
    // DropAt calls the drag handlers directly and so bypasses the disabled collider. The handlers
    // themselves must ignore a placed piece: no clip, and the radius stays 2 although 9 lies
    // outside it.
    DropAt(Piece(2), {9, 0, 0});
    EXPECT_TRUE(PlayedSince(before).empty());
    EXPECT_FLOAT_EQ(level->distance, 2);
}

TEST_F(AssemblyGameTest, DropExactlyOnTheRadiusLeavesThePieceWhereItIs) {
    OpenAndSeparate();
    DropAt(Piece(0), {0, 3, 0});  // miss: radius 2
    Seconds(0.3f);
    const size_t before = played.size();
    // The distance equals the radius of 2 exactly, and both are whole floats, so rounding cannot
    // tip it. This is neither hit nor miss: the radius is not doubled or reset, and the piece does
    // not move.
    DropAt(Piece(1), {0, 2, 0});
    EXPECT_FLOAT_EQ(level->distance, 2);
    Seconds(0.5f);
    EXPECT_NEAR(Piece(1)->transform()->position().y, 2, 1e-5);
    EXPECT_FALSE(Piece(1)->isInPosition);
    auto clips = PlayedSince(before);
    // The whole vector is compared, so feedback of either kind would fail as an extra clip.
    EXPECT_EQ(clips, std::vector<std::string>{"Select Object Opt 2"});
    // It can be dragged again.
    DropAt(Piece(1), {0.2f, 0, 0});
    EXPECT_FLOAT_EQ(level->distance, 1);
}

TEST_F(AssemblyGameTest, PieceCaughtWhileFlyingBackStaysWithTheFinger) {
    OpenAndSeparate();
    DragLetter* piece = Piece(0);
    DropAt(piece, {0, 4, 0});  // miss: flies back over 0.25 s
    // Five frames are about 0.08 s, a third of the flight, so the piece is caught in mid-air.
    Frames(5);
    const Engine::Vector3 caught = piece->transform()->position();
    Engine::PointerEventData e;
    piece->OnBeginDrag(e);
    // Twenty frames are 0.33 s, longer than the rest of the flight. A flight still running after
    // OnBeginDrag would carry the piece away from the point where it was caught.
    Frames(20);
    EXPECT_TRUE(piece->isDraging());
    const Engine::Vector3 now = piece->transform()->position();
    EXPECT_NEAR(now.x, caught.x, 1e-4);
    EXPECT_NEAR(now.y, caught.y, 1e-4);
    piece->OnEndDrag(e);
}

// A piece dragged by a touch finger (pointer 3, not the mouse) follows that
// finger: the drag's own pointer moves it, not wherever the mouse last was.
TEST_F(AssemblyGameTest, APieceFollowsTheFingerThatDragsIt) {
    OpenAndSeparate();
    DragLetter* piece = Piece(0);
    Engine::Camera* camera = Engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The input takes screen points while the test plans its path in world units, so each step is
    // converted by the scene's own camera.
    auto screen = [camera](Engine::Vector3 w) { return camera->WorldToScreenPoint(w).xy(); };
    const Engine::Vector3 start = piece->transform()->position();
    const Engine::Vector3 to = start + Engine::Vector3{-1.5f, 1.0f, 0};
    const int finger = 3;
    Engine::TestInput::Press(screen(start), finger);
    // The press needs a frame of its own, so that it is handled at the piece before the finger
    // moves on.
    Frames(1);
    // Ten equal steps, one each frame, make a drag out of the press. At i = 5 the finger is
    // halfway, 0.75 left of the start and 0.5 above it.
    for (int i = 1; i <= 10; ++i) {
        Engine::TestInput::Move(screen(start + (to - start) * (static_cast<float>(i) / 10.0f)), finger);
        Frames(1);
    }
    ASSERT_TRUE(piece->isDraging());
    // Held where the finger caught it: the finger minus the offset taken then.
    EXPECT_NEAR(piece->transform()->position().x, to.x - piece->offset.x, 0.05f);
    EXPECT_NEAR(piece->transform()->position().y, to.y - piece->offset.y, 0.05f);
    // The finger's path is about 1.8 long (1.5 across, 1 up), so more than 1 shows that the piece
    // really travelled with it.
    EXPECT_GT((piece->transform()->position() - start).Magnitude(), 1.0f);
    Engine::TestInput::Release(screen(to), finger);
    Frames(2);
    EXPECT_FALSE(piece->isDraging());
}

TEST_F(AssemblyGameTest, ThreePiecesInPlaceFadeTheLetterInAndOpenTracing) {
    OpenAndSeparate();
    for (int i = 0; i < 3; ++i) {
        // 0.1 from the origin is inside the starting radius of 1, so each drop is a hit and the
        // radius stays at 1.
        DropAt(Piece(i), {0.1f, 0, 0});
        Seconds(0.8f);
    }
    EXPECT_EQ(FirstGamePlayManager::Instance->puzzlePiecesInPlace, 3);
    // Praise is spoken once for the three hits, while the clip counted on the next line sounds for
    // each piece.
    EXPECT_EQ(Count("positivefeedback1"), 1);
    EXPECT_EQ(Count("Select Object Opt 1"), 3);
    EXPECT_TRUE(level->isComplete());
    EXPECT_EQ(playedOnChannel1, std::vector<std::string>{"Objective Complete Opt 1"});
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == "SecondGamePlay"; }, 4));
    EXPECT_GE(Count("A"), 3);  // intro, break-up line, completion
}

TEST_F(AssemblyGameTest, NextButtonDuringTheIntroGathersThePiecesAndOpensTracingOneSecondLater) {
    Open("FirstGamePlay", u'A');
    // Lies between the letter's arrival at 1 s and the break-up, which has happened by 3.05 s.
    Seconds(1.2f);  // the letter has arrived; the pieces are still together
    ASSERT_FALSE(LetterBuilderManager::Instance->ifCanBeDrag);
    FirstGamePlayManager* manager = FirstGamePlayManager::Instance;
    ASSERT_NE(manager->_nextButton, nullptr);
    manager->_nextButton->Press();
    EXPECT_FALSE(manager->_nextButton->interactable());
    EXPECT_EQ(played.back(), "Blob");
    manager->_nextButton->Press();  // not interactable any more
    EXPECT_EQ(Count("Blob"), 1);
    Seconds(0.55f);
    // Must be checked before the scene changes, because the pieces go with it.
    for (auto& piece : LetterBuilderManager::Instance->_piecesScripts) {
        EXPECT_NEAR(piece->transform()->position().x, 0, 1e-4);
        EXPECT_NEAR(piece->transform()->localScale().x, 1, 1e-4);
    }
    // The waits since the press add up to 0.9 s here and to 1.1 s after the next one, so they
    // close in on the one-second delay from both sides.
    Seconds(0.35f);
    EXPECT_EQ(ActiveScene(), "FirstGamePlay");
    Seconds(0.2f);
    EXPECT_EQ(ActiveScene(), "SecondGamePlay");
}

TEST_F(AssemblyGameTest, NextButtonAfterCompletionLeavesOnce) {
    OpenAndSeparate();
    // The three hits follow each other without a frame between them, so the level is completed
    // while the pieces are still settling.
    for (int i = 0; i < 3; ++i) DropAt(Piece(i), {0, 0.1f, 0});
    Seconds(0.8f);
    FirstGamePlayManager::Instance->_nextButton->Press();
    int loads = 0;
    // Completion and the button both lead to tracing, so loads are counted by name; looking at the
    // active scene alone would not show a second load. The listener refers to the local counter
    // and is removed before that goes out of scope.
    auto token = Engine::SceneManager::sceneLoaded.Add([&](Engine::Scene s, Engine::LoadSceneMode) {
        if (s.name() == "SecondGamePlay") ++loads;
    });
    Seconds(3);
    Engine::SceneManager::sceneLoaded.Remove(token);
    EXPECT_EQ(loads, 1);
}

TEST_F(AssemblyGameTest, LetterWithoutLevelShowsNothingButNextStillLeadsOn) {
    Open("FirstGamePlay", u'?');
    EXPECT_EQ(LetterBuilderManager::Instance, nullptr);
    EXPECT_TRUE(Log().ContainsSubstring("FirstGamePlay: no level"));
    // Two frames are enough here: with no pieces to gather, the load does not wait.
    FirstGamePlayManager::Instance->LoadNextScene();
    Frames(2);
    EXPECT_EQ(ActiveScene(), "SecondGamePlay");
}

TEST_F(AssemblyGameTest, EveryLetterHasALevelWithThreePiecesOnTheLetter) {
    // No game scene is opened in this test, so the templates are registered by hand before they
    // are looked up.
    FirstGamePlay::RegisterLevelTemplates();
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string path = std::string(FirstGamePlayManager::LEVEL_PREFIX) + c;
        ASSERT_TRUE(Engine::Templates::Exists(path)) << path;
        Engine::GameObject* go = Engine::Instantiate(path);
        ASSERT_NE(go, nullptr);
        auto* l = go->GetComponent<LetterBuilderManager>();
        ASSERT_NE(l, nullptr) << c;
        EXPECT_EQ(l->_piecesScripts.size(), 3u) << c;
        for (auto& piece : l->_piecesScripts) EXPECT_NE(piece->GetComponent<Engine::SpriteRenderer>()->sprite, nullptr) << c;
        // Removed at once, so that a level is gone before the next letter's is built.
        Engine::DestroyImmediate(go);
    }
}

}  // namespace
