/*
 * Maps a creative's kind to its template name and opens the matching pop-up window, which is then
 * initialised with the model.
 */
#include "promotions/creative/CreativeUtils.h"

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/creative/CreativePopupBase.h"

namespace LumoCore::Creative {

// A CustomUrl pop-up therefore loads from "LumoCore/Creative/CreativePopupGeneric";
// CreativeWidgetArea builds widget paths with the same name part.
std::string CreativeUtils::KindName(CreativeType type) {
    if (type == CreativeType::CustomUrl) return "Generic";
    return Engine::EnumToString(type);
}

CreativePopupBase* CreativeUtils::OpenPopup(const std::shared_ptr<CreativeModel>& model) {
    if (!model || !WindowManager::instance) return nullptr;
    Window* window = WindowManager::instance->OpenWindowFromPath(POPUP_PATH_PREFIX + KindName(model->creativeType), false);
    // The cast also yields null for a null window, so a window that failed to open and one of the
    // wrong type both end in the branch below.
    auto* popup = dynamic_cast<CreativePopupBase*>(window);
    if (!popup) {
        Utils::SystemLogError("window is not of type LumoCore::Creative::CreativePopupBase");
        // A window of another kind would stay on screen without anything to close it by.
        if (window) Engine::Destroy(window->gameObject());
        return nullptr;
    }
    popup->Init(model);
    return popup;
}

}  // namespace LumoCore::Creative
