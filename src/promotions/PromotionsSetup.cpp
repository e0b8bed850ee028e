/*
 * Registers the end-session and rate-the-app pieces in one call, and gives the loader the template
 * path of the end-session manager.
 */
#include "promotions/PromotionsSetup.h"

#include "core/Loader.h"
#include "promotions/EndSessionCards.h"
#include "promotions/EndSessionDataManager.h"
#include "promotions/RateUs.h"

namespace LumoCore {

void RegisterPromotions() {
    EndSession::RegisterEndSession();
    EndSession::RegisterEndSessionTemplates();
    RegisterRateUs();
}

void SetPromotionsManagerTemplates(Loader& loader) { loader.endSessionDataManager = EndSession::EndSessionDataManager::TEMPLATE_PATH; }

}  // namespace LumoCore
