#pragma once
// The pop-up of a cross-promotion for a bundle of games.
#include <memory>

#include "promotions/creative/CreativeModel.h"
#include "promotions/creative/CreativePopupBase.h"

namespace LumoCore::Creative {

class CreativePopupBundleCrossPromotion final : public CreativePopupBase {
public:
    ENGINE_CLONEABLE(CreativePopupBundleCrossPromotion)

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
    void OnBecomeVisible() override;
};

}  // namespace LumoCore::Creative
