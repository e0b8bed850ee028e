#pragma once
// Template paths of the creatives and opening a creative's pop-up.
#include <memory>
#include <string>

#include "promotions/creative/CreativeModel.h"

namespace LumoCore::Creative {

class CreativePopupBase;

class CreativeUtils {
public:
    static constexpr const char* POPUP_PATH_PREFIX = "LumoCore/Creative/CreativePopup";
    static constexpr const char* WIDGET_PATH_PREFIX = "LumoCore/Creative/CreativeWidget";
    // The template name part of a creative kind ("Generic" for a custom address).
    static std::string KindName(CreativeType type);
    static CreativePopupBase* OpenPopup(const std::shared_ptr<CreativeModel>& model);
};

}  // namespace LumoCore::Creative
