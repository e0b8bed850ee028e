#include "presentation/windows/Message.h"

#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore {

void Message::SetMessage(const std::string& titleText, const std::string& messageText, const std::string& ctaText,
                         std::function<void()> onCtaClick, bool showCloseButton, std::function<void()> onCloseClick) {
    if (auto* t = title.Get()) t->text = titleText;
    if (auto* t = text.Get()) t->text = messageText;
    if (auto* t = buttonText.Get()) t->text = ctaText;
    _onCtaClick = std::move(onCtaClick);
    _onCloseClick = std::move(onCloseClick);
    if (auto* close = _closeButton.Get()) close->SetActive(showCloseButton);
}

void Message::OnCTAButtonClick() { CloseThenRun(_onCtaClick); }

void Message::OnCloseButtonClick() { CloseThenRun(_onCloseClick); }

void Message::CloseThenRun(std::function<void()> callback) {
    // A second tap in the same frame finds the window already gone.
    if (IsClosing()) return;
    // The callback is a copy: it may outlive this window, and it runs after the window has gone.
    CloseWindow();
    if (callback) callback();
}

void Message::CloseWindow() {
    if (IsClosing()) return;
    Window::CloseWindow();
    // Off the canvas now, so a message that the callback shows is not refused as a second one
    // of the same name; the object itself goes at the end of the frame.
    transform()->SetParent(nullptr, false);
    gameObject()->SetActive(false);
    CloseWindowEnd();
}

void Message::Show(const std::string& titleText, const std::string& messageText, const std::string& ctaText,
                   std::function<void()> onCtaClick, bool showCloseButton, std::function<void()> onButtonClick,
                   bool showLogo) {
    Window* window = WindowManager::instance ? WindowManager::instance->OpenWindow(Constants::WindowsNames::MESSAGE, showLogo ? "" : NO_LOGO_SUFFIX)
                                             : nullptr;
    auto* message = dynamic_cast<Message*>(window);
    if (!message) {
        Engine::Log::Error("messageWindow is null!");
        return;
    }
    message->SetMessage(titleText, messageText, ctaText, std::move(onCtaClick), showCloseButton, std::move(onButtonClick));
}

}  // namespace LumoCore
