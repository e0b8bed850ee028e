#pragma once
// The window canvas's own pieces: the toast, the two message windows and the
// four gate templates, and the window manager's hooks that reach them.
#include <memory>
#include <string>

namespace Engine {
class GameObject;
class Sprite;
}  // namespace Engine

namespace LumoCore {

class WindowManager;

constexpr const char* MESSAGE_TEMPLATE = "LumoCore/Windows/Message";
constexpr const char* MESSAGE_NO_LOGO_TEMPLATE = "LumoCore/Windows/MessageNoLogo";
constexpr const char* CAT_SKELETON = "Mascot/Cat";
constexpr const char* WINDOW_ART_FOLDER = "Art/UI/Windows/";

// A UI picture by resource path; a sliced one gets the nine-slice border of the
// generator's rounded pieces. A missing picture is logged and answers null.
std::shared_ptr<Engine::Sprite> LoadUISprite(const std::string& path, bool sliced);

// Registers the templates and fills WindowManager::hooks (idempotent).
void RegisterWindowTemplates();
// Adds the toast to the window canvas (one of WindowCanvasExtensions).
void AddNotification(Engine::GameObject& canvas, WindowManager& manager);

}  // namespace LumoCore
