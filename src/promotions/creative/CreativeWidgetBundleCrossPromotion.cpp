/*
 * Supplies the bundle kind's data type, entry chooser and message texts to the base class's shared
 * cross-promotion set-up, which does the checks and shows the picture.
 */
#include "promotions/creative/CreativeWidgetBundleCrossPromotion.h"

#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "promotions/creative/CreativeTextureComponent.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/CreativeWidgetBase.h"

namespace LumoCore::Creative {

using namespace Serializable;

namespace {
// Lets the shared template name the entry without knowing its id field: an empty picture URL on
// bundle 7 is logged with "gameBundleId[7]" at the end.
int BundleIdOf(const BundleCrossPromotionData::GameBundle& b) { return b.bundleId; }
}  // namespace

bool CreativeWidgetBundleCrossPromotion::OnInit(const std::shared_ptr<CreativeModel>& model) {
    return InitCrossWidget<BundleCrossPromotionData, BundleCrossPromotionData::GameBundle>(
        model, _logo.Get(), "data is not BundleCrossPromotionData!", "gameBundle is null!",
        "widgetUrl is null or empty! gameBundleId[", &BundleCrossPromotionData::GetGameBundleToShow, &BundleIdOf);
}

}  // namespace LumoCore::Creative
