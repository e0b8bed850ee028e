#include "online/OnlineSetup.h"

#include "core/Loader.h"
#include "engine/core/Core.h"
#include "online/LumoCloudManager.h"

namespace LumoCore::LumoCloud {

void RegisterCloudManager() {
    Engine::Templates::Register(LumoCloudManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<LumoCloudManager>(); });
    Loader::RegisterManager("LumoCloudManager", [] { return LumoCloudManager::Instance != nullptr; });
}

}  // namespace LumoCore::LumoCloud
