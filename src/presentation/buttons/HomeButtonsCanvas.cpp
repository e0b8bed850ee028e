#include "presentation/buttons/HomeButtonsCanvas.h"

#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "presentation/buttons/HomeLayout.h"

namespace LumoCore {

void HomeButtonsCanvas::OnCreated() {
    SceneButtonsCanvasBase::OnCreated();
    FitCanvasScalerToScreen(true);
}

void HomeButtonsCanvas::OnStarted() {
    CreateAndFitDefaultButtons();
    _isReady = true;
}

void HomeButtonsCanvas::CreateDefaultButtons() {
    // The button is the rate-the-app flow's: there when that flow registered it and its rules let it show.
    if (Engine::Templates::Exists(std::string(TEMPLATES_FOLDER) + RATE_US_BUTTON) && Utils::ShouldRateUsButtonBeVisible())
        _rateUsButton = CreateButton(RATE_US_BUTTON);
    auto* layout = HomeLayout::Instance();
    if (!layout || !layout->IsClearBottomRightCalled()) _moreGamesButton = CreateButton(MORE_GAMES_BUTTON);
}

void HomeButtonsCanvas::CreateConnectDevicesButton() { _connectDevicesButton = CreateButton(CONNECT_DEVICES_BUTTON); }

}  // namespace LumoCore
