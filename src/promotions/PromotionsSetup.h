#pragma once
// Registers the promotions: the end-session manager and templates, rate-the-app.
namespace LumoCore {
class Loader;

void RegisterPromotions();
void SetPromotionsManagerTemplates(Loader& loader);
}  // namespace LumoCore
