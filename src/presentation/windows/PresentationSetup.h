#pragma once
// Templates and hook-ups of the scene loader, the orientation manager, the
// window manager and the scene button canvases. The app calls this once.
#include <functional>
#include <vector>

namespace Engine {
class GameObject;
}

namespace LumoCore {

class Loader;
class WindowManager;

constexpr const char* SCREEN_LOADER_TEMPLATE = "LumoCore/Managers/ScreenLoader";
constexpr const char* WINDOW_MANAGER_TEMPLATE = "LumoCore/Managers/WindowManager";
constexpr const char* SCREEN_ORIENTATION_MANAGER_TEMPLATE = "LumoCore/Managers/ScreenOrientationManager";
constexpr const char* HOME_BUTTONS_CANVAS_TEMPLATE = "LumoCore/Templates/HomeButtonsCanvas";

// Builders of further pieces of the window canvas (the toast, the exit question).
inline std::vector<std::function<void(Engine::GameObject& canvas, WindowManager& manager)>> WindowCanvasExtensions;

// Builders of further pieces of the home buttons canvas (the creative widget slots).
inline std::vector<std::function<void(Engine::GameObject& canvas)>> HomeButtonsCanvasExtensions;

void RegisterScenesWindowsAndButtons();
// Points the loader at the three manager templates.
void SetPresentationManagerTemplates(Loader& loader);

}  // namespace LumoCore
