#pragma once
// One of the three pieces of the assembly game's letter.
//
// A piece grabbed while it still flies back after a miss: the running move
// tween is stopped when the drag begins, and the piece follows the finger from
// where it was caught. A new scale tween always replaces the one running, so
// the touch feedback never fights the fly-back's shrink.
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

namespace FirstGamePlay {

class DragLetter final : public Engine::Component,
                         public Engine::IPointerDownHandler,
                         public Engine::IPointerUpHandler,
                         public Engine::IBeginDragHandler,
                         public Engine::IDragHandler,
                         public Engine::IEndDragHandler {
public:
    ENGINE_CLONEABLE(DragLetter)
    static constexpr const char* TOP_LAYER = "AboveDefault";
    static constexpr float SEPARATED_SCALE = 0.85f;

    Engine::Vector2 offset;
    bool isInDestination = false;
    bool isInPosition = false;
    Engine::Vector3 targetPosition{0, 0, 0};
    Engine::Vector3 startDragPosition{0, 0, 0};

    void SetSortLayerOrder(int order) { _sortLayerOrder = order; }
    int sortLayerOrder() const { return _sortLayerOrder; }
    bool isDraging() const { return _isDraging; }

    void OnStarted() override;

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData&) override {}
    void OnEndDrag(Engine::PointerEventData& e) override;

    // Sprite on, out to startDragPosition and down to the separated scale.
    void PlaySeperateAnimation();
    // Tween helpers that replace a running move or scale of this piece.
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
    int _sortLayerOrder = 0;
    Engine::RoutineHandle _checkDistance;
    Engine::Tween _moveTween;
    Engine::Tween _scaleTween;
};

}  // namespace FirstGamePlay
