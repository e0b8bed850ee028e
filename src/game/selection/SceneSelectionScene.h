#pragma once
#include "engine/core/Scene.h"

namespace SceneSelection {
constexpr const char* SCENE_NAME = "SceneSelection";
constexpr const char* LIST_OBJECT = "LetterList";
constexpr const char* TILE_OBJECT_PREFIX = "Tile";  // + letter
constexpr const char* BUNNY_OBJECT = "IntroBunny";
constexpr const char* DARK_PANEL_OBJECT = "DarkPanel";
constexpr const char* BUNNY_SKELETON = "Mascot/Bunny";
constexpr float TILE_SPACING = 330;  // canvas units
constexpr float CENTRE_SCALE = 0.85f;
constexpr float SIDE_SCALE = 0.6f;
}  // namespace SceneSelection

// The letter carousel: 26 tiles 'A'..'Z' on a circular list, each opening the assembly game.
void BuildSceneSelectionScene(Engine::Scene& scene);
