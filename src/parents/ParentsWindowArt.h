#pragma once
// Building blocks of the parents' windows, in the look of the framework's own
// windows: a dimming shade, the sliced panel, labels, buttons and text fields.
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {
class Button;
class GameObject;
class Image;
class InputField;
class RectTransform;
class Text;
class Transform;
}  // namespace Engine

namespace LumoCore::ParentsArt {

extern const Engine::Color INK;
extern const Engine::Color SUBTLE;
extern const Engine::Color WHITE;

// The root fills its parent; a shade that takes every tap lies beneath the panel.
Engine::RectTransform* StretchWithShade(Engine::GameObject& root);
Engine::RectTransform* Panel(Engine::Transform* parent, Engine::Vector2 position, Engine::Vector2 size);
Engine::Image* Picture(Engine::RectTransform* rect, const std::string& art, bool sliced);
Engine::Text* Label(Engine::Transform* parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                    int fontSize, Engine::Color color, bool bold, const std::string& value);
Engine::Button* Button(Engine::Transform* parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                       const std::string& art, const std::string& label);
Engine::Button* CloseButton(Engine::Transform* parent, Engine::Vector2 position);
Engine::InputField* Field(Engine::Transform* parent, const std::string& name, Engine::Vector2 position, Engine::Vector2 size,
                          const std::string& placeholder, bool multiLine);

}  // namespace LumoCore::ParentsArt
