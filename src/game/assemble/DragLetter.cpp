#include "game/assemble/DragLetter.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/assemble/FirstGamePlayManager.h"
#include "game/assemble/LetterBuilderManager.h"
#include "game/assemble/LetterGameTools.h"
#include "game/shared/TweenManager.h"

namespace FirstGamePlay {

using LumoGame::LetterSound::Play;

void DragLetter::OnStarted() {
    _camera = Engine::Camera::main();
    _col2d = GetComponent<Engine::Collider2D>();
    Engine::SortingGroup* group = GetComponent<Engine::SortingGroup>();
    if (!group) group = gameObject()->AddComponent<Engine::SortingGroup>();
    group->sortingOrder = _sortLayerOrder;
    _sortingGroup = group;
    _currentLayerName = group->sortingLayerName;
    targetPosition = {0, 0, 0};
    startDragPosition = transform()->localPosition();
    transform()->SetLocalPosition({0, 0, 0});
    _pieceSprite = GetComponent<Engine::SpriteRenderer>();
}

void DragLetter::MoveTo(Engine::Vector3 position, float time, bool isLocal, std::function<void()> done) {
    _moveTween.Stop();
    if (auto* tweens = TweenManager::Instance)
        _moveTween = tweens->MoveTo(gameObject(), position, time, Engine::Ease::Linear, isLocal, std::move(done));
}

void DragLetter::ScaleTo(float scale, float time, std::function<void()> done) {
    _scaleTween.Stop();
    if (auto* tweens = TweenManager::Instance)
        _scaleTween = tweens->ScaleTo(gameObject(), time, scale, scale, Engine::Ease::Linear, std::move(done));
}

void DragLetter::PlaySeperateAnimation() {
    if (_pieceSprite) _pieceSprite->SetEnabled(true);
    MoveTo(startDragPosition, 0.25f, true);
    ScaleTo(SEPARATED_SCALE, 0.25f);
}

void DragLetter::OnPointerDown(Engine::PointerEventData&) { ScaleTo(1, 0.25f); }

void DragLetter::OnPointerUp(Engine::PointerEventData&) {
    if (!_isDraging) ScaleTo(SEPARATED_SCALE, 0.25f);
}

void DragLetter::OnBeginDrag(Engine::PointerEventData&) {
    LetterBuilderManager* level = LetterBuilderManager::Instance;
    if (!level || !level->ifCanBeDrag || isInPosition || _isDraging) return;
    // Caught in flight: the piece stays where the finger took it.
    _moveTween.Stop();
    Play("Select Object Opt 2");
    _isDraging = true;
    FirstGamePlayManager* scene = FirstGamePlayManager::Instance;
    if (scene) scene->StartParticle();
    if (_sortingGroup) _sortingGroup->sortingLayerName = _topLayerName;
    const Engine::Vector3 finger = LumoGame::FingerWorldPoint(_camera.Get());
    const Engine::Vector3 here = transform()->position();
    offset = {finger.x - here.x, finger.y - here.y};
    _checkDistance = StartRoutine(CheckDistance());
}

Engine::Routine DragLetter::CheckDistance() {
    while (!isInDestination) {
        const Engine::Vector3 finger = LumoGame::FingerWorldPoint(_camera.Get());
        transform()->SetPosition({finger.x - offset.x, finger.y - offset.y, 0});
        if (FirstGamePlayManager* scene = FirstGamePlayManager::Instance) scene->DragParticle(finger);
        co_await Engine::Wait::Frame();
    }
}

void DragLetter::OnEndDrag(Engine::PointerEventData&) {
    if (isInPosition || !_isDraging) return;
    _isDraging = false;
    if (FirstGamePlayManager* scene = FirstGamePlayManager::Instance) scene->StopParticle();
    if (_sortingGroup) _sortingGroup->sortingLayerName = _currentLayerName;
    _checkDistance.Stop();
    Judge();
}

void DragLetter::Judge() {
    LetterBuilderManager* level = LetterBuilderManager::Instance;
    if (!level) return;
    const Engine::Vector3 p = transform()->position();
    const float dx = p.x - targetPosition.x, dy = p.y - targetPosition.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float r = level->distance;
    if (d < r) {
        FirstGamePlayManager* scene = FirstGamePlayManager::Instance;
        if (scene && ++scene->puzzlePiecesInPlace == 3) Play("positivefeedback1");
        if (_col2d) _col2d->SetEnabled(false);
        level->distance = 1;
        Engine::Ref<DragLetter> self(this);
        MoveTo(targetPosition, 0.25f, false, [self] {
            if (!self) return;
            self->isInPosition = true;
            self->ScaleTo(1.15f, 0.25f, [self] {
                if (!self) return;
                self->ScaleTo(1, 0.25f, [self] {
                    if (!self) return;
                    Play("Select Object Opt 1");
                    if (LetterBuilderManager* l = LetterBuilderManager::Instance) {
                        l->picesInPositions += 1;
                        l->CheckIfAllPiecesInPlace();
                    }
                });
            });
        });
    } else if (d > r) {
        Play("negativefeedback" + std::to_string(LumoGame::GameRandom().Range(1, 3)));
        level->distance *= 2;
        ScaleTo(SEPARATED_SCALE, 0.25f);
        MoveTo(startDragPosition, 0.25f, true);
    }
    // Exactly on the radius: the piece stays where it was dropped.
}

}  // namespace FirstGamePlay
