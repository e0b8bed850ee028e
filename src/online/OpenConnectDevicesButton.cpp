#include "online/OpenConnectDevicesButton.h"

#include "core/Utils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "presentation/windows/WindowManager.h"
#include "presentation/windows/WindowsNames.h"

namespace LumoCore::LumoCloud {

Engine::CanvasGroup* OpenConnectDevicesButton::Group() {
    auto* group = GetComponent<Engine::CanvasGroup>();
    return group ? group : gameObject()->AddComponent<Engine::CanvasGroup>();
}

void OpenConnectDevicesButton::OnCreated() {
    ButtonBase::OnCreated();
    if (auto* rect = rectTransform(); rect && _anchoredPlace)
        rect->SetAnchoredPosition(*_anchoredPlace);
    Group()->alpha = 0;
}

void OpenConnectDevicesButton::OnStarted() { StartRoutine(AnimateIn()); }

Engine::Routine OpenConnectDevicesButton::AnimateIn() {
    Engine::Transform* t = transform();
    // The target is read before the shift; read afterwards, the slide would end where it began.
    const Engine::Vector3 place = t->localPosition();
    t->SetLocalPosition(place + Engine::Vector3{_animateInOffset.x, _animateInOffset.y, 0});
    Engine::Tweens::MoveLocal(t, place, SLIDE_SECONDS).SetDelay(SLIDE_DELAY_SECONDS);
    // The button stays transparent for one frame, so its jump to the start point is not seen.
    co_await Engine::Wait::Frame();
    Group()->alpha = 1;
}

void OpenConnectDevicesButton::OnClick() {
    if (!WindowManager::instance) {
        Utils::SystemLogError("WindowManager is null!");
        return;
    }
    WindowManager::instance->OpenWindow(Constants::WindowsNames::CONNECT_DEVICES);
}

}  // namespace LumoCore::LumoCloud
