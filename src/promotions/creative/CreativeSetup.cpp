#include "core/Loader.h"
#include "engine/core/Core.h"
#include "promotions/creative/CreativeManager.h"

namespace LumoCore::Creative {

void RegisterCreatives() {
    Engine::Templates::Register(CreativeManager::TEMPLATE_PATH, [](Engine::GameObject& root) { root.AddComponent<CreativeManager>(); });
    Loader::RegisterManager("CreativeManager", [] { return CreativeManager::Instance != nullptr; });
}

}  // namespace LumoCore::Creative
