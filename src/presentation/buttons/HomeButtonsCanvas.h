/*
 * Makes its buttons in OnStarted and only then reports ready. A change of screen shape runs
 * CreateDefaultButtons again, so a getter may return a different object afterwards, or null when
 * that button was not made.
 */
#pragma once
// The home scene's corner buttons: rate-us and more-games (and connect-devices on request).
#include "presentation/buttons/SceneButtonsCanvasBase.h"

namespace LumoCore {

class HomeButtonsCanvas final : public SceneButtonsCanvasBase {
public:
    static constexpr const char* RATE_US_BUTTON = "RateUsButton";
    static constexpr const char* MORE_GAMES_BUTTON = "MoreGamesButton";
    static constexpr const char* CONNECT_DEVICES_BUTTON = "ConnectDevicesButton";

    // DestroyButtonIfExists also resets the reference it is given, so moreGamesButton() is null
    // right after this call and a second call does nothing.
    void ClearBottomRight() { DestroyButtonIfExists(_moreGamesButton); }
    void ClearBottomLeft() { DestroyButtonIfExists(_connectDevicesButton); }
    void CreateConnectDevicesButton();

    Engine::GameObject* rateUsButton() const { return _rateUsButton.Get(); }
    Engine::GameObject* moreGamesButton() const { return _moreGamesButton.Get(); }
    Engine::GameObject* connectDevicesButton() const { return _connectDevicesButton.Get(); }

    void OnCreated() override;
    void OnStarted() override;
    void CreateDefaultButtons() override;

private:
    Engine::Ref<Engine::GameObject> _rateUsButton;
    Engine::Ref<Engine::GameObject> _moreGamesButton;
    Engine::Ref<Engine::GameObject> _connectDevicesButton;
};

}  // namespace LumoCore
