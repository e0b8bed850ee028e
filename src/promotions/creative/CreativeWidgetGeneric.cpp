/*
 * Sets up a widget that needs nothing but a frame picture, which the creative's view is asked to
 * load from the URL in the model's data.
 */
#include "promotions/creative/CreativeWidgetGeneric.h"

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "promotions/creative/CreativeTextureComponent.h"
#include "promotions/creative/CreativeView.h"
#include "promotions/creative/CreativeWidgetBase.h"

namespace LumoCore::Creative {

using namespace Serializable;

bool CreativeWidgetGeneric::OnInit(const std::shared_ptr<CreativeModel>& model) {
    auto* data = dynamic_cast<CreativeDataSimpleBase*>(model->data.get());
    if (!data) {
        Utils::SystemLogError("data is not CreativeDataSimpleBase!");
        return false;
    }
    if (CreativeView* view = _creativeView.Get()) view->RequestTexture(_frame.Get(), data->widgetFrameUrl, false);
    // True means a view was there to ask; whether the picture loads has no part in the result.
    return _creativeView.Get() != nullptr;
}

}  // namespace LumoCore::Creative
