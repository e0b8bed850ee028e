/*
 * Runs the tracing scene from loading the letter's level to showing the buttons at the end.
 * StartMoveSliderRoutine adds one step to the bar after a delay, and each knob tween ends in
 * FillBar, which lets only a knob at the full mark through to the closing animation. That
 * animation slides the bar away and calls RoutineUIButtons. MoveToLastStage reaches the same end
 * by sending the knob straight to the mark. _barFilled and _skipped make the filling and the skip
 * happen once, while howMuchStage3Finished decides which letter leaves when writing starts again.
 */
#include "game/trace/SecondGamePlayManager.h"

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "engine/util/Log.h"
#include "game/GameData.h"
#include "game/trace/DrawLetter.h"
#include "game/trace/LetterLevelManager.h"
#include "game/trace/TraceCommon.h"

namespace SecondGamePlay {

namespace {
void PlayClip(const Engine::Ref<Engine::Animation>& animation, const char* clip) {
    if (Engine::Animation* a = animation.Get()) a->Play(clip);
}
void SetInteractable(const Engine::Ref<Engine::Button>& button, bool value) {
    if (Engine::Button* b = button.Get()) b->SetInteractable(value);
}
}  // namespace

void SecondGamePlayManager::OnCreated() {
    Instance = this;
    // Zero means the first-time button sequence has not been played yet; RoutineUIButtons reads
    // this copy, not the stored value.
    _enterTime = Engine::Prefs::GetInt(ENTERED_SECOND_SCENE_KEY, 0);
    _camera = Engine::Camera::main();
}

void SecondGamePlayManager::OnDestroyed() {
    // A newer manager may already have registered itself, so only its own registration is cleared.
    if (Instance == this) Instance = nullptr;
}

void SecondGamePlayManager::OnStarted() {
    if (!_camera) _camera = Engine::Camera::main();
    // Bar targets count from where the scene really places the knob. Without a knob the default
    // stays: 3.25 - 6.11 = -2.86.
    if (_slider) _barStartX = _slider->transform()->position().x;
    const std::string letter = GameData::LetterText();
    const std::string path = LEVEL_TEMPLATE_PREFIX + letter;
    // An empty letter skips the lookup and ends in the same error as an unknown one; the rest of
    // the set-up still runs.
    if (const Engine::Template* level = letter.empty() ? nullptr : Engine::Templates::Find(path))
        Engine::Instantiate(*level, _levelHolder.Get());
    else
        Engine::Log::Error("SecondGamePlayManager: no level [" + path + "]");
    if (Engine::SpriteRenderer* first = _letterForFirstNext.Get()) {
        first->sprite = Engine::Resources::Load<Engine::Sprite>("Art/LetterColored/" + letter + "_colored");
        // Hidden until MoveToLastStage switches it on and slides it in.
        first->gameObject()->SetActive(false);
    }
    GameData::Slider = _slider;
    if (Engine::ParticleSystem* particle = _particle.Get()) particle->startColor = GameData::LetterColor;
}

void SecondGamePlayManager::StartParticle() {
    if (Engine::ParticleSystem* p = _particle.Get()) p->Play();
}

void SecondGamePlayManager::StopParticle() {
    if (Engine::ParticleSystem* p = _particle.Get()) p->Stop();
}

void SecondGamePlayManager::DragParticle(Engine::Vector2 fingerWorld) {
    if (Engine::ParticleSystem* p = _particle.Get()) {
        Engine::Vector2 at = fingerWorld - offset;
        // Only x and y follow the finger; the particle keeps its own depth.
        p->transform()->SetPosition({at.x, at.y, p->transform()->position().z});
    }
}

void SecondGamePlayManager::FadeInFunction() {
    for (auto* renderer : {_sliderSprite.Get(), _barBackGround.Get(), _barFill.Get(), _carrotSprite.Get()})
        if (renderer) Trace::FadeIn(this, renderer, 1.0f);
}

void SecondGamePlayManager::ShowSkipButton() {
    PlayClip(nextButtonToLastStageAnim, "UINextButton");
    // Once the skip has been taken, the button must not become pressable again.
    if (!_skipped) SetInteractable(_skipButton, true);
}

// --- progress bar ---

void SecondGamePlayManager::SetBarSteps(int32_t steps) { _barSteps = steps; }

// The result is a distance in world units, not a percentage: 6.11 over 5 actions gives 1.222 a
// step. The divisor must not be zero.
void SecondGamePlayManager::FindHowMuchIsOneStep(float actions) { _oneStepInPercents = _is100Percents / actions; }

float SecondGamePlayManager::SliderTargetX(int32_t n) const {
    // Counted steps, each target from the start: no float drift, and the last
    // step lands exactly on the full mark.
    if (_barSteps > 0 && n >= _barSteps) return FULL_BAR_X;
    // From a start of -2.86 with steps of 1.222, n = 2 gives -0.416.
    return _barStartX + static_cast<float>(n) * _oneStepInPercents;
}

void SecondGamePlayManager::StartMoveSliderRoutine(float time) { StartRoutine("MoveSliderRoutine", MoveSliderRoutine(time)); }

Engine::Routine SecondGamePlayManager::MoveSliderRoutine(float time) {
    co_await Engine::Wait::Seconds(time);
    // Tested after the wait, since the bar can fill while this step is pending.
    if (howMuchStage3Finished > 2 || _barFilled) co_return;
    // The bar may be gone (filled and destroyed) by now.
    if (!_slider) co_return;
    // Counted before the knob moves, so a step that comes while the last tween still runs aims one
    // place further instead of at the same spot.
    _barStepsDone += 1;
    MoveSliderTo(SliderTargetX(_barStepsDone));
}

void SecondGamePlayManager::MoveSliderTo(float x) {
    Engine::GameObject* knob = _slider.Get();
    if (!knob) return;
    if (Engine::ParticleSystem* p = _sliderParticle.Get()) p->Play();
    Trace::Play("Play Button Opt 3");
    Engine::Vector3 at = knob->transform()->position();
    // The tween can outlast the manager, so its callback holds a reference it can test rather than
    // a bare this.
    Engine::Ref<SecondGamePlayManager> self(this);
    Trace::MoveTo(knob, {x, at.y, 0}, 1.0f, [self] {
        if (!self) return;
        self->FillBar();
        if (Engine::ParticleSystem* p = self->_sliderParticle.Get()) p->Stop();
    });
}

void SecondGamePlayManager::FillBar() {
    Engine::GameObject* knob = _slider.Get();
    if (!knob || _barFilled) return;
    // Reached after every step's tween; a knob still short of the mark, say at -0.416, ends here.
    if (knob->transform()->position().x < FULL_BAR_X) return;
    // Set before the routine starts, so a second tween ending at the mark cannot start the
    // animation again.
    _barFilled = true;
    StartRoutine("FillBar", FillBarRoutine());
}

Engine::Routine SecondGamePlayManager::FillBarRoutine() {
    Trace::Play("Objective Complete Opt 1");
    if (Engine::SpriteRenderer* carrot = _carrotSprite.Get()) carrot->sortingOrder = 6;
    Engine::GameObject* carrot = _carrot.Get();
    Trace::ScaleTo(carrot, 0.25f, 1.25f, 1.25f);
    // The waits match the tween times: 0.25 s to swell, 0.25 s to shrink and 1 s at nothing, so
    // the happy face comes 1.5 s after the start.
    co_await Engine::Wait::Seconds(0.25f);
    Trace::ScaleTo(_carrot.Get(), 0.25f, 0, 0);
    co_await Engine::Wait::Seconds(0.25f);
    // A further second of holding the carrot at nothing.
    Trace::ScaleTo(_carrot.Get(), 1.0f, 0, 0);
    co_await Engine::Wait::Seconds(1.0f);
    if (Engine::SpriteRenderer* face = _sliderSprite.Get()) face->sprite = _sliderHappyFace;
    Trace::Play("Bar Filling Opt 2");
    Engine::GameObject* bar = _bar.Get();
    if (!bar) {
        // With no bar there is no tween whose end could bring the buttons, so they are called for
        // directly.
        RoutineUIButtons();
        co_return;
    }
    Engine::Vector3 at = bar->transform()->position();
    Engine::Ref<SecondGamePlayManager> self(this);
    Engine::Ref<Engine::GameObject> barRef(bar);
    // InBack makes the bar dip a little before it rises out of view. The callback tests both
    // references separately, because either object may be gone by then.
    Trace::MoveTo(
        bar, {at.x, 15, 0}, 1.0f,
        [self, barRef] {
            if (self) self->RoutineUIButtons();
            if (barRef) Engine::Destroy(barRef.Get());
        },
        Engine::Ease::InBack);
}

// --- buttons ---

void SecondGamePlayManager::RoutineUIButtons() {
    if (_enterTime != 0) {
        StartRoutine("ButtonsApperce", ButtonsApperce());
    } else {
        StartRoutine("UIButtonsAnimationForTheFirstTime", UIButtonsAnimationForTheFirstTime());
        // The preference is read only in OnCreated, so the copy is updated too; otherwise a second
        // call in this scene would play the long sequence again.
        _enterTime = 1;
        Engine::Prefs::SetInt(ENTERED_SECOND_SCENE_KEY, 1);
    }
}

Engine::Routine SecondGamePlayManager::ButtonsApperce() {
    ActivateWriteAndNextButton();
    // The sound comes 0.3 s into the clip started above.
    co_await Engine::Wait::Seconds(0.3f);
    Trace::Play("Button Appears");
    ActivateShakeAnimationToUIButtons();
}

Engine::Routine SecondGamePlayManager::UIButtonsAnimationForTheFirstTime() {
    // Locked until the whole sequence is over: the paint button appears at 2.8 s, the next button
    // at 6.1 s, and the lock opens at 6.4 s. Unlike ButtonsApperce, this path starts no shaking.
    SetInteractable(_paintButton, false);
    Trace::Play("guidelines_4");
    co_await Engine::Wait::Seconds(2.8f);
    PlayClip(_paintButtonAnim, "UINextButton");
    co_await Engine::Wait::Seconds(0.3f);
    Trace::Play("Button Appears");
    co_await Engine::Wait::Seconds(3.0f);
    PlayClip(nextButtonAnim, "UINextButton");
    co_await Engine::Wait::Seconds(0.3f);
    Trace::Play("Button Appears");
    SetInteractable(_paintButton, true);
}

void SecondGamePlayManager::ActivateWriteAndNextButton() {
    SetInteractable(_paintButton, true);
    PlayClip(_paintButtonAnim, "UINextButton");
    PlayClip(nextButtonAnim, "UINextButton");
}

void SecondGamePlayManager::ActivateShakeAnimationToUIButtons() {
    StartRoutine("AnimationUIButtonsShake", AnimationUIButtonsShake());
}

Engine::Routine SecondGamePlayManager::AnimationUIButtonsShake() {
    // The loop has no exit of its own; PressActivateWriteButton stops it by routine name. The
    // first shake comes 7.5 s after the start.
    while (true) {
        co_await Engine::Wait::Seconds(7.5f);
        PlayClip(_paintButtonAnim, "UINextButtonShake");
        PlayClip(nextButtonAnim, "UINextButtonShake");
    }
}

void SecondGamePlayManager::PressActivateWriteButton() {
    // Locked first, so a second press while the buttons leave cannot raise the counter twice.
    SetInteractable(_paintButton, false);
    // The click below plays on channel 0 as well, the default channel, so whatever sounds there is
    // ended first.
    Trace::Stop(0);
    Trace::Play("Play Button Opt 3");
    PlayClip(_paintButtonAnim, "UINextButtonFromPreviousScene");
    PlayClip(nextButtonAnim, "UINextButtonFromPreviousScene");
    // Left running, the loop would play the shake clip on buttons that have already been sent
    // away.
    StopRoutines("AnimationUIButtonsShake");
    LetterLevelManager* level = LetterLevelManager::Instance;
    // At 0 or 1 the coloured letter slides off and the counter goes up; from 2 on the drawn letter
    // is moved instead and the counter stays. Both ways load stage 3.
    if (howMuchStage3Finished > 1) {
        if (DrawLetter* letter = DrawLetter::Instance.Get()) letter->MoveLetter();
        if (level) level->LoadStage3();
    } else {
        howMuchStage3Finished += 1;
        if (Engine::SpriteRenderer* first = _letterForFirstNext.Get())
            Trace::MoveTo(first->gameObject(), {-OFFSCREEN_X, 0, 0}, 1.0f);
        if (level) level->LoadStage3();
    }
}

void SecondGamePlayManager::MoveToLastStage() {
    if (_skipped) return;
    _skipped = true;
    LetterLevelManager* level = LetterLevelManager::Instance;
    if (isStage3Loaded)
        if (DrawLetter* letter = DrawLetter::Instance.Get()) letter->MoveLetter();
    if (level) {
        level->StopUseYourFingerToWriteLetterSound();
        // A stroke finishing right now must not step the bar or open free writing as well.
        level->StopGuidedStrokes();
    }
    // A step still waiting would raise the count past the total and start another tween on the
    // knob.
    StopRoutines("MoveSliderRoutine");
    if (Engine::GameObject* knob = _slider.Get()) {
        // A step's tween under way would compete with the move to the full mark.
        Engine::Tweens::Stop(knob->transform());
        // Keeps the count in line with the knob, which now goes straight to the end.
        _barStepsDone = _barSteps;
        Engine::Vector3 at = knob->transform()->position();
        Engine::Ref<SecondGamePlayManager> self(this);
        Trace::MoveTo(knob, {FULL_BAR_X, at.y, 0}, 1.0f, [self] {
            if (self) self->FillBar();
        });
    }
    // Skipping from 0 gives 1, so the next press on the write button takes the branch that slides
    // the coloured letter off again.
    howMuchStage3Finished += 1;
    PlayClip(nextButtonToLastStageAnim, "UINextButtonFromPreviousScene");
    SetInteractable(_skipButton, false);
    if (level) level->MoveStage2();
    if (Engine::SpriteRenderer* first = _letterForFirstNext.Get()) {
        // OnStarted switched the letter off, so it has to be switched on to be seen sliding in.
        first->gameObject()->SetActive(true);
        Trace::MoveTo(first->gameObject(), {0, 0, 0}, 1.0f);
    }
}

// Clears the static Instance, so that one test's manager is not left for the next.
LUMO_TEST_RESET(Game, SecondGamePlayManager::ResetForTests);

}  // namespace SecondGamePlay
