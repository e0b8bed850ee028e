#pragma once
// What the drag pieces of the assembly and object games have in common: the
// touch feedback, following the finger on the top layer, the fly-out when
// the picture breaks up and the judged drop (home inside the radius, back to
// the start outside it).
//
// A piece grabbed while it still flies back after a miss: the running move
// tween is stopped when the drag begins, and the piece follows the finger from
// where it was caught. A new scale tween always replaces the one running, so
// the touch feedback never fights the fly-back's shrink.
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

namespace LumoGame {

class PieceGameManager;

class DragPiece : public Engine::Component,
                  public Engine::IPointerDownHandler,
                  public Engine::IPointerUpHandler,
                  public Engine::IBeginDragHandler,
                  public Engine::IDragHandler,
                  public Engine::IEndDragHandler {
public:
    static constexpr const char* TOP_LAYER = "AboveDefault";
    // Where a released piece that is not being dragged shrinks back to.
    static constexpr float RELEASED_SCALE = 0.85f;

    Engine::Vector2 offset;
    bool isInDestination = false;
    Engine::Vector3 targetPosition{0, 0, 0};
    Engine::Vector3 startDragPosition{0, 0, 0};

    void SetSortLayerOrder(int order) { _sortLayerOrder = order; }
    int sortLayerOrder() const { return _sortLayerOrder; }
    bool isDraging() const { return _isDraging; }

    void OnStarted() override;

    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override { _pointer = e.position; }

    // Sprite on, out to startDragPosition and down to the separated scale.
    void PlaySeperateAnimation();
    // Tween helpers that replace a running move or scale of this piece.
    void MoveTo(Engine::Vector3 position, float time, bool isLocal, std::function<void()> done = nullptr);
    void ScaleTo(float scale, float time, std::function<void()> done = nullptr);

protected:
    DragPiece(float separatedScale, int sortLayerOrder) : _separatedScale(separatedScale), _sortLayerOrder(sortLayerOrder) {}

    // The game's scene manager (sparkles), null when there is none.
    virtual PieceGameManager* sceneManager() const = 0;
    // A drop inside the radius, before the piece flies home.
    virtual void OnDroppedInPlace() = 0;
    // The piece has flown home, before its bounce.
    virtual void OnArrivedInPlace() {}
    // The bounce is over: the piece is placed.
    virtual void OnPlaced() = 0;

    // The pick-up sound, the dragging flag and the sparkles.
    void StartDragFeedback();
    // Onto the top layer, following the finger (the drag's pointer) from where it was caught.
    void FollowFinger(const Engine::PointerEventData& e);
    // Off the finger: back on its own layer, sparkles off.
    void LetGo();
    // Judges the drop against `radius` around targetPosition: inside, the piece
    // flies home and the radius is back to 1; outside, it flies back to its
    // start and the radius doubles; exactly on it, it stays where it was dropped.
    void JudgeDrop(float& radius);

    Engine::RoutineHandle _checkDistance;

private:
    Engine::Routine CheckDistance();

    float _separatedScale;
    Engine::Ref<Engine::Camera> _camera;
    bool _isDraging = false;
    Engine::Ref<Engine::SpriteRenderer> _pieceSprite;
    Engine::Ref<Engine::Collider2D> _col2d;
    Engine::Ref<Engine::SortingGroup> _sortingGroup;
    std::string _topLayerName = TOP_LAYER;
    std::string _currentLayerName = "Default";
    int _sortLayerOrder;
    Engine::Vector2 _pointer{};  // screen point of the drag's pointer
    Engine::Tween _moveTween;
    Engine::Tween _scaleTween;
};

}  // namespace LumoGame
