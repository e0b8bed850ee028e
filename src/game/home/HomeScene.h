#pragma once
// Builds the "Home" scene: background, the mascot, the play button to the
// carousel and the corner buttons of the home layout.
namespace Engine {
class Scene;
}

constexpr const char* HOME_BUNNY_SKELETON = "Mascot/Bunny";
constexpr const char* HOME_PLAY_BUTTON = "PlayButton";
constexpr const char* HOME_BUNNY_OBJECT = "Bunny";

void BuildHomeScene(Engine::Scene& scene);
