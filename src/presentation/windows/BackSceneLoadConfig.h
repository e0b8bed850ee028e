#pragma once
// Back-key scene table: scene name -> where the back key leads from it.
#include <map>
#include <string>

#include "engine/util/RecordFields.h"

namespace LumoCore {

struct BackSceneLoadConfig {
    // A scene name, or "AndroidDialog" for the exit question.
    std::string backScene;
    bool withAnimation = false;
    LUMO_RECORD_FIELDS(backScene, withAnimation)
};

using Name_Back_Scene = std::map<std::string, BackSceneLoadConfig>;

}  // namespace LumoCore
