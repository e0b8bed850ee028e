/*
 * Fills the rating pop-up from its data: the frame picture, the shared buttons and sound, and a
 * message text of its own. A wrong data class or an absent view fails OnInit, and Init then
 * destroys the pop-up.
 */
#include "promotions/creative/CreativePopupRateUs.h"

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

bool CreativePopupRateUs::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<RateUsData*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not RateUsData!");
        return false;
    }
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    // The frame address comes straight from the data and is not checked for being empty, unlike in
    // the cross-promotion kinds, where an empty one stops the pop-up.
    view->RequestTexture(_frame.Get(), data->popupFrameUrl, true);
    if (!InitButtonsTextAndSound(model, *data)) return false;
    view->SetText(_popupText.Get(), data->popupTextKey, data->popupTextFallback);
    return true;
}

void CreativePopupRateUs::OnBecomeVisible() {
    FitPopupFrameToSreen(_frame ? _frame->MyImage() : nullptr, _ctaButton ? _ctaButton->MyImage() : nullptr,
                         _closeButton ? _closeButton->MyImage() : nullptr);
}

}  // namespace LumoCore::Creative
