#pragma once
// Events between the games library and the letter game.
#include <string>

#include "engine/core/Event.h"

namespace LumoCore {

class GlobalEvents {
public:
    static inline Engine::Event<std::string> OnCoreSceneOpen;
    static inline Engine::Event<std::string> OnCoreSceneClose;
};

}  // namespace LumoCore
