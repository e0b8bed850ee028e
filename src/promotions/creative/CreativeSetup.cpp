/*
 * Connects the creative templates, pages, manager and widget slots to the engine, the loader and
 * the home canvas, and decides whether server answers may show creatives.
 */
#include "core/Loader.h"
#include "engine/core/Core.h"
#include "online/analytics/AnalyticsResponse.h"
#include "presentation/windows/PresentationSetup.h"
#include "promotions/creative/CreativeLibraryGameWindow.h"
#include "promotions/creative/CreativeManager.h"
#include "promotions/creative/CreativeTemplates.h"

namespace LumoCore::Creative {

void RegisterCreatives(bool startFromServerAnswers) {
    Engine::Templates::Register(CreativeManager::TEMPLATE_PATH, [](Engine::GameObject& root) { root.AddComponent<CreativeManager>(); });
    Loader::RegisterManager("CreativeManager", [] { return CreativeManager::Instance != nullptr; });
    RegisterCreativeTemplates();
    RegisterCreativePages();
    // Cleared first, so a later call with false also removes a hook set by an earlier call.
    Analytics::AnalyticsResponse::ExecuteCreativeHook = nullptr;
    if (startFromServerAnswers) {
        Analytics::AnalyticsResponse::ExecuteCreativeHook = [](const std::string& creativeData) {
            if (CreativeManager::Instance) CreativeManager::Instance->ShowCreativesFromServer(creativeData);
        };
    }
    // Each push adds another set of slots to each canvas, so repeated calls must push only once.
    static bool areasAdded = false;
    if (!areasAdded) {
        areasAdded = true;
        HomeButtonsCanvasExtensions.push_back([](Engine::GameObject& canvas) { AddSceneWidgetAreas(canvas.transform()); });
    }
}

}  // namespace LumoCore::Creative
