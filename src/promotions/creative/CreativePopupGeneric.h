#pragma once
// The pop-up of a creative with a custom call to action.
#include <memory>

#include "promotions/creative/CreativeModel.h"
#include "promotions/creative/CreativePopupBase.h"

namespace LumoCore::Creative {

class CreativePopupGeneric final : public CreativePopupBase {
public:
    ENGINE_CLONEABLE(CreativePopupGeneric)

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    void OnBecomeVisible() override;
};

}  // namespace LumoCore::Creative
