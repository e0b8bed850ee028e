/*
 * Drives the orientation manager against a simulated device and checks what it sets, when it calls
 * back and which orientation it regards as the game's own. A request sets the device's orientation
 * at once; a system run in the input phase counts frames down and then swaps the sides of the
 * screen. The manager waits for that swap, with the click blocker up, before it answers. The
 * fixture's screen is 2048 x 1536, so a test that sets no other size before creating the manager
 * starts as a landscape game.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/Screen.h"
#include "presentation/scenes/PresentationFixture.h"
#include "presentation/scenes/ScreenTypeExtensionMethods.h"

using namespace LumoCore;
using PresentationTest::SetScreen;

namespace {

// A device whose screen turns some frames after its orientation setting changes, or never.
struct SimulatedDevice final : OrientationDevice {
    // Agrees with the landscape screen the fixture sets, so device and screen match until a test
    // changes one of them.
    int orientation = ScreenOrientationManager::LANDSCAPE_LEFT;
    int framesToTurn = 10;
    bool turns = true;
    std::vector<int> settings;  // every orientation set, in order
    std::optional<bool> pendingPortrait;  // the turn under way
    int pendingFrames = 0;

    int Orientation() const override { return orientation; }
    // The reported orientation changes here at once while the screen follows frames later. That
    // gap is what the manager has to wait through.
    void SetOrientation(int o) override {
        orientation = o;
        settings.push_back(o);
        // The setting is already recorded at this point, so a device that never turns still shows
        // what was asked of it.
        if (!turns) return;
        // Both portrait values lead to the same screen shape, every other value to landscape. A
        // second request before the turn is done overwrites the first and restarts the count.
        pendingPortrait = o == ScreenOrientationManager::PORTRAIT || o == ScreenOrientationManager::PORTRAIT_UPSIDE_DOWN;
        pendingFrames = framesToTurn;
    }
};

class OrientationTest : public PresentationTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        device = std::make_shared<SimulatedDevice>();
        // Installed as a raw pointer, so the shared pointer in the fixture has to outlive the
        // installation.
        OrientationDevice::Install(device.get());
        turnToken = Engine::Application::RegisterSystem(Engine::FramePhase::Input, 0, [d = device.get()] {
            if (!d->pendingPortrait) return;
            // With framesToTurn at 10 the first nine runs return here and the tenth turns the
            // screen.
            if (--d->pendingFrames > 0) return;
            const float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
            // Sorting the sides first makes a turn to the shape the screen already has harmless:
            // 1536 x 2048 turned to portrait stays 1536 x 2048.
            float a = std::max(w, h), b = std::min(w, h);
            SetScreen(*d->pendingPortrait ? Engine::Vector2{b, a} : Engine::Vector2{a, b});
            d->pendingPortrait.reset();
        });
    }
    void TearDown() override {
        // The system holds a raw pointer to the device, so it goes before the base class resets
        // the engine.
        Engine::Application::UnregisterSystem(turnToken);
        Fixture::TearDown();
    }
    ScreenOrientationManager* Create() {
        auto* go = Engine::GameObject::Create("ScreenOrientationManager");
        return go->AddComponent<ScreenOrientationManager>();
    }
    // Blocker the manager shows while it waits.
    Engine::GameObject* CreateWindowManagerWithBlocker() {
        auto* go = Engine::GameObject::Create("WindowManager");
        auto* wm = go->AddComponent<WindowManager>();
        auto* blocker = Engine::GameObject::Create("ClickBlocker", go->transform());
        // Starts hidden, so a test that finds it active knows the manager showed it.
        blocker->SetActive(false);
        wm->clickBlocker = blocker;
        return blocker;
    }

    std::shared_ptr<SimulatedDevice> device;  // installed until the reset
    Engine::SystemToken turnToken = 0;
};

// Landscape and portrait exclude each other in each row, while the tablet predicate holds for one
// shape of either kind.
TEST(ScreenTypeExtensionMethodsTest, PredicatesByValue) {
    struct Row {
        ScreenType type;
        bool landscape, portrait, tablet;
    };
    const Row rows[] = {
        {ScreenType::LandscapeTablet, true, false, true}, {ScreenType::Wide, true, false, false},
        {ScreenType::VeryWide, true, false, false},       {ScreenType::PortraitTablet, false, true, true},
        {ScreenType::Tall, false, true, false},           {ScreenType::VeryTall, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.type));
        EXPECT_EQ(IsLandscape(r.type), r.landscape);
        EXPECT_EQ(IsPortrait(r.type), r.portrait);
        EXPECT_EQ(IsTablet(r.type), r.tablet);
    }
}

// The game's values are taken when the first manager is created: 1600 x 1000 is Wide. The second
// one is created on a 1000 x 2000 screen, so if it replaced the instance or wrote to it, the type
// would no longer be Wide.
TEST_F(OrientationTest, RecordsTheGameSettingsOnceAndSecondCopyDestroysItself) {
    SetScreen({1600, 1000});
    auto* first = Create();
    EXPECT_EQ(ScreenOrientationManager::Instance(), first);
    EXPECT_EQ(first->GameScreenType(), ScreenType::Wide);
    EXPECT_EQ(first->GameScreenOrientation(), ScreenOrientationManager::LANDSCAPE_LEFT);
    EXPECT_EQ(first->GameResolution().width, 1600);
    EXPECT_EQ(first->GameResolution().height, 1000);

    SetScreen({1000, 2000});
    Engine::Ref<ScreenOrientationManager> second = Create();
    Frames();
    EXPECT_EQ(ScreenOrientationManager::Instance(), first);
    EXPECT_EQ(first->GameScreenType(), ScreenType::Wide);
    // The reference turns null once its object is destroyed, which takes until the next frame.
    EXPECT_FALSE(second);
}

TEST_F(OrientationTest, PortraitAndBackWaitsUnderTheBlocker) {
    auto* blocker = CreateWindowManagerWithBlocker();
    auto* manager = Create();
    // Collecting the answers in a list checks their number as well as their values, so a callback
    // run twice fails the comparison.
    std::vector<bool> results;
    manager->EnterPortrait([&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(blocker->activeSelf());
    EXPECT_TRUE(manager->IsBusy());
    EXPECT_EQ(device->settings, std::vector<int>{ScreenOrientationManager::PORTRAIT});
    // Ten frames for the turn and two to spare for the manager to notice it and answer.
    Frames(12);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_TRUE(manager->IsOutOfGameOrientation());

    manager->ReturnToGameOrientationIfNeeded([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(device->settings.back(), ScreenOrientationManager::LANDSCAPE_LEFT);
    Frames(12);
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_FALSE(manager->IsOutOfGameOrientation());
    EXPECT_TRUE(Utils::IsLandscape());
}

TEST_F(OrientationTest, PortraitInAPortraitGameAnswersAtOnceWithoutTurning) {
    SetScreen({1000, 1600});  // Tall
    device->orientation = ScreenOrientationManager::PORTRAIT;
    auto* manager = Create();
    std::vector<bool> results;
    manager->EnterPortrait([&](bool ok) { results.push_back(ok); });
    // No frame has run since the request, so the callback was called from inside EnterPortrait.
    // Callers must be ready for an answer before the call returns.
    EXPECT_EQ(results, std::vector<bool>{true});
    manager->ReturnToGameOrientationIfNeeded([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_TRUE(device->settings.empty());
    EXPECT_FALSE(manager->IsBusy());
}

// The user turns the device while the game has its own orientation: the game's orientation and
// shape are the new ones, as for a start in them; the app's own turn to portrait and back is not such a turn.
TEST_F(OrientationTest, AUserTurnBecomesTheGamesOrientationTheAppsOwnSwitchDoesNot) {
    auto* manager = Create();  // landscape
    std::vector<bool> results;
    manager->EnterPortrait([&](bool ok) { results.push_back(ok); });
    Frames(12);
    // The screen is 1536 x 2048 now, but the manager is out of the game's orientation, so the
    // event must not be taken for a user's turn.
    Engine::Application::screenSizeChanged.Raise();
    EXPECT_EQ(manager->GameScreenType(), ScreenType::LandscapeTablet);
    manager->ReturnToGameOrientationIfNeeded([&](bool ok) { results.push_back(ok); });
    Frames(12);
    Engine::Application::screenSizeChanged.Raise();
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(manager->GameScreenOrientation(), ScreenOrientationManager::LANDSCAPE_LEFT);

    SetScreen({1000, 1600});  // turned by the user
    device->orientation = ScreenOrientationManager::PORTRAIT;
    // The same event, this time while the game has its own orientation: type, orientation and
    // resolution are all read anew.
    Engine::Application::screenSizeChanged.Raise();
    EXPECT_EQ(manager->GameScreenType(), ScreenType::Tall);
    EXPECT_EQ(manager->GameScreenOrientation(), ScreenOrientationManager::PORTRAIT);
    EXPECT_EQ(manager->GameResolution().width, 1000);
    // Drops the settings of the first round trip, so that the check for an empty list covers just
    // the two calls below.
    device->settings.clear();
    manager->EnterPortrait([&](bool ok) { results.push_back(ok); });
    manager->ReturnToGameOrientationIfNeeded([&](bool ok) { results.push_back(ok); });
    // Already portrait: nothing set, and the way back does not turn the screen to landscape.
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(device->settings.empty());
    EXPECT_TRUE(Utils::IsPortrait());
}

// Differs from portrait in a portrait game, where nothing is set: here the orientation is set and
// the flag raised although the screen fits already. Only the wait is skipped.
TEST_F(OrientationTest, LandscapeAlwaysSetsTheOrientation) {
    auto* manager = Create();  // landscape game, landscape screen
    std::vector<bool> results;
    manager->EnterLandscape([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{true});  // screen already matches
    EXPECT_EQ(device->settings, std::vector<int>{ScreenOrientationManager::LANDSCAPE_LEFT});
    EXPECT_TRUE(manager->IsOutOfGameOrientation());
}

// A request made during a turn is dropped, not queued. Its callback is never run, so a caller must
// not hold anything until it comes.
TEST_F(OrientationTest, SecondRequestWhileBusyIsIgnoredAndNeverCalledBack) {
    auto* manager = Create();
    int first = 0, second = 0;
    manager->EnterPortrait([&](bool) { ++first; });
    manager->EnterPortrait([&](bool) { ++second; });
    manager->ReturnToGameOrientationIfNeeded([&](bool) { ++second; });
    Frames(30);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// The manager still counts as busy while it runs the callback, so a return asked for there is
// dropped and the game stays in portrait. A caller has to ask again later.
TEST_F(OrientationTest, RequestFromInsideTheCallbackIsIgnored) {
    auto* manager = Create();
    int nested = 0;
    manager->EnterPortrait([&](bool) { manager->ReturnToGameOrientationIfNeeded([&](bool) { ++nested; }); });
    Frames(30);
    EXPECT_EQ(nested, 0);
    EXPECT_FALSE(manager->IsBusy());
    EXPECT_TRUE(manager->IsOutOfGameOrientation());
}

TEST_F(OrientationTest, DeviceThatNeverTurnsReportsFalseAfterThreeSeconds) {
    device->turns = false;
    auto* blocker = CreateWindowManagerWithBlocker();
    auto* manager = Create();
    std::vector<bool> results;
    manager->EnterPortrait([&](bool ok) { results.push_back(ok); });
    // At 60 frames a second 170 frames are about 2.83 s, just short of the limit; the 15 further
    // ones bring it to about 3.08 s.
    Frames(170);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(blocker->activeSelf());
    Frames(15);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_TRUE(Log().Contains("Error: Waiting for screen orientation for too long!"));
    // The flag was set anyway: the return behaves as after a successful switch.
    EXPECT_TRUE(manager->IsOutOfGameOrientation());
    // The screen never left landscape, so the way back finds the right shape and answers true
    // without a frame in between.
    manager->ReturnToGameOrientationIfNeeded([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_FALSE(manager->IsOutOfGameOrientation());
}

}  // namespace
