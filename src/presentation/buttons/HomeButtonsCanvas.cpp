#include "presentation/buttons/HomeButtonsCanvas.h"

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
    if (ShouldRateUsButtonBeVisibleHook && ShouldRateUsButtonBeVisibleHook()) _rateUsButton = CreateButton(RATE_US_BUTTON);
    auto* layout = HomeLayout::Instance();
    if (!layout || !layout->IsClearBottomRightCalled()) _moreGamesButton = CreateButton(MORE_GAMES_BUTTON);
}

void HomeButtonsCanvas::CreateConnectDevicesButton() { _connectDevicesButton = CreateButton(CONNECT_DEVICES_BUTTON); }

}  // namespace LumoCore
