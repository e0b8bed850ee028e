#include "presentation/windows/WindowWithCat.h"

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"
#include "presentation/windows/BottomCat.h"

namespace LumoCore {

void WindowWithCat::Init() {
    if (auto* panel = _window.Get()) {
        _authoredScale = panel->localScale();
        _authoredPosition = panel->anchoredPosition();
    }
    if (_fitToScreen) FitToScreen();
    if (auto* panel = _window.Get()) _startScale = panel->localScale();
    Engine::Ref<WindowWithCat> self(this);
    _screenHandler.Set([self] {
        if (self) self->OnScreenChanged();
    });
}

void WindowWithCat::OnScreenChanged() {
    auto* panel = _window.Get();
    if (!panel || !_fitToScreen) return;
    const Engine::Vector3 shown = panel->localScale();
    panel->SetLocalScale(_authoredScale);
    panel->SetAnchoredPosition(_authoredPosition);
    FitToScreen();
    _startScale = panel->localScale();
    // An animation under way goes on (an opening ends at the new size); an open panel takes it at once.
    if (_isTweenInProgress) panel->SetLocalScale(shown);
}

void WindowWithCat::FitToScreen() {
    auto* panel = _window.Get();
    if (!panel) return;
    auto place = [panel](float scale, Engine::Vector2 position) {
        panel->SetLocalScale({scale, scale, scale});
        panel->SetAnchoredPosition(position);
    };
    switch (Utils::GetScreenType()) {
        case ScreenType::LandscapeTablet: place(0.7650936f, {0, 131}); break;
        // The wide shapes keep the scale and place the template gave the panel.
        case ScreenType::Wide:
        case ScreenType::VeryWide: break;
        case ScreenType::PortraitTablet: place(0.805f, {0, 262}); break;
        case ScreenType::Tall: place(0.97f, {0, 403}); break;
        case ScreenType::VeryTall: place(1.0f, {0, 307}); break;
    }
}

void WindowWithCat::PlayOpenAnimation() {
    auto* panel = _window.Get();
    if (!panel) return;
    // A close still running would end the new opening.
    _tween.Stop();
    _isTweenInProgress = true;
    panel->SetLocalScale({0, 0, 0});
    Engine::Ref<WindowWithCat> self(this);
    _tween = Engine::Tweens::Scale(panel, _startScale, SCALE_SECONDS).SetEase(Engine::Ease::OutBack).OnComplete([self] {
        if (!self) return;
        self->_isTweenInProgress = false;
        // The screen may have changed shape meanwhile.
        if (Engine::RectTransform* window = self->_window.Get()) window->SetLocalScale(self->_startScale);
    });
    if (auto* cat = _bottomCat.Get()) cat->Show();
}

void WindowWithCat::PlayCloseAnimation(std::function<void()> onFinish) {
    auto* panel = _window.Get();
    if (!panel) return;
    _tween.Stop();
    _isTweenInProgress = true;
    // If the component is gone when the tween ends, onFinish is not called.
    Engine::Ref<WindowWithCat> self(this);
    _tween = Engine::Tweens::Scale(panel, Engine::Vector3{0, 0, 1}, SCALE_SECONDS)
                 .SetEase(Engine::Ease::InBack)
                 .OnComplete([self, onFinish = std::move(onFinish)] {
                     if (!self) return;
                     // Cleared first: a callback that opens the window again keeps its own opening.
                     self->_isTweenInProgress = false;
                     // A copy: the callback may start a new tween that replaces this one.
                     std::function<void()> finish = onFinish;
                     if (finish) finish();
                 });
    if (auto* cat = _bottomCat.Get()) cat->Hide();
}

}  // namespace LumoCore
