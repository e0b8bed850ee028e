#pragma once
#include "engine/core/Scene.h"

namespace GameOver {
constexpr const char* SCENE_NAME = "GameOver";
constexpr const char* CANVAS_OBJECT = "GameOverCanvas";
constexpr const char* BLOCKER_OBJECT = "Blocker";  // the dimmed backdrop, which also takes the taps
constexpr const char* PANEL_OBJECT = "Panel";
constexpr const char* SAVE_BUTTON_OBJECT = "SaveToGalleryButton";
constexpr const char* PLAY_AGAIN_BUTTON_OBJECT = "PlayAgainButton";
constexpr const char* WHITE_COVER_OBJECT = "WhiteCover";
constexpr const char* TICK_TEMPLATE = "Templates/GameOver/Tick";
constexpr const char* PLAY_AGAIN_SCENE = "SceneSelection";
constexpr int CANVAS_SORTING_ORDER = 40;
constexpr float TICK_SIZE = 220;   // canvas units
constexpr float BUTTON_GAP = 20;   // between the tick and each button
constexpr float PANEL_WIDTH = 1200, PANEL_HEIGHT = 760;
constexpr float PANEL_BAND_HEIGHT = 126;  // the coloured band along the card's top, below its 14-unit rim
constexpr float TITLE_SIDE_MARGIN = 150;  // the title keeps clear of the card's rounded corners
}  // namespace GameOver

// The end-of-play screen, loaded additively over a finished game.
void BuildGameOverScene(Engine::Scene& scene);
