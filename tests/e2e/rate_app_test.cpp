// Rate-the-app in the running app: the arithmetic gate, then (the game still
// counting as in review) the store's review sheet, rated with real taps.
#include <gtest/gtest.h>

#include <cstdlib>

#include "android/Device.h"
#include "android/Intent.h"
#include "android/ReviewManager.h"
#include "library/LibraryGame.h"
#include "core/LibraryState.h"
#include "core/Utils.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/windows/WindowManager.h"
#include "support/AppFixture.h"

namespace {

// Drives the rating flow through the running app with simulated touches. The fixture first clears
// the recorded reviews and intents, lists the store among the device's installed packages, and
// puts ownEntry in front of the library state. The test then passes the gate, taps the sheet's
// buttons by their object paths, and reads back the recorded outcome.
class RateAppE2E : public AppTest::Fixture {
protected:
    void SetUp() override {
        AppTest::Fixture::SetUp();
        Android::ReviewManager::ResetForTests();
        Android::Intents::ClearStartedForTests();
        Android::InstalledPackage store;
        store.packageId = Android::ReviewManager::STORE_PACKAGE;
        Android::Device::MutableProfile().installedPackages.push_back(store);
        Android::Device::SaveProfile();
        auto entry = std::make_shared<LumoCore::Library::LibraryGame>();
        entry->id = 1;
        entry->platforms.emplace().googlePlay.emplace().bundleId = "com.lumo.letters";
        // Taken before Install: if library pointed at ownEntry itself, each forwarding call below
        // would recurse without end.
        ownEntry.library = &LumoCore::LibraryState::Get();
        ownEntry.links = entry->GetStoreLinks();
        LumoCore::LibraryState::Install(&ownEntry);
    }
    // The library's answers, with this app's own entry in place of the document's.
    struct OwnEntry final : LumoCore::LibraryState {
        bool IsSceneOpen() const override { return library->IsSceneOpen(); }
        bool IsReady() const override { return library->IsReady(); }
        std::vector<int> InstalledGames() const override { return library->InstalledGames(); }
        std::string CurrentTypeName() const override { return library->CurrentTypeName(); }
        Games GamesInfo() const override { return library->GamesInfo(); }
        std::optional<LumoCore::StoreLinks> CurrentGameStoreLinks() const override { return links; }
        Engine::Component* RoutineHost() const override { return library->RoutineHost(); }
        // Not owned; TearDown passes the same pointer back to Install.
        const LumoCore::LibraryState* library = nullptr;
        LumoCore::StoreLinks links;
    } ownEntry;
    void TearDown() override {
        // ownEntry is a member of the fixture and dies with it, so the earlier state goes back in
        // before the base class tears down.
        LumoCore::LibraryState::Install(ownEntry.library);
        Android::ReviewManager::ResetForTests();
        AppTest::Fixture::TearDown();
    }
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 40) and (180,
    // 80) give (140, 60). Press and release each get a frame of their own. On null, ASSERT_NE
    // leaves only this helper, and the calling test runs on.
    static void TapCentre(Engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        Engine::Vector3 c[4];
        static_cast<Engine::RectTransform*>(go->transform())->GetWorldCorners(c);
        const Engine::Vector2 p = ((c[0] + c[2]) * 0.5f).xy();
        Engine::TestInput::Press(p);
        Engine::Application::Step(1);
        Engine::TestInput::Release(p);
        Engine::Application::Step(1);
    }
};

TEST_F(RateAppE2E, GateThenTheStoresReviewSheetTakesStarsAndSubmit) {
    // A list rather than a flag, so that a repeated call shows: {true, true} would fail the
    // comparison below.
    std::vector<bool> finished;
    LumoCore::Utils::RateApp(true, [&](bool rated) { finished.push_back(rated); });
    Engine::GameObject* gate = LumoCore::WindowManager::instance->ParentalGateMathObject();
    ASSERT_NE(gate, nullptr);
    auto* math = gate->GetComponent<LumoCore::ParentalGateMath>();
    ASSERT_NE(math, nullptr);
    Engine::Application::Step(60);
    // The index completes the object's name: 2 gives "Window/Answer2".
    TapCentre(gate->transform()->Find("Window/Answer" + std::to_string(math->CorrectAnswerIndex()))->gameObject());
    Engine::Application::Step(40);
    // The callback has already run with true while the sheet is open and unrated, so true doesn't
    // mean that a rating was submitted.
    EXPECT_EQ(finished, std::vector<bool>{true});
    ASSERT_TRUE(Android::ReviewManager::IsSheetShowing());

    TapCentre(Engine::GameObject::Find("Android ReviewSheet/Panel/SubmitButton"));
    EXPECT_TRUE(Android::ReviewManager::IsSheetShowing());  // no stars yet: submit is off
    TapCentre(Engine::GameObject::Find("Android ReviewSheet/Panel/Star4"));
    if (const char* dir = std::getenv("LUMO_SCREENSHOT_DIR")) {
        Engine::Graphics::renderingEnabled = true;
        Engine::Application::Step(1);
        Engine::Graphics::SaveScreenshot(std::string(dir) + "/review_sheet.png");
        Engine::Graphics::renderingEnabled = false;
    }
    TapCentre(Engine::GameObject::Find("Android ReviewSheet/Panel/SubmitButton"));
    Engine::Application::Step(2);
    EXPECT_FALSE(Android::ReviewManager::IsSheetShowing());
    // Exactly one outcome also shows that the earlier tap without stars recorded nothing; ASSERT
    // stops the test before index 0 is read from an empty list.
    ASSERT_EQ(Android::ReviewManager::Outcomes().size(), 1u);
    EXPECT_TRUE(Android::ReviewManager::Outcomes()[0].submitted);
    EXPECT_EQ(Android::ReviewManager::Outcomes()[0].stars, 4);
    EXPECT_TRUE(Android::Intents::Started().empty());
    EXPECT_EQ(Active(), "Home");
}

}  // namespace
