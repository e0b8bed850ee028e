/*
 * Connects the OnClick of a subclass to the button on the same object at creation and disconnects
 * it at destruction; a token of 0 means nothing is connected.
 */
#include "presentation/buttons/ButtonBase.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace LumoCore {

void ButtonBase::OnCreated() {
    auto* button = GetComponent<Engine::Button>();
    if (!button) return;
    Engine::Ref<ButtonBase> self(this);
    _clickToken = button->onClick.Add([self] {
        if (self) self->OnClick();
    });
}

void ButtonBase::OnDestroyed() {
    if (_clickToken == 0) return;
    if (auto* button = GetComponent<Engine::Button>()) button->onClick.Remove(_clickToken);
    _clickToken = 0;
}

}  // namespace LumoCore
