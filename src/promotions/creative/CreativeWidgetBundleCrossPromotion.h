#pragma once
// The widget of a cross-promotion for a bundle of games.
#include <memory>

#include "engine/core/Object.h"
#include "promotions/creative/CreativeModel.h"
#include "promotions/creative/CreativeWidgetBase.h"

namespace Engine {
class GameObject;
}  // namespace Engine

namespace LumoCore::Creative {

class CreativeWidgetBundleCrossPromotion final : public CreativeWidgetBase {
public:
    ENGINE_CLONEABLE(CreativeWidgetBundleCrossPromotion)
    Engine::Ref<Engine::GameObject> _logo;

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    void OnCTAExecuted() override {}
};

}  // namespace LumoCore::Creative
