/*
 * Declares the single-game pop-up, which adds a badge picture to the shared frame and buttons. The
 * base class drives it: OnInit runs from Init, OnBecomeVisible from the view's visible event.
 */
#pragma once
// The pop-up of a cross-promotion for one game.
#include <memory>

#include "engine/core/Object.h"
#include "promotions/creative/CreativeModel.h"
#include "promotions/creative/CreativePopupBase.h"

namespace LumoCore::Creative {

class CreativeTextureComponent;

class CreativePopupCrossPromotion final : public CreativePopupBase {
public:
    ENGINE_CLONEABLE(CreativePopupCrossPromotion)
    Engine::Ref<CreativeTextureComponent> _badge;

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    void OnBecomeVisible() override;
};

}  // namespace LumoCore::Creative
