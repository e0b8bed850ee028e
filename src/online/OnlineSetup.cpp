#include "online/OnlineSetup.h"

#include "core/CloudEnvironmentSource.h"
#include "core/GameModeFlags.h"
#include "core/Loader.h"
#include "engine/core/Core.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "online/ConnectDevicesWindow.h"
#include "online/DeepLinkManager.h"
#include "online/LumoCloudManager.h"
#include "online/LumoGameModeManager.h"
#include "online/OpenConnectDevicesButton.h"
#include "online/analytics/AnalyticsManager.h"
#include "presentation/buttons/HomeButtonsCanvas.h"
#include "presentation/buttons/SceneButtonsCanvasBase.h"

namespace LumoCore::LumoCloud {

namespace {
// The cloud client's environment: its own once it exists, else the run's choice.
class CloudClientEnvironment final : public CloudEnvironmentSource {
public:
    EnvType Environment() const override {
        return LumoCloudManager::Instance ? LumoCloudManager::Instance->Env() : LumoCloudManager::ChooseEnvironment();
    }
};

// The game-mode manager's flags; a fresh install's until it exists.
class GameModeManagerFlags final : public GameModeFlags {
public:
    bool GameInReview() const override { return LumoGameModeManager::GameInReview(); }
    bool SendAnalyticsEvents() const override { return LumoGameModeManager::SendAnalyticsEvents(); }
};

// Bottom left; it slides in from beyond the screen's left edge.
void BuildConnectDevicesButton(Engine::GameObject& root) {
    // The transform is replaced first, since anchors and size belong to RectTransform.
    auto* rect = root.ReplaceTransform<Engine::RectTransform>();
    // Both anchors sit on the same corner, so the size delta below is the button's full size, 180
    // by 180.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetSizeDelta({180, 180});
    auto* image = root.AddComponent<Engine::Image>();
    image->sprite = Engine::Resources::Load<Engine::Sprite>("Art/UI/Buttons/ConnectDevices");
    image->preserveAspect = true;
    image->raycastTarget = true;
    root.AddComponent<Engine::Button>();
    auto* button = root.AddComponent<OpenConnectDevicesButton>();
    // The place is applied in the button's OnCreated and the offset in AnimateIn: x runs from 130
    // - 300 = -170 up to 130, while y stays at 130.
    button->_anchoredPlace = {130, 130};
    button->_animateInOffset = {-300, 0};
}
}  // namespace

void RegisterCloudManager() {
    static CloudClientEnvironment environment;
    static GameModeManagerFlags gameMode;
    CloudEnvironmentSource::Install(&environment);
    GameModeFlags::Install(&gameMode);
    Engine::Templates::Register(LumoCloudManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<LumoCloudManager>(); });
    Loader::RegisterManager("LumoCloudManager", [] { return LumoCloudManager::Instance != nullptr; });
    Engine::Templates::Register(LumoGameModeManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<LumoGameModeManager>(); });
    Loader::RegisterManager("LumoGameModeManager", [] { return LumoGameModeManager::Instance != nullptr; });
    Analytics::RegisterAnalyticsManager();
    Engine::Templates::Register(DeepLinkManager::TEMPLATE_PATH, [](Engine::GameObject& root) { root.AddComponent<DeepLinkManager>(); });
    Loader::RegisterManager("DeepLinkManager", [] { return DeepLinkManager::Instance != nullptr; });
    Engine::Templates::Register(ConnectDevicesWindow::TEMPLATE_PATH, ConnectDevicesWindow::Build);
    Engine::Templates::Register(std::string(SceneButtonsCanvasBase::TEMPLATES_FOLDER) + HomeButtonsCanvas::CONNECT_DEVICES_BUTTON,
                                BuildConnectDevicesButton);
}

void SetOnlineManagerTemplates(Loader& loader) {
    loader.lumoCloudManager = LumoCloudManager::TEMPLATE_PATH;
    loader.lumoGameModeManager = LumoGameModeManager::TEMPLATE_PATH;
    loader.analyticsManager = Analytics::AnalyticsManager::TEMPLATE_PATH;
    loader.deepLinkManager = DeepLinkManager::TEMPLATE_PATH;
}

}  // namespace LumoCore::LumoCloud
