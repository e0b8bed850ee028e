#pragma once
// Base of the app's clickable components: sits beside the UI button control and
// runs OnClick when it is clicked.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace LumoCore {

class ButtonBase : public Engine::Component {
public:
    // Overrides call this first.
    void OnCreated() override;
    void OnDestroyed() override;
    virtual void OnClick() = 0;

private:
    Engine::EventToken _clickToken = 0;
};

}  // namespace LumoCore
