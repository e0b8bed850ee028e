// The object game on real levels: seeded draws of the wrong answer and the
// notes, the hint forms, the screen-shape start positions, the puzzle's
// completion and the way on to the next letter.
#include "game/assemble/LetterGameFixture.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/core/Screen.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "game/objects/ThirdGamePlayScene.h"
#include "support/RenderFixtures.h"

namespace {

using ThirdGamePlay::Answer;
using ThirdGamePlay::DragObject;
using ThirdGamePlay::ObjectBuildManager;
using ThirdGamePlay::ThirdGamePlayManager;

// The helpers below read level, which is null until OpenLevel has run, so a test calls OpenLevel
// first. A test that opens several levels gets a new pointer each time and must not keep notes or
// pieces taken from an earlier one.
class ObjectGameTest : public LetterGameTest::Fixture {
protected:
    // Returns void because the ASSERT macros leave a function with a plain return. The instance is
    // read only after one frame, since the level sets itself up in that frame.
    void OpenLevel(char16_t letter) {
        Open("ThirdGamePlay", letter);
        Frames(1);  // the level starts
        level = ObjectBuildManager::Instance;
        ASSERT_NE(level, nullptr);
    }
    // The index gives the role of a note, not its side of the screen: 0 is the right answer and 1
    // the wrong one. The same index reaches the note's paper in _pappers and its tape in _tapes.
    Answer* Note(int i) { return level->_allAnswers[i]->GetComponent<Answer>(); }
    Answer* Wrong() { return Note(1); }
    Answer* Right() { return Note(0); }
    // Pieces ignore a drag until IsPuzzleStart is set, so every test that moves pieces goes
    // through here first. The right answer is what sets the puzzle going, and the wait covers the
    // time between the click and the flag.
    void StartPuzzle() {
        Right()->Click();
        ASSERT_TRUE(StepUntil([this] { return level->IsPuzzleStart; }, 6));
        Seconds(0.3f);
    }
    DragObject* Piece(int i) { return level->_piecesScripts[i].Get(); }
    ObjectBuildManager* level = nullptr;
};

TEST_F(ObjectGameTest, SeededDrawsNeverPickTheLevelsLetterAndGiveNotesDifferentColours) {
    struct Case {
        uint64_t seed;
        char16_t letter;
    };
    // Q and X stand here twice because they have two objects where the other letters have three. A
    // and Z are the ends of the range from which the wrong letter is drawn.
    const Case cases[] = {{1, u'A'}, {2, u'Q'}, {3, u'X'}, {4, u'Z'}, {5, u'M'}, {6, u'B'}, {7, u'Q'}, {8, u'X'}};
    for (const Case& c : cases) {
        // The seed has to be set before the level opens, because the draws are made while it
        // opens. Seeded afterwards, a failing case would not repeat.
        random.Seed(c.seed);
        OpenLevel(c.letter);
        const std::string what = "seed " + std::to_string(c.seed);
        EXPECT_NE(level->LetterToIncorrect, c.letter) << what;
        EXPECT_GE(level->LetterToIncorrect, u'A') << what;
        EXPECT_LE(level->LetterToIncorrect, u'Z') << what;
        EXPECT_GE(GameData::ObjectNumber, 1) << what;
        EXPECT_LE(GameData::ObjectNumber, (c.letter == u'Q' || c.letter == u'X') ? 2 : 3) << what;
        // The wrong note always shows a picture, also for the letters with two objects.
        EXPECT_NE(level->_incorrectAswersImages->sprite, nullptr) << what;
        EXPECT_NE(level->_incorrectWord->sprite, nullptr) << what;
        EXPECT_EQ(level->_incorrectAswersImages->sortingOrder, 3);
        // Both the recorded draws and the colours on the papers are compared, since two different
        // draws could still end in the same visible colour.
        const auto& used = level->colorTemp();
        EXPECT_NE(used[0], used[1]) << what;
        EXPECT_NE(level->_pappers[0]->color, level->_pappers[1]->color) << what;
        for (int i = 0; i < 2; ++i) {
            EXPECT_NE(level->_pappers[i]->sprite, nullptr);
            EXPECT_NE(level->_tapes[i]->sprite, nullptr);
        }
    }
}

TEST_F(ObjectGameTest, WrongAnswerDrawsRunEveryFallbackToAPicture) {
    // Letters with two objects draw 3 a third of the time: each such draw must still find a picture.
    int q = 0;
    // The level is A each time, so Q and X can turn up only as the wrong letter. With an even draw
    // over the 25 other letters they would come up about 60 * 2 / 25 = 4.8 times in 60 seeds.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        random.Seed(seed);
        OpenLevel(u'A');
        // The number is read after the level has settled it. A first draw of 3 for Q or X must
        // therefore have been replaced by 1 or 2 by now.
        if (level->LetterToIncorrect == u'Q' || level->LetterToIncorrect == u'X') {
            ++q;
            EXPECT_LE(level->RandomNumToIncorrect, 2);
        }
        ASSERT_NE(level->_incorrectAswersImages->sprite, nullptr) << "seed " << seed;
    }
    // Without this the loop could pass with neither Q nor X ever drawn, and the fallback would go
    // untested.
    EXPECT_GT(q, 0);
}

TEST_F(ObjectGameTest, NotesStartAndEndByScreenShape) {
    struct Case {
        int w, h;
        float farStart, farEnd;
    };
    // The two wide shapes, 16:9 and 20:9, share one far place, while 4:3 brings it 1.25 units
    // nearer. Each note travels 15 units whatever the shape: 21 to 6, 19.75 to 4.75, and 15.75 to
    // 0.75 for the near one.
    const Case cases[] = {{1920, 1080, 21, 6}, {2400, 1080, 21, 6}, {1024, 768, 19.75f, 4.75f}};
    for (const Case& c : cases) {
        // The size must be set before the level opens, because the start places are chosen from it
        // at that moment.
        Engine::Screen::SetPhysicalSize(c.w, c.h);
        OpenLevel(u'A');
        // A set drops the order, so the check holds whichever of the two notes got the near place.
        // These values are exact in binary, so comparing floats for equality works.
        const std::set<float> starts{level->aswersPosition()[0].x, level->aswersPosition()[1].x};
        EXPECT_EQ(starts, (std::set<float>{15.75f, c.farStart})) << c.w << "x" << c.h;
        Seconds(1.1f);
        std::set<float> ends;
        // Rounding to hundredths removes what the movement leaves over: 4.7500005 becomes 475 /
        // 100 = 4.75 and equals the expected literal.
        for (int i = 0; i < 2; ++i) ends.insert(std::round(level->_allAnswers[i]->transform()->position().x * 100) / 100);
        EXPECT_EQ(ends, (std::set<float>{0.75f, c.farEnd})) << c.w << "x" << c.h;
    }
}

// There are three forms of the hint, and the fourth tap must bring back the first. Each pass waits
// until the note can be pressed again, so the taps count as separate hints.
TEST_F(ObjectGameTest, WrongNoteHintRotatesOverFourTaps) {
    OpenLevel(u'A');
    // Object clips are named by letter and number, so a wrong letter M with number 2 gives "M2".
    // Both are read from the level because they were drawn when it opened.
    const std::string wrongObject = std::string(1, static_cast<char>(level->LetterToIncorrect)) +
                                    std::to_string(level->RandomNumToIncorrect);
    const std::string wrongLetter(1, static_cast<char>(level->LetterToIncorrect));
    const std::vector<std::vector<std::string>> forms = {
        {"InCorrectNote", wrongObject, "startswiththeletter", wrongLetter},
        {"InCorrectNote", "negativefeedback2"},
        {"InCorrectNote", wrongObject},
        {"InCorrectNote", wrongObject, "startswiththeletter", wrongLetter},
    };
    const Engine::Color red{1, 0, 0, 1};
    for (size_t tap = 0; tap < forms.size(); ++tap) {
        // Only clips from this tap on are compared, and as a whole list. The second click would
        // show up here as an extra clip if it were not ignored.
        const size_t before = played.size();
        Wrong()->Click();
        EXPECT_EQ(level->_pappers[1]->color, red) << "tap " << tap;
        Wrong()->Click();  // during the hint: ignored
        // Red on every frame the hint speaks, its own colour once it is over.
        int frames = 0;
        // The limit of 900 frames keeps a hint that never ends from hanging the test. The loop
        // checks the flag before the colour, so the frame in which the note becomes pressable
        // again need not be red.
        while (!Wrong()->canPressInCorrect() && frames < 15 * 60) {
            ASSERT_EQ(level->_pappers[1]->color, red) << "tap " << tap << " frame " << frames;
            Frames(1);
            ++frames;
        }
        ASSERT_TRUE(Wrong()->canPressInCorrect());
        EXPECT_EQ(PlayedSince(before), forms[tap]) << "tap " << tap;
        EXPECT_EQ(level->_pappers[1]->color, Wrong()->_color);
    }
    // The question line was cut by the first tap.
    EXPECT_EQ(Count("selectthecorrectobject"), 0);
}

// The right answer must win over a hint that is still speaking: the remaining hint clips are
// dropped, yet the wrong note still finishes its own state properly.
TEST_F(ObjectGameTest, RightAnswerDuringAHintDropsTheRestAndStartsThePuzzle) {
    OpenLevel(u'B');
    Wrong()->Click();
    // A few frames let the hint begin without letting it finish. The mark taken next then leaves
    // out what has been played so far, so the first clip after it must be "correct".
    Frames(3);
    const size_t before = played.size();
    Right()->Click();
    // Both effects are checked before another frame runs. The collider has to go off within the
    // click itself, or a quick second tap could answer again.
    EXPECT_TRUE(level->isPuzzleSipereted);
    EXPECT_FALSE(Right()->GetComponent<Engine::Collider2D>()->enabled());
    // The interrupted hint must still release its lock. If it were simply dropped,
    // canPressInCorrect would stay false and this wait would run out.
    ASSERT_TRUE(StepUntil([this] { return Wrong()->canPressInCorrect(); }, 10));
    auto clips = PlayedSince(before);
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "startswiththeletter"), 0);
    EXPECT_EQ(clips.front(), "correct");
    // The cut hint still counts as one, so the rotation of forms has moved on by a single step.
    EXPECT_EQ(Wrong()->SoundNumInCorrect, 1);
    // The wrong note is out of play now.
    const size_t after = played.size();
    Wrong()->Click();
    EXPECT_EQ(played.size(), after);
    ASSERT_TRUE(StepUntil([this] { return level->IsPuzzleStart; }, 6));
    EXPECT_TRUE(level->_silhouette->enabled());
    EXPECT_FALSE(level->_coloredObject->activeSelf());
    // "That's right!" and "assemble the object" both end on the object's name.
    const std::string name = "B" + std::to_string(GameData::ObjectNumber);
    // The wrong note never has the level's letter, so its hint cannot add to this count. With
    // object 2 the clip "B2" must be heard exactly twice.
    EXPECT_TRUE(StepUntil([&] { return Count(name) == 2; }, 8));
}

// Handlers are called directly with an empty event, which makes it possible to hold two pieces at
// once without simulating two fingers.
TEST_F(ObjectGameTest, PiecesMoveOneAtATimeAndTheRadiusDoubles) {
    OpenLevel(u'C');
    Engine::PointerEventData e;
    Piece(0)->OnBeginDrag(e);  // before the puzzle starts: ignored
    EXPECT_FALSE(Piece(0)->isDraging());
    StartPuzzle();
    Piece(0)->OnBeginDrag(e);
    // isDraging says that a finger holds the piece, isMoving that the piece follows it. Only one
    // piece may move at a time, so the second one below gets the first state without the second.
    EXPECT_TRUE(Piece(0)->isMoving());
    const Engine::Vector3 second = Piece(1)->transform()->position();
    Piece(1)->OnBeginDrag(e);  // another finger: sound, no move
    EXPECT_TRUE(Piece(1)->isDraging());
    EXPECT_FALSE(Piece(1)->isMoving());
    Frames(5);
    EXPECT_NEAR(Piece(1)->transform()->position().x, second.x, 1e-5);
    Piece(1)->OnEndDrag(e);  // judged where it lies: a miss
    // A miss doubles the catch radius from 1 to 2, which makes the next drop easier.
    EXPECT_FLOAT_EQ(level->distance, 2);
    // Letting go of the second piece must not lock dragging, as the first piece is still held.
    EXPECT_TRUE(level->ifCanBeDrag);
    // The places of the pieces are at the origin, so this drop is 1.5 away: outside the normal
    // radius of 1 but inside the doubled 2. It lands only because of the miss before it, and
    // landing sets the radius back to 1.
    Piece(0)->transform()->SetPosition({1.5f, 0, 0});
    Piece(0)->OnEndDrag(e);
    EXPECT_FLOAT_EQ(level->distance, 1);
}

TEST_F(ObjectGameTest, CompletesOnceWhenTheLastTwoPiecesLandTogether) {
    OpenLevel(u'D');
    StartPuzzle();
    DropAt(Piece(0), {0.1f, 0, 0});
    DropAt(Piece(1), {0, 0.1f, 0});
    // This gives the first two pieces time to arrive, so that just the last two can meet in one
    // frame.
    Seconds(1);
    // Dropped in the same frame: both arrive together and both ask for the finale.
    DropAt(Piece(2), {0.2f, 0, 0});
    DropAt(Piece(3), {0, 0.2f, 0});
    Seconds(1.5f);
    EXPECT_TRUE(level->IsPuzzleCompleted);
    // Two pieces ask for the finale, but its sound may be heard only once, while the counter below
    // must still have taken in all four pieces.
    EXPECT_EQ(std::count(playedOnChannel1.begin(), playedOnChannel1.end(), "Objective Complete Opt 1"), 1);
    EXPECT_EQ(ThirdGamePlayManager::Instance->puzzlePiecesInPlace, 4);
    // The finished picture takes the place of the pieces, so the holder has to be off once the
    // picture is on.
    EXPECT_TRUE(level->_coloredObject->activeSelf());
    EXPECT_FALSE(level->_piecesHolder->activeSelf());
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == "FirstGamePlay"; }, 40));
    EXPECT_EQ(GameData::LetterChoosed, u'E');
    EXPECT_EQ(Count("thenextletter"), 1);
}

// Adding one to Z would give '[', so the step to the next letter has to wrap. The letter is
// checked again after the scene change to catch a second advance, which would make it B.
TEST_F(ObjectGameTest, ZIsFollowedByA) {
    OpenLevel(u'Z');
    StartPuzzle();
    for (int i = 0; i < 4; ++i) {
        DropAt(Piece(i), {0, 0, 0});
        Seconds(0.8f);
    }
    ASSERT_TRUE(StepUntil([] { return GameData::LetterChoosed == u'A'; }, 20));
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == "FirstGamePlay"; }, 20));
    EXPECT_EQ(GameData::LetterChoosed, u'A');
}

// A level's two papers and the two extras make four notes, one over the limit. The refusal must be
// logged and must leave no instance behind.
TEST_F(ObjectGameTest, LevelWithMoreThanThreeNotesIsRefused) {
    Engine::Templates::Register("LetterLevel/ThirdScene/LetterA1", [](Engine::GameObject& root) {
        ThirdGamePlay::BuildObjectLevel(root, "A", 1);
        auto* m = root.GetComponent<ObjectBuildManager>();
        for (int i = 0; i < 2; ++i)
            m->_pappers.emplace_back(Engine::GameObject::Create("Extra", root.transform())->AddComponent<Engine::SpriteRenderer>());
    });
    // The object number is drawn when the level opens, so all three templates of A get the same
    // builder. Whichever number comes up, the level is one that must be refused.
    const auto build = Engine::Templates::Find("LetterLevel/ThirdScene/LetterA1")->build;
    for (const char* n : {"2", "3"}) Engine::Templates::Register(std::string("LetterLevel/ThirdScene/LetterA") + n, build);
    // OpenLevel cannot be used here because it asserts that an instance exists.
    Open("ThirdGamePlay", u'A');
    Frames(2);
    EXPECT_TRUE(Log().ContainsSubstring("refused: more than 3 notes"));
    EXPECT_EQ(ObjectBuildManager::Instance, nullptr);
    // The registry outlives the test, so the altered builders are removed before another test can
    // open them.
    Engine::Templates::Clear();
}

TEST_F(ObjectGameTest, EveryObjectHasALevelWithFourPieces) {
    ThirdGamePlay::RegisterLevelTemplates();
    int levels = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        for (int n = 1; n <= 3; ++n) {
            const std::string path = std::string(ThirdGamePlayManager::LEVEL_PREFIX) + c + std::to_string(n);
            // Q and X have no third object. The total at the end, 26 * 3 - 2 = 76, makes sure that
            // nothing else is skipped here.
            if (!Engine::Templates::Exists(path)) continue;
            ++levels;
            Engine::GameObject* go = Engine::Instantiate(path);
            auto* m = go->GetComponent<ObjectBuildManager>();
            ASSERT_NE(m, nullptr) << path;
            EXPECT_EQ(m->_piecesScripts.size(), 4u) << path;
            EXPECT_NE(m->_correctAswerImages->sprite, nullptr) << path;
            Engine::DestroyImmediate(go);
        }
    EXPECT_EQ(levels, 26 * 3 - 2);
}


// The drawn part of a word label in its note's units: the sprite's opaque texels
// through the label's local position and scale.
struct Box {
    float left, bottom, right, top;
};
// Take a 200 by 100 texture at 100 pixels per unit, scale 1, label at 0, opaque from x 20 to 179:
// left is 0.2 - 1 = -0.8 and right is 180 / 100 - 1 = 0.8. The added 1 takes in the far edge of
// the last texel. The sprite must cover its whole texture with a centred pivot, and the x scale
// serves both axes.
Box DrawnBox(const Engine::SpriteRenderer& word) {
    const Engine::Texture2D& t = *word.sprite->texture();
    // The limits start inverted so that the first opaque texel sets all four. A fully transparent
    // texture leaves them inverted.
    int x0 = t.width(), y0 = t.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (t.GetPixel32(x, y).a > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    const float ppu = word.sprite->pixelsPerUnit(), s = word.transform()->localScale().x;
    const Engine::Vector3 at = word.transform()->localPosition();
    const float w = t.width() / ppu, h = t.height() / ppu;
    return {at.x + s * (x0 / ppu - w / 2), at.y + s * (y0 / ppu - h / 2), at.x + s * ((x1 + 1) / ppu - w / 2),
            at.y + s * ((y1 + 1) / ppu - h / 2)};
}

TEST_F(ObjectGameTest, EveryWordLabelFitsItsNoteWithAMargin) {
    ThirdGamePlay::RegisterLevelTemplates();
    using namespace ThirdGamePlay;
    constexpr float MARGIN = 0.1f;  // drawn text to the paper's edge, world units
    int words = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        for (int n = 1; n <= 3; ++n) {
            const std::string path = std::string(ThirdGamePlayManager::LEVEL_PREFIX) + c + std::to_string(n);
            if (!Engine::Templates::Exists(path)) continue;
            Engine::GameObject* go = Engine::Instantiate(path);
            auto* m = go->GetComponent<ObjectBuildManager>();
            ASSERT_NE(m, nullptr) << path;
            // The right note's word, and the wrong note's word as the level draws it.
            m->RandomImageToIncorrectAnswer();
            // The level is instantiated without running a frame, so the wrong word is there only
            // because the draw was called by hand just before. The right words cover every object,
            // the wrong ones a single draw per level.
            for (Engine::SpriteRenderer* word : {m->_correctWord.Get(), m->_incorrectWord.Get()}) {
                ASSERT_TRUE(word && word->sprite) << path;
                const Box b = DrawnBox(*word);
                const std::string what = path + " " + word->sprite->texture()->name;
                EXPECT_GE(b.left, -NOTE_WIDTH / 2 + MARGIN) << what;
                EXPECT_LE(b.right, NOTE_WIDTH / 2 - MARGIN) << what;
                EXPECT_GE(b.bottom, -NOTE_HEIGHT / 2 + MARGIN) << what;
                ++words;
            }
            Engine::DestroyImmediate(go);
        }
    EXPECT_EQ(words, 2 * (26 * 3 - 2));
}

// The four pieces of every object, laid on their places, draw its picture: no
// seam along the cuts where the renderer filters each piece's edge.
class ObjectPiecesRenderTest : public RenderTest::Fixture {};

// Each object is drawn twice, once from its four pieces and once from its whole picture, and the
// two frames are compared pixel by pixel.
TEST_F(ObjectPiecesRenderTest, EveryObjectsPiecesInPlaceDrawItsPictureWithoutASeam) {
    Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
    Engine::Camera* camera = MakeCamera(3.0f);
    // A gap between pieces lets the background through, and white stands out against the object's
    // colours.
    camera->backgroundColor = Engine::Color::white();
    // All sprites go to the same point, so the piece images must carry their offset within the
    // picture themselves. The objects are destroyed at once after the capture, or they would show
    // up in the next frame drawn.
    auto draw = [](const std::vector<std::string>& sprites, Engine::Vector3 at) {
        std::vector<Engine::GameObject*> made;
        for (const std::string& path : sprites) {
            Engine::GameObject* go = Engine::GameObject::Create(path);
            go->transform()->SetPosition(at);
            auto* renderer = go->AddComponent<Engine::SpriteRenderer>();
            renderer->sprite = Engine::Resources::Load<Engine::Sprite>(path);
            made.push_back(go);
        }
        Engine::Application::Step(1);
        auto frame = Engine::Graphics::CaptureScreenshotAsTexture();
        for (Engine::GameObject* go : made) Engine::DestroyImmediate(go);
        return frame;
    };
    // Where a cut meets the object's dark rim, filtering can leave a lone rim pixel a
    // shade off; a seam is a line of such pixels across the object.
    constexpr int SEAM = 40;
    constexpr int LONE_RIM_PIXELS = 2;
    int objects = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        for (int n = 1; n <= 3; ++n) {
            const std::string id = std::string(1, c) + std::to_string(n);
            if (!Engine::Resources::Load<Engine::Sprite>("Art/ObjectsNotes/" + id)) continue;
            ++objects;
            std::vector<std::string> pieces;
            for (int k = 1; k <= 4; ++k) pieces.push_back("Art/ObjectPieces/" + id + "_" + std::to_string(k));
            // Whole texels and a place between texels.
            for (Engine::Vector3 at : {Engine::Vector3{0, 0, 0}, Engine::Vector3{0.013f, -0.021f, 0}}) {
                auto assembled = draw(pieces, at);
                auto picture = draw({"Art/ObjectsNotes/" + id}, at);
                ASSERT_TRUE(assembled && picture);
                int seam = 0;
                for (int y = 0; y < picture->height(); ++y)
                    for (int x = 0; x < picture->width(); ++x) {
                        const Engine::Color32 a = assembled->GetPixel32(x, y), p = picture->GetPixel32(x, y);
                        // The channels are widened to int before subtracting, so a darker pixel
                        // gives a negative difference and no wrap-around. One channel off by 41 or
                        // more is enough to count the pixel, and it counts once.
                        if (std::abs(a.r - p.r) > SEAM || std::abs(a.g - p.g) > SEAM || std::abs(a.b - p.b) > SEAM) ++seam;
                    }
                EXPECT_LE(seam, LONE_RIM_PIXELS) << id << " at " << at.x;
            }
        }
    // Objects without a picture are passed over above, so the total proves that all 76 were really
    // compared.
    EXPECT_EQ(objects, 26 * 3 - 2);
}

}  // namespace
