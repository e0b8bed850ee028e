#pragma once
// The window canvas's own pieces: the toast, the two message windows and the
// four gate templates.
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {
class GameObject;
class RectTransform;
class Sprite;
class Text;
class Transform;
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

// A centred label in a child anchored at its parent's centre (Engine::UI::Centered): it shrinks to fit down to half its font
// size and lets taps through.
Engine::Text* UILabel(Engine::Transform* parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                      int fontSize, Engine::Color color, bool bold, const std::string& text = "");

// The chosen script's font on a label (the design font for Latin scripts).
void UseScriptFont(Engine::Text* label, bool bold);
// Binds a label to a localization key: it shows the key's sentence in the
// chosen language, right-to-left where it reads so.
Engine::Text* LocalizeLabel(Engine::Text* label, const std::string& key);
// A key's sentence in the chosen language, in visual order, for texts that
// are not labels of their own (list options).
std::string LocalizedString(const std::string& key);

// Registers the templates and adds the toast to the window canvas (idempotent).
void RegisterWindowTemplates();
// Adds the toast to the window canvas (one of WindowCanvasExtensions).
void AddNotification(Engine::GameObject& canvas, WindowManager& manager);

}  // namespace LumoCore
