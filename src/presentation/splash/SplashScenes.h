#pragma once
// The two splash scenes. The app's scene 1 carries one of them.
namespace Engine {
class Scene;
}

namespace LumoCore {

constexpr const char* SPLASH_ART_FOLDER = "Splash/";
constexpr const char* CAT_FRAMES_ATLAS = "Splash/CatFrames";
constexpr const char* MINI_SPLASH_SKELETON = "Mascot/Cat";

void BuildCompanySplashScene(Engine::Scene& scene);
void BuildLumoMiniSplashScene(Engine::Scene& scene);

}  // namespace LumoCore
