// The letter game's loop in the real app, headless: a scripted child drags
// letter A's pieces together, goes on from the tracing game by its next
// button, picks the right note, builds the object and lands in letter B's
// assembly game; and Z's object game leads on to A.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/AppMain.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/input/TestInput.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Selectable.h"
#include "game/GameData.h"
#include "game/assemble/DragLetter.h"
#include "game/assemble/LetterBuilderManager.h"
#include "game/objects/Answer.h"
#include "game/objects/DragObject.h"
#include "game/objects/ObjectBuildManager.h"
#include "support/AppFixture.h"

namespace fs = std::filesystem;
using FirstGamePlay::LetterBuilderManager;
using ThirdGamePlay::ObjectBuildManager;

namespace {

class AssembleObjectsLoopE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("lumo_loop_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        started = AppTest::StartApp(AppTest::HeadlessOptions(
            (dir / "device").string(), 320, 180));  // wide, and small: nothing here checks pixels
        Engine::Audio::UseNullOutput(48000, 2);
        Engine::Graphics::renderingEnabled = false;
    }
    static void TearDownTestSuite() {
        if (started) LumoApp::ShutDown();
        Engine::Graphics::renderingEnabled = true;
        fs::remove_all(dir);
    }
    void SetUp() override {
        ASSERT_TRUE(started);
        // Start-up goes through the splash to Home once; later tests go on from wherever the last one ended.
        static bool home = false;
        if (!home) {
            home = StepUntil([] { return Active() == "Home"; }, 20);
            ASSERT_TRUE(home) << Active();
        }
    }

    static std::string Active() { return AppTest::Active(); }
    static bool StepUntil(const std::function<bool()>& done, float seconds) {
        return AppTest::StepUntil(done, seconds);
    }
    static Engine::Vector2 Screen(Engine::Vector3 world) {
        Engine::Vector3 s = Engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static void Tap(Engine::Vector2 p) {
        Engine::TestInput::Press(p);
        Engine::Application::Step(1);
        Engine::TestInput::Release(p);
        Engine::Application::Step(1);
    }
    // A finger drag from one world point to another over a dozen frames.
    static void Drag(Engine::Vector3 from, Engine::Vector3 to) {
        const Engine::Vector2 a = Screen(from), b = Screen(to);
        Engine::TestInput::Press(a);
        Engine::Application::Step(1);
        constexpr int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            Engine::TestInput::Move({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            Engine::Application::Step(1);
        }
        Engine::TestInput::Release(b);
        Engine::Application::Step(1);
    }
    // Takes a piece by the middle of its collider and drops it with its pivot on the world origin.
    template <class Piece>
    static void DragHome(Piece* piece) {
        auto* box = piece->template GetComponent<Engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        const Engine::Vector3 pivot = piece->transform()->position();
        const Engine::Vector3 grip = piece->transform()->TransformPoint({box->offset().x, box->offset().y, 0});
        Drag(grip, {grip.x - pivot.x, grip.y - pivot.y, 0});
    }

    static void PlayAssembly() {
        ASSERT_TRUE(StepUntil([] { return LetterBuilderManager::Instance && LetterBuilderManager::Instance->ifCanBeDrag; }, 8));
        for (auto& piece : LetterBuilderManager::Instance->_piecesScripts) {
            DragHome(piece.Get());
            ASSERT_TRUE(StepUntil([&] { return piece->isInPosition; }, 1)) << piece->name();
        }
    }
    static void PlayObjects() {
        ASSERT_TRUE(StepUntil([] { return ObjectBuildManager::Instance != nullptr; }, 2));
        ObjectBuildManager* level = ObjectBuildManager::Instance;
        Engine::Application::Step(70);  // the notes slide in
        Tap(Screen(level->_allAnswers[0]->transform()->position()));
        ASSERT_TRUE(level->isPuzzleSipereted);
        ASSERT_TRUE(StepUntil([&] { return level->IsPuzzleStart; }, 6));
        Engine::Application::Step(20);
        for (auto& piece : level->_piecesScripts) {
            DragHome(piece.Get());
            Engine::Application::Step(50);
        }
        ASSERT_TRUE(StepUntil([&] { return level->IsPuzzleCompleted; }, 2));
    }

    static inline fs::path dir;
    static inline bool started = false;
};

TEST_F(AssembleObjectsLoopE2E, LetterAThroughTracingAndObjectsToLetterB) {
    GameData::LetterChoosed = u'A';
    Engine::SceneManager::LoadScene("FirstGamePlay");
    ASSERT_TRUE(StepUntil([] { return Active() == "FirstGamePlay"; }, 2));
    PlayAssembly();
    ASSERT_TRUE(StepUntil([] { return Active() == "SecondGamePlay"; }, 5)) << Active();

    // On through the tracing scene's next button (it only flies in once the letter is written,
    // which this script does not do: it presses the button itself).
    ASSERT_TRUE(StepUntil([] { return Engine::GameObject::Find("NextButton") != nullptr; }, 2));
    Engine::Application::Step(60);
    auto* next = Engine::GameObject::Find("NextButton")->GetComponent<Engine::Button>();
    ASSERT_NE(next, nullptr);
    next->Press();
    ASSERT_TRUE(StepUntil([] { return Active() == "ThirdGamePlay"; }, 3)) << Active();

    PlayObjects();
    ASSERT_TRUE(StepUntil([] { return Active() == "FirstGamePlay"; }, 40)) << Active();
    EXPECT_EQ(GameData::LetterChoosed, u'B');
    ASSERT_TRUE(StepUntil([] { return LetterBuilderManager::Instance != nullptr; }, 1));
    EXPECT_EQ(LetterBuilderManager::Instance->gameObject()->name, "LetterB");
}

TEST_F(AssembleObjectsLoopE2E, ZObjectGameLeadsToA) {
    GameData::LetterChoosed = u'Z';
    Engine::SceneManager::LoadScene("ThirdGamePlay");
    ASSERT_TRUE(StepUntil([] { return Active() == "ThirdGamePlay"; }, 2));
    PlayObjects();
    ASSERT_TRUE(StepUntil([] { return Active() == "FirstGamePlay"; }, 40)) << Active();
    EXPECT_EQ(GameData::LetterChoosed, u'A');
    ASSERT_TRUE(StepUntil([] { return LetterBuilderManager::Instance != nullptr; }, 1));
    EXPECT_EQ(LetterBuilderManager::Instance->gameObject()->name, "LetterA");
}

// A wrong pick turns the note red for as long as its hint speaks; then the note
// has its own colour again, also when the right pick cut the hint short.
TEST_F(AssembleObjectsLoopE2E, WrongNoteStaysRedUntilItsHintEnds) {
    GameData::LetterChoosed = u'C';
    Engine::SceneManager::LoadScene("ThirdGamePlay");
    ASSERT_TRUE(StepUntil([] { return ObjectBuildManager::Instance != nullptr; }, 2));
    ObjectBuildManager* level = ObjectBuildManager::Instance;
    Engine::Application::Step(70);  // the notes slide in
    Engine::GameObject* wrongNote = level->_allAnswers[1].Get();
    auto* wrong = wrongNote->GetComponent<ThirdGamePlay::Answer>();
    auto* paper = wrongNote->GetComponent<Engine::SpriteRenderer>();
    ASSERT_NE(wrong, nullptr);
    ASSERT_EQ(wrong->answear, ThirdGamePlay::Answer::Answear::inCorrect);
    const Engine::Color own = wrong->_color;
    const Engine::Color red{1, 0, 0, 1};
    ASSERT_NE(own, red);

    // The first hint is the long one; the note is red on every frame of it.
    Tap(Screen(wrongNote->transform()->position()));
    int frames = 0;
    while (!wrong->canPressInCorrect() && frames < 15 * 60) {
        ASSERT_EQ(paper->color, red) << "frame " << frames;
        Engine::Application::Step(1);
        ++frames;
    }
    ASSERT_TRUE(wrong->canPressInCorrect());
    EXPECT_GT(frames, 60) << "the hint speaks for more than a second";
    EXPECT_EQ(paper->color, own);

    // Tapped again and the right note picked at once: red until that hint's clip is over.
    Tap(Screen(wrongNote->transform()->position()));
    Tap(Screen(level->_allAnswers[0]->transform()->position()));
    ASSERT_TRUE(level->isPuzzleSipereted);
    EXPECT_EQ(paper->color, red);
    ASSERT_TRUE(StepUntil([&] { return wrong->canPressInCorrect(); }, 10));
    EXPECT_EQ(paper->color, own);
    Engine::Application::Step(30);
    EXPECT_EQ(paper->color, own);
}

}  // namespace

