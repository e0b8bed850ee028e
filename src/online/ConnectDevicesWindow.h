#pragma once
// The "ConnectDevices" window: says whether this device is joined to the
// parents' account, and how to join the family's other devices to it.
#include "engine/core/Object.h"
#include "presentation/windows/Window.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine

namespace LumoCore::LumoCloud {

class ConnectDevicesWindow final : public Window {
public:
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Windows/ConnectDevices";
    // Localization keys of the status texts.
    static constexpr const char* CONNECTED_TEXT = "connect_devices_connected";
    static constexpr const char* NOT_CONNECTED_TEXT = "connect_devices_not_connected";
    static constexpr const char* OFFLINE_TEXT = "connect_devices_offline";

    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> text;

    // The key of the text for the device as it is now.
    static const char* StatusText();

    void OnWindowOpen() override;
    void CloseWindow() override;
    ENGINE_CLONEABLE(ConnectDevicesWindow)

    // Builds the window's template.
    static void Build(Engine::GameObject& root);
};

}  // namespace LumoCore::LumoCloud
