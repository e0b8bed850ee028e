#pragma once
// The parents' area in the app: its scene, windows and managers, and the hooks
// through which earlier parts reach it.
namespace Engine {
class Scene;
}
namespace LumoCore {
class Loader;
}

namespace LumoCore::ForParents {

void RegisterParents();
void SetParentsManagerTemplates(Loader& loader);
void BuildForParentsScene(Engine::Scene& scene);

}  // namespace LumoCore::ForParents
