#include "promotions/creative/CreativePopupBundleCrossPromotion.h"

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "promotions/creative/CreativePopupBase.h"
#include "promotions/creative/CreativeTextureComponent.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/ICreativePopup.h"

namespace LumoCore::Creative {

using namespace Serializable;

bool CreativePopupBundleCrossPromotion::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<BundleCrossPromotionData*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not BundleCrossPromotionData!");
        return false;
    }
    const BundleCrossPromotionData::GameBundle* bundle = data->GetGameBundleToShow();
    if (!bundle) {
        Utils::SystemLogError("gameBundle is null!");
        return false;
    }
    if (bundle->assets.popup.empty()) {
        Utils::SystemLogError("popupUrl is null or empty! gameBundleId[" + std::to_string(bundle->bundleId) + "]");
        return false;
    }
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_frame.Get(), bundle->assets.popup, true);
    return InitButtonsTextAndSound(model, *data);
}

void CreativePopupBundleCrossPromotion::OnBecomeVisible() {
    FitPopupFrameToSreen(_frame ? _frame->MyImage() : nullptr, _ctaButton ? _ctaButton->MyImage() : nullptr,
                         _closeButton ? _closeButton->MyImage() : nullptr);
}

}  // namespace LumoCore::Creative
