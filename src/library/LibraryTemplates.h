#pragma once
// The library scene and the templates it and the app's screens make.
#include "engine/core/Scene.h"

namespace LumoCore::Library {

constexpr const char* MORE_GAMES_BUTTON_TEMPLATE = "LumoCore/Templates/MoreGamesButton";
constexpr const char* MORE_GAMES_BUTTON_BOTTOM_LEFT_TEMPLATE = "LumoCore/Templates/MoreGamesButtonBottomLeft";

void BuildLibraryScene(Engine::Scene& scene);
void RegisterLibraryTemplates();

}  // namespace LumoCore::Library
