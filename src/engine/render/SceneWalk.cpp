/*
 * Lists the root objects scene by scene in the manager's order, then those of the persistent
 * scene, so Collect visits the persistent ones last.
 */
#include "engine/render/SceneWalk.h"

namespace Engine::SceneWalk {

std::vector<GameObject*> Roots() {
    std::vector<GameObject*> roots;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        Scene s = SceneManager::GetSceneAt(i);
        for (GameObject* g : s.GetRootGameObjects()) roots.push_back(g);
    }
    Scene p = SceneManager::GetPersistentScene();
    for (GameObject* g : p.GetRootGameObjects()) roots.push_back(g);
    return roots;
}

}  // namespace Engine::SceneWalk
