#pragma once
// The widget that asks for a rating.
#include <memory>

#include "engine/core/Object.h"
#include "promotions/creative/CreativeModel.h"
#include "promotions/creative/CreativeWidgetBase.h"

namespace Engine {
class Text;
}  // namespace Engine

namespace LumoCore::Creative {

class CreativeWidgetRateUs final : public CreativeWidgetBase {
public:
    ENGINE_CLONEABLE(CreativeWidgetRateUs)
    Engine::Ref<Engine::Text> _text;

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
};

}  // namespace LumoCore::Creative
