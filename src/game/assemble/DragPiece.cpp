/*
 * Moves a piece through its life: stacked at the origin, flown out, dragged, then sent home or
 * back. While it is dragged, pointer events just store the screen point, and a routine moves the
 * piece once a frame. Subclasses decide when to call StartDragFeedback, FollowFinger, LetGo and
 * JudgeDrop, and react through the virtual hooks.
 */
#include "game/assemble/DragPiece.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/assemble/LetterGameTools.h"
#include "game/assemble/PieceGameManager.h"
#include "game/shared/TweenManager.h"

namespace LumoGame {

using LetterSound::Play;

void DragPiece::OnStarted() {
    _camera = Engine::Camera::main();
    _col2d = GetComponent<Engine::Collider2D>();
    Engine::SortingGroup* group = GetComponent<Engine::SortingGroup>();
    if (!group) group = gameObject()->AddComponent<Engine::SortingGroup>();
    group->sortingOrder = _sortLayerOrder;
    _sortingGroup = group;
    _currentLayerName = group->sortingLayerName;
    targetPosition = {0, 0, 0};
    // The authored position becomes the fly-out goal and must be read before the next line moves
    // the piece to its parent's origin.
    startDragPosition = transform()->localPosition();
    transform()->SetLocalPosition({0, 0, 0});
    _pieceSprite = GetComponent<Engine::SpriteRenderer>();
}

// Without a TweenManager nothing moves and `done` is not called, so steps chained to it do not
// happen.
void DragPiece::MoveTo(Engine::Vector3 position, float time, bool isLocal, std::function<void()> done) {
    _moveTween.Stop();
    if (auto* tweens = TweenManager::Instance)
        _moveTween = tweens->MoveTo(gameObject(), position, time, Engine::Ease::Linear, isLocal, std::move(done));
}

void DragPiece::ScaleTo(float scale, float time, std::function<void()> done) {
    _scaleTween.Stop();
    if (auto* tweens = TweenManager::Instance)
        _scaleTween = tweens->ScaleTo(gameObject(), time, scale, scale, Engine::Ease::Linear, std::move(done));
}

void DragPiece::PlaySeperateAnimation() {
    if (_pieceSprite) _pieceSprite->SetEnabled(true);
    MoveTo(startDragPosition, 0.25f, true);
    ScaleTo(_separatedScale, 0.25f);
}

void DragPiece::OnPointerDown(Engine::PointerEventData&) { ScaleTo(1, 0.25f); }

// During a drag the scale is left alone here; JudgeDrop sets it afterwards.
void DragPiece::OnPointerUp(Engine::PointerEventData&) {
    if (!_isDraging) ScaleTo(RELEASED_SCALE, 0.25f);
}

void DragPiece::StartDragFeedback() {
    Play("Select Object Opt 2");
    _isDraging = true;
    if (PieceGameManager* scene = sceneManager()) scene->StartParticle();
}

void DragPiece::FollowFinger(const Engine::PointerEventData& e) {
    _pointer = e.position;
    // Caught in flight: the piece stays where the finger took it.
    _moveTween.Stop();
    if (_sortingGroup) _sortingGroup->sortingLayerName = _topLayerName;
    const Engine::Vector3 finger = FingerWorldPoint(_camera.Get(), _pointer);
    const Engine::Vector3 here = transform()->position();
    // Keeps the grip point: with the finger at x 3 and the piece at 2.5 the offset is 0.5, so a
    // finger at 4 puts the piece at 3.5 instead of jumping its centre to the finger.
    offset = {finger.x - here.x, finger.y - here.y};
    _checkDistance = StartRoutine(CheckDistance());
}

// Runs until LetGo stops its handle or isInDestination is set. It converts the stored screen point
// anew each frame.
Engine::Routine DragPiece::CheckDistance() {
    while (!isInDestination) {
        const Engine::Vector3 finger = FingerWorldPoint(_camera.Get(), _pointer);
        transform()->SetPosition({finger.x - offset.x, finger.y - offset.y, 0});
        if (PieceGameManager* scene = sceneManager()) scene->DragParticle(finger);
        co_await Engine::Wait::Frame();
    }
}

void DragPiece::LetGo() {
    _isDraging = false;
    if (PieceGameManager* scene = sceneManager()) scene->StopParticle();
    if (_sortingGroup) _sortingGroup->sortingLayerName = _currentLayerName;
    _checkDistance.Stop();
}

// Example with a drop 5 units from the target and a radius of 1: misses raise the radius to 2, 4
// and 8, and the fourth such drop is a hit, which sets it back to 1.
void DragPiece::JudgeDrop(float& radius) {
    const Engine::Vector3 p = transform()->position();
    const float dx = p.x - targetPosition.x, dy = p.y - targetPosition.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float r = radius;
    if (d < r) {
        OnDroppedInPlace();
        // Switched off before the flight home, so the collider no longer takes part while the
        // piece settles.
        if (_col2d) _col2d->SetEnabled(false);
        radius = 1;
        Engine::Ref<DragPiece> self(this);
        // The target is a world position, whereas the way back below uses the local
        // startDragPosition; the flag must match. The callbacks run later and check `self`, as the
        // piece may be destroyed by then.
        MoveTo(targetPosition, 0.25f, false, [self] {
            if (!self) return;
            self->OnArrivedInPlace();
            self->ScaleTo(1.15f, 0.25f, [self] {
                if (!self) return;
                self->ScaleTo(1, 0.25f, [self] {
                    if (!self) return;
                    Play("Select Object Opt 1");
                    self->OnPlaced();
                });
            });
        });
    } else if (d > r) {
        Play("negativefeedback" + std::to_string(GameRandom().Range(1, 3)));
        radius *= 2;
        ScaleTo(_separatedScale, 0.25f);
        MoveTo(startDragPosition, 0.25f, true);
    }
    // Exactly on the radius: the piece stays where it was dropped.
}

}  // namespace LumoGame
