/*
 * Leads one letter through three stages: a painted demonstration, guided strokes and free writing.
 * OnStarted parks the stages off screen and slides the first one in; when it arrives,
 * AnimatePainting starts and restarts itself for each stroke, with _currentStage as the shared
 * position. Stage2 then brings in the guided stage, CheckPointsInStage2Piece advances it stroke by
 * stroke, and the last stroke starts Stage3, which creates the free-writing letter. The steps run
 * as named routines, so they can be stopped by name.
 */
#include "game/trace/LetterLevelManager.h"

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "game/GameData.h"
#include "game/trace/DrawSliderPoints.h"
#include "game/trace/SecondGamePlayManager.h"
#include "game/trace/SnapToPath.h"
#include "game/trace/TraceCommon.h"
#include "paint/PaintableTexture.h"

namespace SecondGamePlay {

namespace {
void Show(const Engine::Ref<Engine::GameObject>& object, bool value) {
    if (Engine::GameObject* o = object.Get()) o->SetActive(value);
}
// Gives null for an index outside the list as well as for an empty reference, so levels with lists
// of different lengths need just one null check per item.
template <class T>
T* At(const std::vector<Engine::Ref<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].Get() : nullptr;
}
}  // namespace

void LetterLevelManager::OnCreated() { Instance = this; }

void LetterLevelManager::OnDestroyed() {
    // Clears the registration only if it is still this object's, since a newer level may have
    // taken it over.
    if (Instance == this) Instance = nullptr;
}

float LetterLevelManager::LocalX() const { return transform()->localPosition().x; }

void LetterLevelManager::OnStarted() {
    Trace::PaintOnlyByProgram(gameObject());
    for (auto& stage : _stages)
        if (stage) stage->transform()->SetPosition({OFFSCREEN_X, 0, 0});
    StartRoutine("LetsLearnHowToWriteLetterSound", LetsLearnHowToWriteLetterSound());

    const float x = LocalX();
    Engine::Ref<LetterLevelManager> self(this);
    if (Engine::GameObject* first = At(_stages, 0)) {
        // The first line and its points appear only once the stage has arrived, and the
        // demonstration waits another 2.25 seconds. The weak self covers a level destroyed during
        // the slide.
        Trace::MoveTo(first, {x, 0, 0}, 1.0f, [self] {
            if (!self) return;
            if (self->_currentStage < static_cast<int>(self->_lines.size())) Show(self->_lines[self->_currentStage], true);
            if (self->_currentStage < static_cast<int>(self->_pointsObjects.size()))
                Show(self->_pointsObjects[self->_currentStage], true);
            self->StartRoutine("AnimatePainting", self->AnimatePainting(2.25f));
        });
    }
    if (Engine::GameObject* letter = _letterFomPreviousScene.Get()) {
        if (auto* renderer = letter->GetComponent<Engine::SpriteRenderer>())
            renderer->sprite = Engine::Resources::Load<Engine::Sprite>("Art/LetterColored/" + GameData::LetterText() + "_colored");
        Engine::Ref<Engine::GameObject> moving(letter);
        Trace::MoveTo(letter, {x - OFFSCREEN_X, 0, 0}, 1.0f, [moving] { Show(moving, false); });
    }
    if (auto* manager = SecondGamePlayManager::Instance) {
        // The check also guards the division. If _is100Percents is 100, a level with 4 steps gets
        // 25 per step.
        if (_steps > 0) {
            manager->_oneStepInPercents = manager->_is100Percents / static_cast<float>(_steps);
            manager->SetBarSteps(_steps);
        } else {
            Engine::Log::Error("LetterLevelManager: the level has no bar steps");
        }
    }
    SetPieceSprites();
}

void LetterLevelManager::SetPieceSprites() {
    const std::string letter = GameData::LetterText();
    auto setAll = [this](size_t i, const std::shared_ptr<Engine::Sprite>& sprite) {
        for (auto* list : {&_stage1Pieces, &_stage2Pieces, &_stage2Pieces2})
            if (i < list->size())
                if (Engine::SpriteRenderer* r = (*list)[i].Get()) r->sprite = sprite;
    };
    // A one-piece letter uses the whole coloured picture as its single piece, at index 0 of the
    // three lists.
    if (kindOfLetter == KindOfLetter::onePiece) {
        setAll(0, Engine::Resources::Load<Engine::Sprite>("Art/LetterColored/" + letter + "_colored"));
        return;
    }
    // Picture numbers start at 1 while the lists start at 0: for the letter text "A", index 0
    // loads "Art/Pieces/A_1". The loop follows _stage2Pieces, and setAll skips a list that is
    // shorter.
    for (size_t i = 0; i < _stage2Pieces.size(); ++i)
        setAll(i, Engine::Resources::Load<Engine::Sprite>("Art/Pieces/" + letter + "_" + std::to_string(i + 1)));
}

Engine::Routine LetterLevelManager::LetsLearnHowToWriteLetterSound() {
    co_await Engine::Wait::Seconds(0.5f);
    Trace::Play("guidelines");
    // Waits out the spoken guideline so that the letter's own sound follows it.
    co_await Engine::Wait::Seconds(Trace::Length("guidelines"));
    Trace::Play(GameData::LetterText());
}

Engine::Routine LetterLevelManager::AnimatePainting(float waitTime) {
    co_await Engine::Wait::Seconds(waitTime);
    // The stroke index is copied because _currentStage moves on before the routine ends, and the
    // canvas, point and animation must all belong to the same stroke.
    const int i = _currentStage;
    Engine::Animation* animation = At(_animations, i);
    LumoPaint::PaintableTexture* canvas = At(_paintableTextures, i);
    if (animation) animation->Play();
    float elapsed = 0;
    if (canvas) canvas->APIPaintingStart();
    while (true) {
        elapsed += Engine::Time::deltaTime();
        co_await Engine::Wait::Frame();
        // Canvas and point are looked up again after each wait, as either may be gone by then.
        canvas = At(_paintableTextures, i);
        if (Engine::Transform* point = At(_paintAnimationPoints, i); point && canvas)
            canvas->APIPaintingPaint(point->position().xy());
        // The check comes after painting, so the last pass still leaves its mark before the canvas
        // is stopped.
        if (elapsed >= _animationDuration) {
            if (canvas) canvas->APIPaintingStop();
            if (i < static_cast<int>(_pointsObjects.size())) Show(_pointsObjects[i], false);
            ++_currentStage;
            break;
        }
    }
    // The number of animations decides how many strokes are shown. With two, strokes 0 and 1 play,
    // then _currentStage is 2 and the guided stage begins.
    if (_currentStage < static_cast<int>(_animations.size())) {
        if (_currentStage < static_cast<int>(_lines.size())) Show(_lines[_currentStage], true);
        if (_currentStage < static_cast<int>(_pointsObjects.size())) Show(_pointsObjects[_currentStage], true);
        StartRoutine("AnimatePainting", AnimatePainting(0.3f));
    } else {
        StartRoutine("Stage2", Stage2());
    }
}

Engine::Routine LetterLevelManager::Stage2() {
    co_await Engine::Wait::Seconds(0.5f);
    Engine::GameObject* guided = At(_stages, 1);
    if (guided) guided->SetActive(true);
    if (auto* manager = SecondGamePlayManager::Instance) manager->FadeInFunction();
    // The demonstration stage pulses for half a second before both stages slide, so the skip
    // button appears while they are still moving.
    MoveStage(guided, At(_stages, 0));
    co_await Engine::Wait::Seconds(1.0f);
    if (auto* manager = SecondGamePlayManager::Instance) manager->ShowSkipButton();
    StartRoutine("UseYourFingerToWriteLetterSound", UseYourFingerToWriteLetterSound());
}

Engine::Routine LetterLevelManager::UseYourFingerToWriteLetterSound() {
    co_await Engine::Wait::Seconds(1.5f);
    Trace::Play("guidelines_2", 1);
}

// Works during the 1.5 second wait, before the voice has started; it doesn't stop a sound that is
// already playing.
void LetterLevelManager::StopUseYourFingerToWriteLetterSound() { StopRoutines("UseYourFingerToWriteLetterSound"); }

void LetterLevelManager::MoveStage(Engine::GameObject* newStage, Engine::GameObject* previousStage) {
    if (!previousStage) return;
    const float x = LocalX();
    Engine::Ref<Engine::GameObject> prev(previousStage), next(newStage);
    // Each step starts in the completion callback of the one before: grow, shrink, then both
    // stages slide together, about 1.5 seconds in all. The old stage is hidden only after it has
    // left. The callbacks hold weak references because the stages may be destroyed in between.
    Trace::ScaleTo(previousStage, 0.25f, 1.25f, 1.25f, [prev, next, x] {
        Trace::Play("Objective Complete Opt 1", 1);
        Trace::ScaleTo(prev.Get(), 0.25f, 1, 1, [prev, next, x] {
            Trace::MoveTo(next.Get(), {0, 0, 0}, 1.0f);
            Trace::MoveTo(prev.Get(), {x - OFFSCREEN_X, 0, 0}, 1.0f, [prev] { Show(prev, false); });
        });
    });
}

void LetterLevelManager::MoveStage2() {
    Engine::GameObject* guided = At(_stages, 1);
    if (!guided) return;
    Engine::Ref<Engine::GameObject> ref(guided);
    Trace::MoveTo(guided, {LocalX() - OFFSCREEN_X, 0, 0}, 1.0f, [ref] { Show(ref, false); });
}

void LetterLevelManager::CheckPointsInStage2Piece(int pieceNumber) {
    const int k = pieceNumber;
    // Stroke numbers start at 1. For stroke 2, the marker, knob and coloured piece come from index
    // 1, and the next stroke's object from index 2. After the last stroke, next stays null.
    if (k < 1 || k > static_cast<int>(_stage2PointsPieces.size())) {
        Engine::Log::Error("LetterLevelManager: no guided stroke " + std::to_string(k));
        return;
    }
    Engine::Ref<Engine::GameObject> next;
    if (k < static_cast<int>(_stage2Piecess.size()) && k < static_cast<int>(_howMuchLevelsInStage2)) next = _stage2Piecess[k];
    StartRoutine("Piece", Piece(_stage2PointsPieces[k - 1], At(_slider, k - 1), At(_stage2Pieces2, k - 1), next));
}

Engine::Routine LetterLevelManager::Piece(Engine::Ref<DrawSliderPoints> marker, Engine::Ref<SnapToPath> slider,
                                          Engine::Ref<Engine::SpriteRenderer> piece, Engine::Ref<Engine::GameObject> next) {
    // Nothing advances unless the stroke's end marker has really been touched.
    if (!marker || !marker->isTouched) co_return;
    if (slider) slider->FadeOutSlider();
    if (auto* manager = SecondGamePlayManager::Instance) manager->StartMoveSliderRoutine(1.0f);
    co_await Engine::Wait::Seconds(1.0f);
    if (piece) Trace::FadeIn(this, piece.Get(), 1.0f);
    // With _howMuchLevelsInStage2 at 3, finishing while _pieceNumber is 1 or 2 reveals the next
    // stroke; at 3 it goes on to free writing.
    if (_howMuchLevelsInStage2 > static_cast<float>(_pieceNumber)) {
        _pieceNumber += 1;
        Show(next, true);
    } else {
        StartRoutine("Stage3", Stage3(0.25f));
        StartRoutine("CanYouWriteWithoutHelpSound", CanYouWriteWithoutHelpSound());
    }
}

Engine::Routine LetterLevelManager::CanYouWriteWithoutHelpSound() {
    co_await Engine::Wait::Seconds(2.25f);
    Trace::Play("guidelines_3");
}

void LetterLevelManager::Stage3Function(float time) { StartRoutine("Stage3", Stage3(time)); }

Engine::Routine LetterLevelManager::Stage3(float time) {
    // Set before the wait, so the flag is already true while the letter doesn't exist yet.
    if (auto* manager = SecondGamePlayManager::Instance) manager->isStage3Loaded = true;
    co_await Engine::Wait::Seconds(time);
    LoadStage3();
    Engine::GameObject* guided = At(_stages, 1);
    // Stage3 runs again for later free-writing letters. The guided stage is inactive once it has
    // slid out, so its farewell isn't repeated for them.
    if (guided && guided->activeSelf()) {
        const float x = LocalX();
        Engine::Ref<Engine::GameObject> ref(guided);
        Trace::ScaleTo(guided, 0.25f, 1.25f, 1.25f, [ref, x] {
            Trace::Play("Objective Complete Opt 1", 1);
            Trace::ScaleTo(ref.Get(), 0.25f, 1, 1, [ref, x] {
                Trace::MoveTo(ref.Get(), {x - OFFSCREEN_X, 0, 0}, 1.0f, [ref] { Show(ref, false); });
            });
        });
    }
}

Engine::GameObject* LetterLevelManager::LoadStage3() {
    const Engine::Template* stage3 = Engine::Templates::Find(_stage3);
    if (!stage3) {
        Engine::Log::Error("LetterLevelManager: no free-writing template [" + _stage3 + "]");
        return nullptr;
    }
    Engine::GameObject* letter = Engine::Instantiate(*stage3, transform());
    // The letter starts off screen; DrawLetter::Stage3Delay slides it in a second after it starts.
    if (letter) letter->transform()->SetLocalPosition({OFFSCREEN_X, 0, 0});
    return letter;
}

void LetterLevelManager::StopGuidedStrokes() {
    // Piece has to be stopped along with the others, since one still waiting would reveal the next
    // stroke or start Stage3 afterwards.
    StopRoutines("Piece");
    StopRoutines("Stage3");
    StopRoutines("CanYouWriteWithoutHelpSound");
    for (auto& knob : _slider)
        if (SnapToPath* k = knob.Get()) k->Freeze();
}

LUMO_TEST_RESET(Game, LetterLevelManager::ResetForTests);

}  // namespace SecondGamePlay
