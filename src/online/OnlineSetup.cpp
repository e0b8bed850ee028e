#include "online/OnlineSetup.h"

#include "core/Loader.h"
#include "engine/core/Core.h"
#include "online/LumoCloudManager.h"
#include "online/LumoGameModeManager.h"

namespace LumoCore::LumoCloud {

void RegisterCloudManager() {
    Engine::Templates::Register(LumoCloudManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<LumoCloudManager>(); });
    Loader::RegisterManager("LumoCloudManager", [] { return LumoCloudManager::Instance != nullptr; });
    Engine::Templates::Register(LumoGameModeManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<LumoGameModeManager>(); });
    Loader::RegisterManager("LumoGameModeManager", [] { return LumoGameModeManager::Instance != nullptr; });
}

void SetOnlineManagerTemplates(Loader& loader) {
    loader.lumoCloudManager = LumoCloudManager::TEMPLATE_PATH;
    loader.lumoGameModeManager = LumoGameModeManager::TEMPLATE_PATH;
}

}  // namespace LumoCore::LumoCloud
