/*
 * Sets up the rating widget from its data: the creative's view is asked for the frame picture and
 * then fills in the text.
 */
#include "promotions/creative/CreativeWidgetRateUs.h"

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "promotions/creative/CreativeTextureComponent.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/CreativeWidgetBase.h"

namespace LumoCore::Creative {

using namespace Serializable;

bool CreativeWidgetRateUs::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<RateUsData*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not RateUsData!");
        return false;
    }
    // Both calls below go through the view, so without one the set-up fails before the picture or
    // the text is touched.
    CreativeView* view = _creativeView.Get();
    if (!view) return false;
    view->RequestTexture(_frame.Get(), data->widgetFrameUrl, false);
    view->SetText(_text.Get(), data->widgetTextKey, data->widgetTextFallback);
    return true;
}

}  // namespace LumoCore::Creative
