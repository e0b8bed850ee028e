/*
 * Keeps the newest canvas as the current one and listens for screen changes from creation to
 * destruction. Derived classes fit the scaler, then call CreateAndFitDefaultButtons, which
 * remembers the shape it worked for. OnScreenChanged needs that remembered shape to take the old
 * push back before buttons are made and pushed for the new one.
 */
#include "presentation/buttons/SceneButtonsCanvasBase.h"

#include <cmath>

#include "engine/core/Instantiate.h"
#include "engine/core/TestReset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace LumoCore {

// False without a current canvas, and until the derived class sets _isReady.
bool SceneButtonsCanvasBase::IsReady() {
    auto* current = Current();
    return current && current->_isReady;
}

void SceneButtonsCanvasBase::OnCreated() {
    _current = this;
    // The handler holds a Ref, not a bare pointer, so a call after the component is gone does
    // nothing.
    Engine::Ref<SceneButtonsCanvasBase> self(this);
    _screenHandler.Set([self] {
        if (self) self->OnScreenChanged();
    });
}

void SceneButtonsCanvasBase::OnDestroyed() {
    _screenHandler.Reset();
    // A newer canvas may already have taken over.
    if (_current.Get() == this) _current.Reset();
}

void SceneButtonsCanvasBase::OnScreenChanged() {
    if (_fittedWithIpadMatch) FitCanvasScalerToScreen(*_fittedWithIpadMatch);
    // A resize within the same shape needs only the scaler fit above; the buttons stay. Before the
    // first button fit there is nothing to redo either.
    if (!_buttonsFittedFor || *_buttonsFittedFor == Utils::GetScreenType()) return;
    // The buttons go (out of the canvas at once: their destruction waits for the frame's end),
    // the rest is pushed back to where it was authored, then the buttons are made for the new shape.
    for (auto& button : _createdButtons)
        if (Engine::GameObject* object = button.Get()) {
            object->transform()->SetParent(nullptr, false);
            Engine::Destroy(object);
        }
    _createdButtons.clear();
    // Uses the old shape, because the push must come off the axis it was put on: VeryWide moved x,
    // VeryTall moved y.
    PushChildren(transform(), *_buttonsFittedFor, -EXTREME_SCREEN_PUSH);
    CreateAndFitDefaultButtons();
}

void SceneButtonsCanvasBase::CreateAndFitDefaultButtons() {
    const ScreenType type = Utils::GetScreenType();
    CreateDefaultButtons();
    FitButtonsToScreen(type);
    _buttonsFittedFor = type;
}

void SceneButtonsCanvasBase::SetVisible(bool visible) {
    // _canvas is filled by FitCanvasScalerToScreen; before that the component is looked up here.
    auto* canvas = _canvas ? _canvas.Get() : GetComponent<Engine::Canvas>();
    if (canvas) canvas->SetEnabled(visible);
}

void SceneButtonsCanvasBase::FitCanvasScalerToScreen(bool changeMatchWidthOrHeightForIpad) {
    _canvas = GetComponent<Engine::Canvas>();
    auto* scaler = GetComponent<Engine::CanvasScaler>();
    if (!scaler) return;
    // Captured on the first fit only. Without going back to it, a second landscape fit would swap
    // the sides again: 1080x1920 becomes 1920x1080, then 1080x1920.
    if (!_authoredReference) _authoredReference = scaler->referenceResolution;
    scaler->referenceResolution = *_authoredReference;
    _fittedWithIpadMatch = changeMatchWidthOrHeightForIpad;
    auto swapped = [&] {
        Engine::Vector2 r = scaler->referenceResolution;
        scaler->referenceResolution = {r.y, r.x};
    };
    switch (Utils::GetScreenType()) {
        case ScreenType::PortraitTablet:
            scaler->matchWidthOrHeight = changeMatchWidthOrHeightForIpad ? 0.745f : 0.0f;
            break;
        case ScreenType::Tall:
        case ScreenType::VeryTall:
            scaler->matchWidthOrHeight = 0.0f;
            break;
        case ScreenType::LandscapeTablet:
            scaler->matchWidthOrHeight = changeMatchWidthOrHeightForIpad ? 0.5f : 1.0f;
            swapped();
            break;
        case ScreenType::Wide:
        case ScreenType::VeryWide:
            scaler->matchWidthOrHeight = 1.0f;
            swapped();
            break;
    }
    scaler->SetEnabled(false);
    scaler->SetEnabled(true);
}

void SceneButtonsCanvasBase::FitButtonsToScreen(ScreenType screenType) {
    PushChildren(transform(), screenType, EXTREME_SCREEN_PUSH);
}

// Moves children away from the anchor along one axis, keeping the side they are on. With a push of
// 60, x = -40 becomes -100 and 0 becomes 60; a push of -60 turns these back into -40 and 0. Shapes
// other than the two extreme ones are left alone.
void SceneButtonsCanvasBase::PushChildren(Engine::Transform* canvas, ScreenType screenType, float push) {
    if (screenType != ScreenType::VeryWide && screenType != ScreenType::VeryTall) return;
    // The sign of 0 counts as positive; a negative push takes an earlier one back.
    auto pushed = [push](float v) { return (std::fabs(v) + push) * (v < 0 ? -1.0f : 1.0f); };
    for (Engine::Transform* child : canvas->children()) {
        auto* rect = child->rectTransform();
        if (!rect) continue;
        Engine::Vector2 p = rect->anchoredPosition();
        if (screenType == ScreenType::VeryWide)
            p.x = pushed(p.x);
        else
            p.y = pushed(p.y);
        rect->SetAnchoredPosition(p);
    }
}

Engine::GameObject* SceneButtonsCanvasBase::CreateButton(const std::string& templateName) {
    const std::string path = TEMPLATES_FOLDER + templateName;
    // A missing template yields no button and no message.
    if (!Engine::Templates::Exists(path)) return nullptr;
    Engine::GameObject* button = Engine::Instantiate(path, transform());
    // Remembered so that a change of shape can remove it; children that were authored in the
    // canvas are not in this list and stay.
    if (button) _createdButtons.emplace_back(button);
    return button;
}

void SceneButtonsCanvasBase::DestroyButtonIfExists(Engine::Ref<Engine::GameObject>& button) {
    if (auto* object = button.Get()) Engine::Destroy(object);
    button.Reset();
}

LUMO_TEST_RESET(Presentation, SceneButtonsCanvasBase::ResetForTests);

}  // namespace LumoCore
