#pragma once
// The managers that live across scene loads: the first one created is kept
// and carried over, a later copy (a scene that builds one again) removes itself.
#include "engine/core/Instantiate.h"

namespace LumoCore {

// True when `self` is (now) the kept instance; false for a copy, which is destroyed.
template <class T>
bool KeepFirstInstance(T*& instance, T* self) {
    if (instance && instance != self) {
        Engine::Destroy(self->gameObject());
        return false;
    }
    instance = self;
    Engine::DontDestroyOnLoad(self->gameObject());
    return true;
}

}  // namespace LumoCore
