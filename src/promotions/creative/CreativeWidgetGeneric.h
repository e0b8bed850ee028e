#pragma once
// The widget of a creative with a custom call to action.
#include <memory>

#include "promotions/creative/CreativeModel.h"
#include "promotions/creative/CreativeWidgetBase.h"

namespace LumoCore::Creative {

class CreativeWidgetGeneric final : public CreativeWidgetBase {
public:
    ENGINE_CLONEABLE(CreativeWidgetGeneric)

protected:
    bool OnInit(const std::shared_ptr<CreativeModel>& model) override;
};

}  // namespace LumoCore::Creative
