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
    static constexpr const char* CONNECTED_TEXT =
        "This device is connected to your account. Sign in with the same account on your other devices to share "
        "progress between them.";
    static constexpr const char* NOT_CONNECTED_TEXT =
        "Sign in to your account in the parents' area on each of your devices to share progress between them.";
    static constexpr const char* OFFLINE_TEXT = "Connecting devices needs the internet. Please try again later.";

    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> text;

    // The text for the device as it is now.
    static const char* StatusText();

    void OnWindowOpen() override;
    void CloseWindow() override;
    ENGINE_CLONEABLE(ConnectDevicesWindow)

    // Builds the window's template.
    static void Build(Engine::GameObject& root);
};

}  // namespace LumoCore::LumoCloud
