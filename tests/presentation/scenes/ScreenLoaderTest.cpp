/*
 * Runs ScreenLoader moves between small test scenes frame by frame and checks what remains: the
 * active scene, the canvases, the reported events and the loader's own state. The fixture creates
 * one loader and records its two static callbacks. A test opens a scene, requests a move and steps
 * frames until the loader is idle. Where destroyed objects matter, one more frame is stepped
 * first, because destruction takes effect at the end of a frame. Table tests reuse the loader for
 * all their rows, so a row first clears what the one before it left behind.
 */
#include <functional>
#include <vector>

#include "presentation/scenes/PresentationFixture.h"
#include "presentation/scenes/SceneFixtures.h"

using namespace LumoCore;
using namespace PresentationTest;

namespace {

class ScreenLoaderTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        RegisterTransitionScenes();
        Engine::GameObject::Create("ScreenLoader")->AddComponent<ScreenLoader>();
        startEvents = std::make_shared<std::vector<Engine::Ref<Engine::GameObject>>>();
        endEvents = std::make_shared<std::vector<Engine::Ref<Engine::GameObject>>>();
        // The lambdas copy these shared pointers instead of capturing the fixture, so a callback
        // that is still registered later writes to a live list and not into a destroyed test
        // object.
        auto s = startEvents, e = endEvents;
        ScreenLoader::OnStartLoadingScreenCallback.Add([s](Engine::Ref<Engine::GameObject> o) { s->push_back(o); });
        ScreenLoader::OnEndLoadingScreenCallback.Add([e](Engine::Ref<Engine::GameObject> o) { e->push_back(o); });
    }
    // Steps a frame after the request before it checks the active scene. A failed ASSERT leaves
    // just this helper, and the calling test goes on.
    void Open(const std::string& scene) {
        Engine::SceneManager::LoadScene(scene);
        Frames(1);
        ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), scene);
    }
    // Frames until the transition ends (at most `limit`); answers the frames it took.
    int RunTransition(int limit = 200) {
        // The limit keeps a transition that never ends from hanging the test run. Reaching it is
        // no failure here, so callers check IsLoadingScreen or the resulting scene themselves.
        int n = 0;
        while (loader()->IsLoadingScreen() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
    // Being static lets the captureless lambdas in the table of refused moves call it. It reads
    // the instance afresh on each call.
    static ScreenLoader* loader() { return ScreenLoader::instance; }
    Engine::GameObject* Marker() { return Engine::GameObject::Create("Marker"); }

    // Objects reported by the start and end callbacks, in order. A move requested with {} still
    // adds an entry, an empty one, so the size counts the events.
    std::shared_ptr<std::vector<Engine::Ref<Engine::GameObject>>> startEvents, endEvents;
};

TEST_F(ScreenLoaderTest, PlainTransitionReplacesTheCanvasAndLowersItsOrder) {
    Open("One");
    Engine::Ref<Engine::GameObject> marker = Marker();
    // The marker must outlive scene One, which the move replaces; otherwise the reference compared
    // in the end event would be empty.
    Engine::DontDestroyOnLoad(marker.Get());
    loader()->MoveToScene("Two", ScreenTransitionDirection::Left, 0.5f, ScreenTransition::None, marker);
    EXPECT_TRUE(loader()->IsLoadingScreen());
    RunTransition();
    EXPECT_FALSE(loader()->IsLoadingScreen());
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Two");
    ASSERT_TRUE(loader()->currentCanvas);
    EXPECT_EQ(loader()->currentCanvas->sortingOrder, 19);  // one below its authored 20
    Frames(1);
    EXPECT_EQ(CountCanvasObjects(), 1);
    // A move without a transition raises no start event. It raises just the end event, which
    // carries the object.
    EXPECT_TRUE(startEvents->empty());
    ASSERT_EQ(endEvents->size(), 1u);
    EXPECT_EQ((*endEvents)[0], marker);
    EXPECT_FALSE(loader()->objectToMove);
    EXPECT_FLOAT_EQ(loader()->Progress(), 1.0f);
}

TEST_F(ScreenLoaderTest, SecondRequestDuringASlideIsIgnoredUntilTheTweenEnds) {
    Open("One");
    Engine::Ref<Engine::GameObject> marker = Marker();
    Engine::DontDestroyOnLoad(marker.Get());
    loader()->MoveToScene("Two", ScreenTransitionDirection::Right, 0.5f, ScreenTransition::Slide, marker);
    Frames(3);  // loaded, sliding
    ASSERT_TRUE(loader()->IsLoadingScreen());
    ASSERT_EQ(startEvents->size(), 1u);
    // Both overloads must drop a request made during the slide. A queued one would change the
    // scene checked below, and one that overwrote the stored object would make the end event
    // report {} instead of the marker.
    loader()->MoveToScene("Three", ScreenTransitionDirection::Right, 0.5f, ScreenTransition::Slide, {});
    loader()->MoveToScene(3, 0.5f, ScreenTransition::None, {});
    Frames(20);  // still inside the 0.5 s slide
    EXPECT_TRUE(loader()->IsLoadingScreen());
    RunTransition();
    Frames(1);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Two");
    EXPECT_EQ(CountCanvasObjects(), 1);
    // Only the new canvas is left, at the old canvas's sorting order.
    ASSERT_TRUE(loader()->currentCanvas);
    // Counting one canvas does not tell which one survived, so the scene it belongs to is checked
    // as well.
    EXPECT_EQ(loader()->currentCanvas->gameObject()->scene().name(), "Two");
    EXPECT_EQ(loader()->currentCanvas->sortingOrder, 10);
    auto* screen = loader()->currentCanvas->transform()->GetChild(0);
    EXPECT_NEAR(screen->localPosition().x, 0.0f, 1e-3f);
    // Each event reported the object once; then it was forgotten.
    ASSERT_EQ(startEvents->size(), 1u);
    ASSERT_EQ(endEvents->size(), 1u);
    EXPECT_EQ((*startEvents)[0], marker);
    EXPECT_EQ((*endEvents)[0], marker);
    EXPECT_FALSE(loader()->objectToMove);
}

TEST_F(ScreenLoaderTest, SlideMovesBothScreensSideBySide) {
    Open("One");
    Engine::Ref<Engine::Transform> oldScreen = ScreenLoader::FindSceneCanvas(Engine::SceneManager::GetActiveScene())
                                                   ->transform()
                                                   ->GetChild(0);
    float newStartX = 0, oldEndX = 0;
    // At the start event the new scene is loaded and its screen already stands at its starting
    // place, so this reads the x from which the slide begins.
    ScreenLoader::OnStartLoadingScreenCallback.Add([&](Engine::Ref<Engine::GameObject>) {
        newStartX = loader()->nextCanvas->transform()->GetChild(0)->localPosition().x;
    });
    // The end event is the last chance to read the old screen. One frame later the reference is
    // empty, as the end of the test checks.
    ScreenLoader::OnEndLoadingScreenCallback.Add([&](Engine::Ref<Engine::GameObject>) {
        if (oldScreen) oldEndX = oldScreen->localPosition().x;  // freed at the end of this frame
    });
    loader()->MoveToScene("Two", ScreenTransitionDirection::Right, 0.5f, ScreenTransition::Slide, {});
    RunTransition();
    EXPECT_FLOAT_EQ(newStartX, SCREEN_WIDTH);               // in from the right
    EXPECT_NEAR(oldEndX, -SCREEN_WIDTH, 1e-2f);             // out to the left
    Frames(1);
    EXPECT_FALSE(oldScreen);
}

// This overload takes no direction and derives it from the build indices. A higher target index
// brings the new screen in from the right, as from One to 3, and a lower one from the left, as
// from Three to 1. The last row, from Two to 2, expects the left as well.
TEST_F(ScreenLoaderTest, DirectionByIndexFollowsTheBuildIndices) {
    struct Row {
        const char* from;
        int to;
        float expectedStartX;
    };
    const Row rows[] = {{"Three", 1, -SCREEN_WIDTH}, {"One", 3, SCREEN_WIDTH}, {"Two", 2, -SCREEN_WIDTH}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        Open(r.from);
        // Drops the canvas that the previous row's move left in the loader, so the row starts from
        // the scene just opened.
        loader()->currentCanvas.Reset();
        float startX = 0;
        auto token = ScreenLoader::OnStartLoadingScreenCallback.Add([&](Engine::Ref<Engine::GameObject>) {
            startX = loader()->nextCanvas->transform()->GetChild(0)->localPosition().x;
        });
        loader()->MoveToScene(r.to, 0.5f, ScreenTransition::Slide, {});
        RunTransition();
        // The callback holds a reference to this row's startX, so it has to go before the variable
        // leaves scope and the next row raises the event again.
        ScreenLoader::OnStartLoadingScreenCallback.Remove(token);
        EXPECT_FLOAT_EQ(startX, r.expectedStartX);
        EXPECT_EQ(Engine::SceneManager::GetActiveScene().buildIndex(), r.to);
    }
}

// Without a canvas to move out, the request is dropped inside the call: the loader never becomes
// busy, no scene is loaded, no end event comes and the progress stays at 0.
TEST_F(ScreenLoaderTest, RequestFromASceneWithoutCanvasIsDropped) {
    Open("Bare");
    loader()->MoveToScene("One", ScreenTransitionDirection::Left, 0.5f, ScreenTransition::Slide, {});
    EXPECT_FALSE(loader()->IsLoadingScreen());
    Frames(5);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Bare");
    EXPECT_TRUE(endEvents->empty());
    EXPECT_FLOAT_EQ(loader()->Progress(), 0.0f);
}

// Here the fault shows once the target scene is loaded, either because it has no canvas or because
// its canvas has no child. The loader must still become idle and raise its end event once, or code
// that waits for the event would be stuck.
TEST_F(ScreenLoaderTest, TransitionsThatCannotFinishStillEnd) {
    struct Row {
        const char* target;
        ScreenTransition transition;
        const char* log;
    };
    const Row rows[] = {
        {"Bare", ScreenTransition::Slide, "ScreenLoader: transition failed, the new scene has no root Canvas"},
        {"Empty", ScreenTransition::Slide, "ScreenLoader: transition failed, the new scene's Canvas has no screen"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.target);
        Open("One");
        loader()->currentCanvas.Reset();
        endEvents->clear();
        Log().Clear();
        loader()->MoveToScene(r.target, ScreenTransitionDirection::Left, 0.5f, r.transition, {});
        // Twenty frames are fewer than the 0.5 s slide takes, so the loader has to give up early
        // and not wait out the full duration.
        RunTransition(20);
        Frames(1);
        EXPECT_FALSE(loader()->IsLoadingScreen());
        EXPECT_EQ(endEvents->size(), 1u);
        EXPECT_TRUE(Log().Contains(r.log)) << ::testing::PrintToString(Log().Texts());
        // The old canvas does not linger in the persistent scene.
        for (auto* root : Engine::SceneManager::GetPersistentScene().GetRootGameObjects())
            EXPECT_NE(root->name, "Canvas");
    }
}

// An unknown target is refused before anything changes. Unlike a transition that fails after
// loading, it raises no end event and leaves the canvas in its own scene.
TEST_F(ScreenLoaderTest, MoveToAnUnknownSceneIsRefusedAndTheScreenStays) {
    struct Row {
        const char* what;
        std::function<void()> move;
        const char* log;
    };
    const Row rows[] = {
        {"by name, slide",
         [] { loader()->MoveToScene("Nowhere", ScreenTransitionDirection::Left, 0.5f, ScreenTransition::Slide, {}); },
         "ScreenLoader: scene[Nowhere] is not in the scene list; the move is refused"},
        {"by name, plain",
         [] { loader()->MoveToScene("Nowhere", ScreenTransitionDirection::Left, 0.5f, ScreenTransition::None, {}); },
         "ScreenLoader: scene[Nowhere] is not in the scene list; the move is refused"},
        {"by index", [] { loader()->MoveToScene(99, 0.5f, ScreenTransition::Slide, {}); },
         "ScreenLoader: scene index[99] is not in the scene list; the move is refused"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Open("One");
        Log().Clear();
        endEvents->clear();
        r.move();
        EXPECT_FALSE(loader()->IsLoadingScreen());
        Frames(5);
        EXPECT_TRUE(Log().Contains(r.log)) << ::testing::PrintToString(Log().Texts());
        EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "One");
        EXPECT_TRUE(endEvents->empty());
        // The screen is still the active scene's own, and the next move slides it out.
        ASSERT_NE(ScreenLoader::FindSceneCanvas(Engine::SceneManager::GetActiveScene()), nullptr);
        for (auto* root : Engine::SceneManager::GetPersistentScene().GetRootGameObjects())
            EXPECT_NE(root->name, "Canvas");
        // A refusal must not leave the loader half started, so a valid move right after it has to
        // run through and raise exactly one end event.
        loader()->MoveToScene("Two", ScreenTransitionDirection::Left, 0.1f, ScreenTransition::Slide, {});
        RunTransition();
        Frames(1);
        EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "Two");
        EXPECT_EQ(endEvents->size(), 1u);
        EXPECT_EQ(CountCanvasObjects(), 1);
    }
}

// The second loader is held by a Ref, which turns empty once the copy has destroyed itself. The
// first must keep its address across two scene loads.
TEST_F(ScreenLoaderTest, LaterCopyDestroysItselfAndLoaderSurvivesLoads) {
    auto* first = loader();
    Engine::Ref<ScreenLoader> second = Engine::GameObject::Create("Copy")->AddComponent<ScreenLoader>();
    Open("One");
    Open("Two");
    EXPECT_EQ(loader(), first);
    EXPECT_FALSE(second);
}

}  // namespace
