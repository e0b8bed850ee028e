// The end-of-play screen of the running app against a real local cloud
// (in-process, on a free port): its cards come from our "getSnapshot"
// document, step by themselves and follow a finger, and a card opens its game's
// store page behind the gate; while the game is in review the one default
// card shows and nothing is asked. Each run is a child process of its own.
// LUMO_SCREENSHOT_DIR keeps frames for a look (landscape and portrait).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/AppSteps.h"
#include "support/ForkedAppFixture.h"
#include "LocalCloud.h"
#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/ui/CircularScrollList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/Crypto.h"
#include "game/GameData.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "online/CloudEnvironments.h"
#include "online/LumoGameModeManager.h"
#include "online/User.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/EndSessionCards.h"
#include "promotions/EndSessionLayout.h"

namespace fs = std::filesystem;
using namespace LumoCore;
using LumoCore::EndSession::EndSessionCard;
using LumoCore::EndSession::EndSessionCardsController;
using LumoCore::EndSession::EndSessionLayout;

namespace {

using AppSteps::Pump;
using AppSteps::Shot;

Engine::Vector2 CentreOf(Engine::Component* c) {
    Engine::Vector3 corners[4];
    static_cast<Engine::RectTransform*>(c->transform())->GetWorldCorners(corners);
    return ((corners[0] + corners[2]) * 0.5f).xy();
}

EndSessionCardsController* Controller() {
    EndSessionLayout* layout = EndSessionLayout::Instance;
    return layout ? layout->CardsController() : nullptr;
}

int Centred() {
    EndSessionCardsController* c = Controller();
    EndSessionCard* card = c ? c->CenteredCard() : nullptr;
    return card ? card->GameId() : -2;
}

// The end-of-play screen over a letter game, as the finish button opens it.
bool OpenEndOfPlay() {
    GameData::LetterChoosed = u'A';
    Engine::SceneManager::LoadScene("FirstGamePlay");
    if (!Pump([] { return Engine::SceneManager::GetActiveScene().name() == "FirstGamePlay"; }, 120)) return false;
    Engine::Application::Step(30);
    Engine::SceneManager::LoadScene("GameOver", Engine::LoadSceneMode::Additive);
    return Pump([] { return Controller() && Controller()->IsInited(); }, 300);
}

class EndSessionCardsE2E : public AppSteps::ForkedAppTest {
protected:
    // The app at 1280x720, headless, to a registered home screen whose game mode
    // and library have come; then `body`. Answers the run's exit code.
    int RunApp(const std::function<int()>& body) {
        return RunForkedApp(
            nullptr,
            [] {
                Engine::Graphics::renderingEnabled = false;
                return Pump(
                    [] {
                        auto* mode = LumoCloud::LumoGameModeManager::Instance;
                        auto* library = Library::LibraryDataManager::Instance;
                        return Engine::SceneManager::GetActiveScene().name() == "Home" && LumoCloud::User::CanUseCloud() && mode &&
                               !mode->IsRequestInProgress() && library && library->IsReady() &&
                               !library->IsDownloadEverythingInProgress();
                    },
                    1500);
            },
            body);
    }
    int Requests(const std::string& op) const {
        int n = 0;
        for (const auto& r : cloud.Requests()) n += r.op == op;
        return n;
    }
};

TEST_F(EndSessionCardsE2E, CardsFromTheCloudStepAndFollowTheFingerAndOpenTheirGame) {
    int code = RunApp([] {
        CHECK(!LumoCloud::LumoGameModeManager::GameInReview());
        CHECK(OpenEndOfPlay());
        EndSessionCardsController* controller = Controller();
        CHECK(!controller->IsInitedDefault());
        // Our document: this app (installed), an unknown id and a game without an Android
        // package make no card; five of the rest do, in the document's order.
        std::vector<int> ids;
        for (EndSessionCard* card : controller->Cards()) ids.push_back(card->GameId());
        CHECK((ids == std::vector<int>{107, 103, 105, 101, 109}));
        CHECK(controller->_headline->text == "Play next!");
        CHECK(Centred() == 107);
        CHECK(Pump([controller] { return controller->IsAutoScrolling(); }, 200));
        Engine::Application::StepFor(2.0);
        Shot("end_session_cards_landscape.png");
        // By themselves: the next card after the 4 s interval.
        Engine::Application::StepFor(2.5);
        CHECK(Centred() == 103);

        // By finger: a drag to the left brings the next card.
        Engine::CircularScrollList* list = controller->_circularList.Get();
        const Engine::Vector2 from = CentreOf(controller->CenteredCard());
        Engine::TestInput::Press(from);
        Engine::Application::Step(1);
        // Two thirds of a card's spacing, slowly, and held still before the release: no fling.
        for (int i = 1; i <= 24; ++i) {
            Engine::TestInput::Move({from.x - 10.0f * i, from.y});
            Engine::Application::Step(1);
        }
        Engine::Application::Step(10);
        Engine::TestInput::Release({from.x - 240, from.y});
        CHECK(Pump([list] { return !list->isMoving(); }, 240));
        CHECK(Centred() == 105);

        // A tap: the game is not installed, so its store page waits behind the gate.
        const Engine::Vector2 at = CentreOf(controller->CenteredCard());
        Engine::TestInput::Press(at);
        Engine::Application::Step(1);
        Engine::TestInput::Release(at);
        Engine::Application::Step(45);  // the gate's opening (0.5 s), which taps and the back key wait for
        Engine::GameObject* gate = WindowManager::instance->ParentalGateMathObject();
        CHECK(gate && gate->activeInHierarchy());
        Shot("end_session_card_gate.png");

        // Turned to portrait while open: the tall screen's carousel takes the same cards.
        Engine::TestInput::BackKey();
        CHECK(Pump([gate] { return !gate->activeInHierarchy(); }, 120));
        Engine::Screen::SetPhysicalSize(720, 1280);
        Engine::Application::Step(2);
        CHECK(Controller() && Controller() != controller);
        ids.clear();
        for (EndSessionCard* card : Controller()->Cards()) ids.push_back(card->GameId());
        CHECK((ids == std::vector<int>{107, 103, 105, 101, 109}));
        CHECK(Centred() == 107);
        Engine::Application::StepFor(3.0);
        // Cards as wide as on a tall screen that started tall: nine tenths of the screen's width.
        {
            Engine::Vector3 c[4];
            static_cast<Engine::RectTransform*>(Controller()->CenteredCard()->transform())->GetWorldCorners(c);
            CHECK(c[2].x - c[0].x > 0.85f * 720);
        }
        Shot("end_session_cards_portrait.png");
        return 0;
    });
    EXPECT_EQ(code, 0) << "failed at line " << code;
    EXPECT_EQ(Requests("getSnapshot"), 1);
}

TEST_F(EndSessionCardsE2E, InReviewTheDefaultCardShowsWithoutAsking) {
    cloud.SetGameMode("", "", true, true);
    int code = RunApp([] {
        CHECK(LumoCloud::LumoGameModeManager::GameInReview());
        CHECK(OpenEndOfPlay());
        EndSessionCardsController* controller = Controller();
        CHECK(controller->IsInitedDefault());
        CHECK(controller->Cards().size() == 1);
        CHECK(controller->Cards()[0]->IsDefaultCard());
        CHECK(controller->_headline->text == "Explore Lumo");
        // The library's featured game, with its picture from the local cloud.
        CHECK(controller->Cards()[0]->PictureUrl().find("/library/") != std::string::npos);
        Engine::Application::StepFor(3.0);
        Shot("end_session_default_card.png");
        // Its tap opens the games library over the screen, which steps aside meanwhile.
        const Engine::Vector2 at = CentreOf(controller->Cards()[0]);
        Engine::TestInput::Press(at);
        Engine::Application::Step(1);
        Engine::TestInput::Release(at);
        CHECK(Pump([] { return Library::LibraryManager::Instance != nullptr; }, 120));
        Engine::Application::StepFor(1.0);
        CHECK(!EndSessionLayout::Instance->shown());
        Shot("end_session_default_card_library.png");
        return 0;
    });
    EXPECT_EQ(code, 0) << "failed at line " << code;
    EXPECT_EQ(Requests("getSnapshot"), 0);
}

}  // namespace
