#pragma once
// The pop-up that asks for a rating.
#include <memory>

#include "engine/core/Object.h"
#include "promotions/creative/CreativeModel.h"
#include "promotions/creative/CreativePopupBase.h"

namespace Engine {
class Text;
}  // namespace Engine

namespace LumoCore::Creative {

class CreativePopupRateUs final : public CreativePopupBase {
public:
    ENGINE_CLONEABLE(CreativePopupRateUs)
    Engine::Ref<Engine::Text> _popupText;

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    void OnBecomeVisible() override;
};

}  // namespace LumoCore::Creative
