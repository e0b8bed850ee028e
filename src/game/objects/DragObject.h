#pragma once
// One of the four pieces of the object puzzle. Only one piece moves at a
// time (ObjectBuildManager::ifCanBeDrag). A piece grabbed while it flies back
// after a miss stops that move and follows the finger from where it was caught.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class Camera;
class Collider2D;
class SortingGroup;
class SpriteRenderer;
}  // namespace Engine

namespace ThirdGamePlay {

class DragObject final : public Engine::Component,
                         public Engine::IPointerDownHandler,
                         public Engine::IPointerUpHandler,
                         public Engine::IBeginDragHandler,
                         public Engine::IDragHandler,
                         public Engine::IEndDragHandler {
public:
    ENGINE_CLONEABLE(DragObject)
    static constexpr const char* TOP_LAYER = "AboveDefault";
    static constexpr float SEPARATED_SCALE = 0.75f;

    Engine::Vector2 offset;
    bool isInDestination = false;
    Engine::Vector3 targetPosition{0, 0, 0};
    Engine::Vector3 startDragPosition{0, 0, 0};

    void SetSortLayerOrder(int order) { _sortLayerOrder = order; }
    bool isDraging() const { return _isDraging; }
    bool isMoving() const { return _checkDistance.IsRunning(); }

    void OnStarted() override;

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData&) override {}
    void OnEndDrag(Engine::PointerEventData& e) override;

    void PlaySeperateAnimation();
    void MoveTo(Engine::Vector3 position, float time, bool isLocal, std::function<void()> done = nullptr);
    void ScaleTo(float scale, float time, std::function<void()> done = nullptr);

private:
    Engine::Routine CheckDistance();
    void Judge();

    Engine::Ref<Engine::Camera> _camera;
    bool _isDraging = false;
    Engine::Ref<Engine::SpriteRenderer> _pieceSprite;
    Engine::Ref<Engine::Collider2D> _col2d;
    Engine::Ref<Engine::SortingGroup> _sortingGroup;
    std::string _topLayerName = TOP_LAYER;
    std::string _currentLayerName = "Default";
    int _sortLayerOrder = 5;
    Engine::RoutineHandle _checkDistance;
    Engine::Tween _moveTween;
    Engine::Tween _scaleTween;
};

}  // namespace ThirdGamePlay
