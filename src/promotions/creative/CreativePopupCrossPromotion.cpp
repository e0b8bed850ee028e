/*
 * Fills the pop-up for a single game: the base class chooses the game and requests its picture,
 * this class adds the optional badge, and the shared buttons, text and sound come last.
 */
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

namespace {
int GameIdOf(const CrossPromotionData::Game& g) { return g.gameId; }
}  // namespace

bool CreativePopupCrossPromotion::OnInit(const std::shared_ptr<CreativeModel>& model) {
    CrossPromotionData* data = InitCrossPopup<CrossPromotionData, CrossPromotionData::Game>(
        model, "data is not CrossPromotionData!", "game is null!", "popupUrl is null or empty! gameId[",
        &CrossPromotionData::GetGameToShow, &GameIdOf);
    if (!data) return false;
    // Needs no null check: InitCrossPopup returns data only after ShowCrossPopup has found this
    // same view.
    CreativeView* view = _creativeView.Get();
    // Without a badge address the picture object is switched off, so no empty image stays on the
    // frame. _badge may itself be unset, as the template adds it only on request.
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
