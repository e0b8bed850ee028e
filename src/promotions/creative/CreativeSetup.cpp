/*
 * Connects the creative feature to the rest of the program: the manager's template and its loader
 * entry, the pop-up, widget and page templates, the receiver for server answers and the home
 * canvas slots.
 */
#include "core/Loader.h"
#include "engine/core/Core.h"
#include "online/analytics/CreativeReceiver.h"
#include "presentation/windows/PresentationSetup.h"
#include "promotions/creative/CreativePageTemplates.h"
#include "promotions/creative/CreativeManager.h"
#include "promotions/creative/CreativeTemplates.h"

namespace LumoCore::Creative {

namespace {
// Creatives that come with analytics answers go to the creative manager.
class ServerCreatives final : public Analytics::CreativeReceiver {
public:
    void ReceiveCreatives(const std::string& creativeData) override {
        // Creatives that arrive while no manager exists are dropped, not queued.
        if (CreativeManager::Instance) CreativeManager::Instance->ShowCreativesFromServer(creativeData);
    }
};
// Has static lifetime, so the pointer given to Install stays valid while the program runs.
ServerCreatives theCreativeReceiver;
}  // namespace

void RegisterCreatives(bool startFromServerAnswers) {
    Engine::Templates::Register(CreativeManager::TEMPLATE_PATH, [](Engine::GameObject& root) { root.AddComponent<CreativeManager>(); });
    Loader::RegisterManager("CreativeManager", [] { return CreativeManager::Instance != nullptr; });
    RegisterCreativeTemplates();
    RegisterCreativePages();
    Analytics::CreativeReceiver::Install(startFromServerAnswers ? &theCreativeReceiver : nullptr);
    // The extension list only grows, so a second call without this flag would give each canvas its
    // widget slots twice.
    static bool areasAdded = false;
    if (!areasAdded) {
        areasAdded = true;
        HomeButtonsCanvasExtensions.push_back([](Engine::GameObject& canvas) { AddSceneWidgetAreas(canvas.transform()); });
    }
}

}  // namespace LumoCore::Creative
