#pragma once
// Builders of the letter game's scenes for the scene list. Each scene's own
// builder is declared as `void Build<Scene>Scene(Engine::Scene&)` (global
// namespace) in src/game/<folder>/<Scene>Scene.h:
//   selection/SceneSelectionScene.h   BuildSceneSelectionScene
//   assemble/FirstGamePlayScene.h     BuildFirstGamePlayScene
//   trace/SecondGamePlayScene.h       BuildSecondGamePlayScene
//   objects/ThirdGamePlayScene.h      BuildThirdGamePlayScene
//   gameover/GameOverScene.h          BuildGameOverScene
// Once such a header exists it is used here; until then a placeholder scene
// stands in. Commit the header together with its definition.
#include "engine/core/Scene.h"
#include "game/home/HomeScene.h"
#include "game/shared/PlaceholderScene.h"

#if __has_include("game/selection/SceneSelectionScene.h")
#include "game/selection/SceneSelectionScene.h"
#define LUMO_HAS_SCENE_SELECTION 1
#endif
#if __has_include("game/assemble/FirstGamePlayScene.h")
#include "game/assemble/FirstGamePlayScene.h"
#define LUMO_HAS_FIRST_GAME_PLAY 1
#endif
#if __has_include("game/trace/SecondGamePlayScene.h")
#include "game/trace/SecondGamePlayScene.h"
#define LUMO_HAS_SECOND_GAME_PLAY 1
#endif
#if __has_include("game/objects/ThirdGamePlayScene.h")
#include "game/objects/ThirdGamePlayScene.h"
#define LUMO_HAS_THIRD_GAME_PLAY 1
#endif
#if __has_include("game/gameover/GameOverScene.h")
#include "game/gameover/GameOverScene.h"
#define LUMO_HAS_GAME_OVER 1
#endif

namespace LumoGame {

inline Engine::SceneList::Build HomeSceneBuilder() { return BuildHomeScene; }

inline Engine::SceneList::Build SceneSelectionBuilder() {
#ifdef LUMO_HAS_SCENE_SELECTION
    return BuildSceneSelectionScene;
#else
    return [](Engine::Scene& s) { BuildPlaceholderScene(s, "SceneSelection", false); };
#endif
}

inline Engine::SceneList::Build FirstGamePlayBuilder() {
#ifdef LUMO_HAS_FIRST_GAME_PLAY
    return BuildFirstGamePlayScene;
#else
    return [](Engine::Scene& s) { BuildPlaceholderScene(s, "FirstGamePlay", true); };
#endif
}

inline Engine::SceneList::Build SecondGamePlayBuilder() {
#ifdef LUMO_HAS_SECOND_GAME_PLAY
    return BuildSecondGamePlayScene;
#else
    return [](Engine::Scene& s) { BuildPlaceholderScene(s, "SecondGamePlay", true); };
#endif
}

inline Engine::SceneList::Build ThirdGamePlayBuilder() {
#ifdef LUMO_HAS_THIRD_GAME_PLAY
    return BuildThirdGamePlayScene;
#else
    return [](Engine::Scene& s) { BuildPlaceholderScene(s, "ThirdGamePlay", true); };
#endif
}

inline Engine::SceneList::Build GameOverBuilder() {
#ifdef LUMO_HAS_GAME_OVER
    return BuildGameOverScene;
#else
    return [](Engine::Scene& s) { BuildPlaceholderOverlayScene(s); };
#endif
}

}  // namespace LumoGame
