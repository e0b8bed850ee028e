#pragma once
// Finds components of every loaded scene (the persistent one included), in
// scene order, then hierarchy order. Inactive objects and disabled
// components are skipped.
#include <vector>

#include "engine/core/Core.h"

namespace Engine::SceneWalk {

std::vector<GameObject*> Roots();

template <class T>
void Collect(std::vector<T*>& out) {
    for (GameObject* root : Roots()) {
        if (!root->activeInHierarchy()) continue;
        for (T* c : root->GetComponentsInChildren<T>())
            if (c->enabled()) out.push_back(c);
    }
}

}  // namespace Engine::SceneWalk
