#pragma once
// The window canvas's own pieces: the toast, the two message windows and the
// four gate templates, and the window manager's hooks that reach them.
namespace Engine {
class GameObject;
}

namespace LumoCore {

class WindowManager;

constexpr const char* MESSAGE_TEMPLATE = "LumoCore/Windows/Message";
constexpr const char* MESSAGE_NO_LOGO_TEMPLATE = "LumoCore/Windows/MessageNoLogo";
constexpr const char* CAT_SKELETON = "Mascot/Cat";
constexpr const char* WINDOW_ART_FOLDER = "Art/UI/Windows/";

// Registers the templates and fills WindowManager::hooks (idempotent).
void RegisterWindowTemplates();
// Adds the toast to the window canvas (one of WindowCanvasExtensions).
void AddNotification(Engine::GameObject& canvas, WindowManager& manager);

}  // namespace LumoCore
