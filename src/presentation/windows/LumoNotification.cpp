/*
 * Runs the toast's life through activation. Open switches the object off and on, which makes
 * OnActivated grow the panel and start the closing timer; CloseWindow shrinks the panel and then
 * deactivates the object.
 */
#include "presentation/windows/LumoNotification.h"

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"

namespace LumoCore {

// Remembers the template's scale before OnActivated sets the panel to zero; it is the size each
// opening grows back to.
void LumoNotification::OnCreated() {
    if (auto* panel = window.Get()) startScale = panel->localScale();
}

void LumoNotification::Open(const std::string& text) {
    // Starting over: the old timer and the old shrink must not close the new toast.
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
    gameObject()->SetActive(true);
    if (auto* label = massage.Get()) label->text = text;
}

void LumoNotification::OnActivated() {
    StopRunning();
    _isClosing = false;
    auto* panel = window.Get();
    if (!panel) return;
    panel->SetLocalScale({0, 0, 0});
    _scaleTween = Engine::Tweens::Scale(panel, startScale, SCALE_SECONDS).SetEase(Engine::Ease::OutBack);
    Engine::Ref<LumoNotification> self(this);
    _autoCloseRoutine = Utils::SetTimer(this, AUTO_CLOSE_SECONDS, [self] {
        if (self) self->CloseWindow();
    });
}

void LumoNotification::OnDeactivated() { StopRunning(); }

// Leaves neither timer nor tween running, so an earlier opening cannot act on a later one.
void LumoNotification::StopRunning() {
    if (_autoCloseRoutine) StopRoutine(_autoCloseRoutine);
    _autoCloseRoutine = {};
    _scaleTween.Stop();
}

void LumoNotification::CloseWindow() {
    // A second call during the shrink would restart it, so it is ignored; the next activation
    // clears the flag.
    if (_isClosing || !gameObject()->activeInHierarchy()) return;
    _isClosing = true;
    StopRunning();
    auto* panel = window.Get();
    // With no panel there is no tween to report completion, so the object is switched off
    // directly.
    if (!panel) {
        gameObject()->SetActive(false);
        return;
    }
    Engine::Ref<LumoNotification> self(this);
    _scaleTween = Engine::Tweens::Scale(panel, Engine::Vector3{0, 0, 1}, SCALE_SECONDS)
                      .SetEase(Engine::Ease::InBack)
                      .OnComplete([self] {
                          if (self) self->gameObject()->SetActive(false);
                      });
}

}  // namespace LumoCore
