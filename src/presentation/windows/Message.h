#pragma once
// The message window: title, text, one call-to-action button and an optional
// close button. Opened through WindowManager::ShowMessage; the back key leaves
// it alone, only its buttons close it.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "presentation/windows/Window.h"
#include "presentation/windows/WindowsNames.h"

namespace Engine {
class Text;
class GameObject;
}  // namespace Engine

namespace LumoCore {

class Message final : public Window {
public:
    ENGINE_CLONEABLE(Message)
    static constexpr const char* NO_LOGO_SUFFIX = "NoLogo";

    // Set by the template.
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::Text> buttonText;
    Engine::Ref<Engine::GameObject> _closeButton;

    void SetMessage(const std::string& titleText, const std::string& messageText, const std::string& ctaText,
                    std::function<void()> onCtaClick, bool showCloseButton, std::function<void()> onCloseClick);
    void OnCTAButtonClick();
    void OnCloseButtonClick();
    // The base closing, then the window goes at once.
    void CloseWindow() override;

    // WindowManager::ShowMessage's body.
    static void Show(const std::string& title, const std::string& text, const std::string& buttonText,
                     std::function<void()> onCtaClick, bool showCloseButton, std::function<void()> onButtonClick,
                     bool showLogo);

private:
    void CloseThenRun(std::function<void()> callback);

    std::function<void()> _onCtaClick;
    std::function<void()> _onCloseClick;
};

}  // namespace LumoCore
