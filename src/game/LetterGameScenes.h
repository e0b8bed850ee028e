/*
 * Hands out the scene-building functions as values the scene list can store. Nothing is built
 * here: a scene comes into being when the returned function is called with it.
 */
#pragma once
// Builders of the letter game's scenes for the scene list.
#include "engine/core/Scene.h"
#include "game/assemble/FirstGamePlayScene.h"
#include "game/gameover/GameOverScene.h"
#include "game/home/HomeScene.h"
#include "game/objects/ThirdGamePlayScene.h"
#include "game/selection/SceneSelectionScene.h"
#include "game/trace/SecondGamePlayScene.h"

namespace LumoGame {

// Returns the function itself, without calling it; the functions below work the same way.
inline Engine::SceneList::Build HomeSceneBuilder() { return BuildHomeScene; }
inline Engine::SceneList::Build SceneSelectionBuilder() { return BuildSceneSelectionScene; }
inline Engine::SceneList::Build FirstGamePlayBuilder() { return BuildFirstGamePlayScene; }
inline Engine::SceneList::Build SecondGamePlayBuilder() { return BuildSecondGamePlayScene; }
inline Engine::SceneList::Build ThirdGamePlayBuilder() { return BuildThirdGamePlayScene; }
inline Engine::SceneList::Build GameOverBuilder() { return BuildGameOverScene; }

}  // namespace LumoGame
