#pragma once
// The guided stroke's knob: it follows the finger only along its stroke's
// polyline and paints the stroke's canvas under it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine
namespace LumoPaint {
class PaintableTexture;
}

namespace SecondGamePlay {

class SnapToPath final : public Engine::Component,
                         public Engine::IBeginDragHandler,
                         public Engine::IDragHandler,
                         public Engine::IEndDragHandler,
                         public Engine::IPointerExitHandler {
public:
    ENGINE_CLONEABLE(SnapToPath)
    static constexpr float SNAP_DISTANCE = 1.5f;
    // O and Q have loops whose sides lie close together.
    static constexpr float SNAP_DISTANCE_ROUND_LETTERS = 0.5f;

    // Scene data.
    Engine::Ref<Engine::Transform> path;
    Engine::Ref<LumoPaint::PaintableTexture> _paintableTextures;

    void OnCreated() override;
    void OnStarted() override;

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;
    void OnPointerExit(Engine::PointerEventData& e) override;

    Engine::Vector2 GetClosestPoint(Engine::Vector2 position) const;
    static Engine::Vector2 GetPointOnLine(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 p);
    void FadeOutSlider();
    // Stops following the finger where it stands (the skip).
    void Freeze();

    // Snap distance for a letter.
    static float SnapDistanceFor(char16_t letter);

    bool IsMovable() const { return _isMovable; }
    float DistanceSnap() const { return _distanceSnap; }
    const std::vector<Engine::Vector2>& Positions() const { return _positions; }
    void SetPositions(std::vector<Engine::Vector2> positions) { _positions = std::move(positions); }
    // One step of the drag at a screen point (what Drag does each frame).
    void DragStep(Engine::Vector2 screenPosition);

private:
    Engine::Routine Drag();
    void ReadPath();

    std::vector<Engine::Vector2> _positions;
    Engine::Ref<Engine::Camera> _camera;
    bool _isMovable = true;
    float _distanceSnap = SNAP_DISTANCE;
    Engine::Vector2 _pointerPosition{};
    std::vector<Engine::Vector2> _pointerWay;  // drag positions not yet stepped
};

}  // namespace SecondGamePlay
