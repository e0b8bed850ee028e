#include "promotions/creative/CreativePopupCrossPromotion.h"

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

bool CreativePopupCrossPromotion::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<CrossPromotionData*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not CrossPromotionData!");
        return false;
    }
    const CrossPromotionData::Game* game = data->GetGameToShow();
    if (!game) {
        Utils::SystemLogError("game is null!");
        return false;
    }
    if (game->assets.popup.empty()) {
        Utils::SystemLogError("popupUrl is null or empty! gameId[" + std::to_string(game->gameId) + "]");
        return false;
    }
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_frame.Get(), game->assets.popup, true);
    if (data->badgeUrl.empty()) {
        if (_badge) _badge->gameObject()->SetActive(false);
    } else {
        view->RequestTexture(_badge.Get(), data->badgeUrl, true);
    }
    return InitButtonsTextAndSound(model, *data);
}

void CreativePopupCrossPromotion::OnBecomeVisible() {
    FitPopupFrameToSreen(_frame ? _frame->MyImage() : nullptr, _ctaButton ? _ctaButton->MyImage() : nullptr,
                         _closeButton ? _closeButton->MyImage() : nullptr);
}

}  // namespace LumoCore::Creative
