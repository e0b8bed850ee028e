#pragma once
// Registration of the creative templates and the widget slots of scene canvases.
#include "engine/math/Vector.h"
#include "promotions/creative/CreativeTypes.h"

namespace Engine {
class Transform;
}

namespace LumoCore::Creative {

constexpr float WIDGET_SIZE = 240.0f;
constexpr float WIDGET_MARGIN = 40.0f;

void RegisterCreativeTemplates();
// One slot, anchored in its corner of `canvas`.
void AddWidgetArea(Engine::Transform* canvas, CreativeWidgetAreaType type, int order, Engine::Vector2 anchoredPosition);
// The slots a scene's corner-button canvas carries.
void AddSceneWidgetAreas(Engine::Transform* canvas);

}  // namespace LumoCore::Creative
