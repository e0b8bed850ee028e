/*
 * Fills the bundle pop-up from its data. The base class picks the bundle and requests its picture,
 * then the shared buttons, text and sound follow; failure at either step makes Init destroy the
 * pop-up.
 */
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

namespace {
int BundleIdOf(const BundleCrossPromotionData::GameBundle& b) { return b.bundleId; }
}  // namespace

bool CreativePopupBundleCrossPromotion::OnInit(const std::shared_ptr<CreativeModel>& model) {
    // The last message is left open on purpose: InitCrossPopup appends the id from BundleIdOf and
    // a closing bracket, so bundle 7 ends in "gameBundleId[7]".
    BundleCrossPromotionData* data = InitCrossPopup<BundleCrossPromotionData, BundleCrossPromotionData::GameBundle>(
        model, "data is not BundleCrossPromotionData!", "gameBundle is null!", "popupUrl is null or empty! gameBundleId[",
        &BundleCrossPromotionData::GetGameBundleToShow, &BundleIdOf);
    if (!data) return false;
    return InitButtonsTextAndSound(model, *data);
}

void CreativePopupBundleCrossPromotion::OnBecomeVisible() {
    // An empty reference is passed as null, which makes the fit return without moving or scaling
    // anything.
    FitPopupFrameToSreen(_frame ? _frame->MyImage() : nullptr, _ctaButton ? _ctaButton->MyImage() : nullptr,
                         _closeButton ? _closeButton->MyImage() : nullptr);
}

}  // namespace LumoCore::Creative
