// The update check on every load of the home screen and the update prompt:
// its answer, the prompt's buttons, the gate before the store and the reopening
// of a required prompt, with the prompt's analytics events.
#include <gtest/gtest.h>

#include "support/GateSteps.h"

#include <algorithm>

#include "android/Intent.h"
#include "engine/render/Graphics.h"
#include "engine/skeletal/SkeletonData.h"
#include "library/LibraryFixture.h"
#include "online/analytics/EventDataFactory.h"
#include "parents/GameUpdateManager.h"
#include "parents/GameUpdateWindow.h"
#include "parents/ParentsSetup.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/windows/WindowTemplates.h"
#include "presentation/windows/WindowWithCat.h"

using namespace LibraryTest;
using LumoCore::GameUpdate::GameUpdateManager;
using LumoCore::GameUpdate::GameUpdateWindow;
using LumoCore::GameUpdate::Internal::GameUpdateResponse;

namespace {

class GameUpdateTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        Engine::Graphics::RegisterImageLoaders();
        Engine::Skeletal::RegisterResourceLoaders();
        LumoCore::RegisterWindowTemplates();
        LumoCore::ForParents::RegisterParents();
        Android::Intents::ClearStartedForTests();
        LumoCore::GameExtraSettings extra = LumoCore::SettingsManager::instance->ExtraSettings();
        extra.sceneMap.items = {{LumoCore::Analytics::SceneName::Home, {"Home"}},
                                {LumoCore::Analytics::SceneName::Selection, {"SceneSelection"}}};
        LumoCore::SettingsManager::instance->SetSettings(LumoCore::SettingsManager::instance->MainSettings(), extra);
        ASSERT_NE(StartAnalytics(), nullptr);
        for (const char* name : {"Home", "SceneSelection", "Elsewhere"})
            Engine::SceneList::Register(name == std::string("Home") ? 20 : name == std::string("Elsewhere") ? 22 : 21, name,
                                        [](Engine::Scene&) {});
        StartCloud();
        ASSERT_TRUE(WaitForInit());
        StartLibrary();
        Create(GameUpdateManager::TEMPLATE_PATH);
        // The cloud's library arrives first; each test then puts its own document in place.
        PumpUntil([this] {
            const auto ops = Ops();
            return std::count(ops.begin(), ops.end(), "getLibrary") > 0 && Engine::Http::InFlight() == 0 &&
                   !LibraryDataManager::Instance->IsDownloadEverythingInProgress();
        });
    }
    void TearDown() override {
        Android::Intents::ClearStartedForTests();
        GameUpdateManager::ResetForTests();
        LibraryFixture::TearDown();
    }
    int UpdateRequests() const {
        int n = 0;
        for (const auto& r : cloud.Requests()) n += r.op == "getGameUpdate";
        return n;
    }
    std::shared_ptr<GameUpdateResponse> Ask() {
        std::shared_ptr<GameUpdateResponse> answer;
        GameUpdateManager::Instance->GetGameUpdateFromServer([&](auto r) { answer = r; });
        PumpUntil([&] { return answer != nullptr; });
        return answer;
    }
    static GameUpdateWindow* Prompt() {
        for (const auto& w : LumoCore::WindowManager::instance->OpenWindows())
            if (auto* p = dynamic_cast<GameUpdateWindow*>(w.Get()); p && !p->IsClosing()) return p;
        return nullptr;
    }
    // Loads the home screen and waits for the prompt (or for the answer when none comes).
    GameUpdateWindow* VisitHome() {
        const int before = UpdateRequests();
        Engine::SceneManager::LoadScene("Home");
        PumpUntil([&] { return UpdateRequests() > before && Engine::Http::InFlight() == 0; });
        Engine::Application::StepFor(0.7);  // the prompt's opening animation
        return Prompt();
    }
    // The prompt's analytics events as queued: GameUpdateEventType values, in order.
    static std::vector<int> Events() {
        std::vector<int> types;
        for (const auto& e : QueuedEvents(LumoCore::Analytics::EventType::Feature_GameUpdate)) types.push_back(std::stoi(e.data.at(0)));
        return types;
    }
};

TEST_F(GameUpdateTest, ResponseTable) {
    struct Case {
        const char* name;
        Json gameUpdate;
        bool hasUpdate, isRequired;
    } cases[] = {
        {"required text", Json{{"is_required", "1"}, {"cover_photo_url", "https://c.example/a.png"}}, true, true},
        {"required number", Json{{"is_required", 1}}, true, true},
        {"optional text", Json{{"is_required", "0"}}, true, false},
        {"true is not required", Json{{"is_required", true}}, true, false},
        {"missing flag", Json{{"cover_photo_url", "x"}}, true, false},
        {"empty object", Json::object(), false, false},
        {"not an object", Json("update"), false, false},
        {"null", Json(nullptr), false, false},
    };
    for (const Case& c : cases) {
        cloud.SetJwtFields("getGameUpdate", Json{{"game_update", c.gameUpdate}});
        auto r = Ask();
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_TRUE(r->IsResultOk()) << c.name;
        EXPECT_EQ(r->hasUpdate, c.hasUpdate) << c.name;
        EXPECT_EQ(r->isRequired, c.isRequired) << c.name;
    }
    cloud.SetJwtFields("getGameUpdate", Json::object());
    EXPECT_FALSE(Ask()->hasUpdate);
    // A server error: no update.
    cloud.SetGameUpdate("", 10, "1", "https://c.example/a.png");
    cloud.AddFault(LocalCloudService::Fault(LocalCloudService::FaultKind::Status500, "getGameUpdate"));
    auto failed = Ask();
    EXPECT_FALSE(failed->IsResultOk());
    EXPECT_FALSE(failed->hasUpdate);
    // The cloud's own table: builds below the latest get the update.
    auto offered = Ask();
    EXPECT_TRUE(offered->hasUpdate);
    EXPECT_TRUE(offered->isRequired);
    EXPECT_EQ(offered->coverPhotoUrl, "https://c.example/a.png");
    cloud.SetGameUpdate("", 5, "1", "https://c.example/a.png");
    EXPECT_FALSE(Ask()->hasUpdate);
}

TEST_F(GameUpdateTest, OnlyTheHomeScreenAsksAndEveryLoadOfItDoes) {
    Engine::SceneManager::LoadScene("SceneSelection");
    Engine::SceneManager::LoadScene("Elsewhere", Engine::LoadSceneMode::Additive);
    PumpUntil([] { return false; }, 5);
    EXPECT_EQ(UpdateRequests(), 0);
    VisitHome();
    EXPECT_EQ(UpdateRequests(), 1);
    Engine::SceneManager::LoadScene("Home", Engine::LoadSceneMode::Additive);
    PumpUntil([this] { return UpdateRequests() == 2; });
    EXPECT_EQ(UpdateRequests(), 2);
    EXPECT_EQ(Prompt(), nullptr);  // no update offered
}

TEST_F(GameUpdateTest, OptionalPromptClosesAndReopensOnlyWhenTheStoreWasNotReached) {
    Use(Document({SELF_ID, 3}));
    cloud.SetGameUpdate("", 10, "0", "");
    GameUpdateWindow* prompt = VisitHome();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->_closeButton->activeSelf());
    EXPECT_EQ(Events(), std::vector<int>{1});

    // A second prompt while one shows is refused, and counts as no opening.
    GameUpdateWindow::Open("", false, false);
    EXPECT_TRUE(Log().Contains("Window is null!"));
    EXPECT_EQ(Events(), std::vector<int>{1});

    // A wrong gate answer: the prompt comes back, not counted as a new opening.
    prompt->OnCTAClick();
    GateSteps::AnswerMathGate(false);
    ASSERT_NE(Prompt(), nullptr);
    EXPECT_EQ(Events(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(Android::Intents::Started().empty());

    // The store page opened: an optional prompt stays away until the next visit.
    Engine::Application::StepFor(0.7);
    Prompt()->OnCTAClick();
    GateSteps::AnswerMathGate(true);
    EXPECT_EQ(Android::Intents::Started().size(), 1u);
    Engine::Application::StepFor(1.0);
    EXPECT_EQ(Prompt(), nullptr);
    EXPECT_EQ(Events(), (std::vector<int>{1, 3, 3}));

    // The next visit asks again; the close button ends it.
    prompt = VisitHome();
    ASSERT_NE(prompt, nullptr);
    prompt->CloseWindow();
    Engine::Application::StepFor(1.0);
    EXPECT_EQ(Prompt(), nullptr);
    EXPECT_EQ(Events(), (std::vector<int>{1, 3, 3, 1, 2}));
}

TEST_F(GameUpdateTest, RequiredPromptHasNoCloseButtonAndComesBackAfterTheOldOneIsGone) {
    cloud.SetGameUpdate("", 10, "1", "");
    GameUpdateWindow* prompt = VisitHome();
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->_closeButton->activeSelf());
    // Without the games library the store try fails at once, while the old prompt still closes.
    Engine::DestroyImmediate(LibraryDataManager::Instance->gameObject());
    ASSERT_EQ(LibraryDataManager::Instance, nullptr);
    prompt->OnCTAClick();
    Engine::Application::StepFor(1.0);
    GameUpdateWindow* again = Prompt();
    ASSERT_NE(again, nullptr) << "the required prompt did not come back";
    EXPECT_FALSE(again->_closeButton->activeSelf());
    EXPECT_EQ(Events(), (std::vector<int>{1, 3}));

    // With the store reached, a required prompt still comes back.
    StartLibrary();
    Use(Document({SELF_ID, 3}));
    Engine::Application::StepFor(0.7);
    again->OnCTAClick();
    GateSteps::AnswerMathGate(true);
    EXPECT_EQ(Android::Intents::Started().size(), 1u);
    Engine::Application::StepFor(1.0);
    ASSERT_NE(Prompt(), nullptr);

    // The back key still closes it, as the close button would.
    Engine::Application::StepFor(0.7);
    LumoCore::WindowManager::instance->HandleBackButton();
    Engine::Application::StepFor(1.0);
    EXPECT_EQ(Prompt(), nullptr);
    EXPECT_EQ(Events(), (std::vector<int>{1, 3, 3, 2}));
}

}  // namespace
