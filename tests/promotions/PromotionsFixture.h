#pragma once
// The promotions over the games library on a simulated device: the real local
// cloud, the end-session manager as the loader makes it, a landscape screen
// with an event system, and card sets built in the test.
#include <memory>
#include <string>
#include <vector>

#include "../library/LibraryFixture.h"
#include "engine/render/Graphics.h"
#include "engine/start/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "presentation/windows/WindowTemplates.h"
#include "library/LibraryManager.h"
#include "promotions/EndSessionCards.h"
#include "promotions/EndSessionData.h"
#include "promotions/EndSessionDataManager.h"
#include "promotions/EndSessionLayout.h"
#include "promotions/PromotionsSetup.h"
#include "promotions/RateUs.h"

namespace PromotionsTest {

using LumoCore::EndSession::CardsModel;
using LumoCore::EndSession::CardsModelType;
using LumoCore::EndSession::EndSessionCard;
using LumoCore::EndSession::EndSessionCardsController;
using LumoCore::EndSession::EndSessionDataManager;
using LumoCore::EndSession::EndSessionResponseData;
using LumoCore::EndSession::Serializable::CrossPromotionData;

// A one-game card set, as the cards built from "getSnapshot" are.
inline CardsModel OneGameModel(int gameId, const std::string& cover = "") {
    auto data = std::make_shared<CrossPromotionData>();
    data->id = -1;
    data->numOfCards = 1;
    CrossPromotionData::Game game;
    game.localId = -1;
    game.gameId = gameId;
    game.assets.emplace().snapshotCardCoverPhoto = cover;
    data->games.push_back(game);
    return CardsModel(CardsModelType::CrossPromotion, data);
}

class PromotionsFixture : public LibraryTest::LibraryFixture {
protected:
    void SetUp() override {
        LibraryTest::LibraryFixture::SetUp();
        Engine::Screen::SetPhysicalSize(1280, 720);
        EndSessionCardsController::AllowVisible = true;
        LumoCore::RegisterWindowTemplates();  // the gates
        LumoCore::RegisterPromotions();
        Create(EndSessionDataManager::TEMPLATE_PATH);
        // Input, pointer events and masks need their phases in the frame (a fresh world has none); nothing is drawn.
        Engine::ReinstallFrameForTests();
        Engine::Graphics::renderingEnabled = false;
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    }
    void TearDown() override {
        Engine::Graphics::renderingEnabled = true;
        LibraryTest::LibraryFixture::TearDown();
    }
    // A landscape overlay canvas as the app's scene canvases are (2048 x 1024 units, by height).
    static void MakeCanvas(Engine::GameObject& root) {
        auto* rect = dynamic_cast<Engine::RectTransform*>(root.transform());
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetSizeDelta({0, 0});
        root.AddComponent<Engine::Canvas>()->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
        auto* scaler = root.AddComponent<Engine::CanvasScaler>();
        scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {2048, 1024};
        scaler->matchWidthOrHeight = 1;
    }
    // The last reply record as the card builder leaves it, with this scroll interval.
    static void SetInterval(int64_t milliseconds) {
        auto reply = std::make_shared<EndSessionResponseData>();
        reply->snapshotCardsInterval = milliseconds;
        EndSessionDataManager::Instance->LastResponseData = reply;
    }
};

}  // namespace PromotionsTest
