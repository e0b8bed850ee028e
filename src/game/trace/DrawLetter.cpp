/*
 * Runs one free-writing letter: it slides in after a second, then a per-frame routine waits for a
 * finger lift and compares the touched points with the level's total. High coverage finishes the
 * letter at once, while middling coverage starts a fallback timer that finishes it later. Both
 * ways meet in FinishDrawLetter, which raises the shared count in SecondGamePlayManager before
 * FadeInLetterColor reads it to choose what follows.
 */
#include "game/trace/DrawLetter.h"

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/util/Random.h"
#include "game/trace/LetterLevelManager.h"
#include "game/trace/SecondGamePlayManager.h"
#include "game/trace/TraceCommon.h"

namespace SecondGamePlay {

void DrawLetter::OnCreated() { Instance = this; }

void DrawLetter::OnStarted() {
    Instance = this;
    Trace::PaintOnlyByProgram(gameObject());
    StartRoutine("Stage3Delay", Stage3Delay());
    StartRoutine("CheckPoints", CheckPoints());
}

Engine::Routine DrawLetter::Stage3Delay() {
    co_await Engine::Wait::Seconds(1.0f);
    Trace::MoveTo(gameObject(), {0, 0, 0}, 1.0f);
}

Engine::Routine DrawLetter::CheckPoints() {
    while (true) {
        if (_lifted) {
            // The flag is cleared before the check, so several lifts between two passes cost a
            // single check.
            _lifted = false;
            CheckPointsInStage3();
        }
        co_await Engine::Wait::Frame();
    }
}

void DrawLetter::CheckPointsInStage3() {
    const float touched = static_cast<float>(howMuchPointsTouched);
    const float points = _howMuchPoints;
    // With 20 points the limits are 16 and 13: 17 touched finishes now, 14 to 16 start the timer,
    // and 13 or fewer do nothing. Further lifts don't restart a running timer.
    if (touched > points / 10.0f * 8.0f) {
        FinishDrawLetter();
    } else if (touched > points / 10.0f * 6.5f && !_fallback.IsRunning()) {
        _fallback = StartRoutine("JustInCasePointChecker", JustInCasePointChecker());
    }
}

Engine::Routine DrawLetter::JustInCasePointChecker() {
    co_await Engine::Wait::Seconds(FALLBACK_SECONDS);
    FinishDrawLetter();
}

void DrawLetter::FinishDrawLetter() {
    // Coverage and the fallback timer can both lead here, but the count may rise only once per
    // letter.
    if (_finishing) return;
    _finishing = true;
    StopRoutines("JustInCasePointChecker");
    Trace::Stop(0);
    Trace::Play("positivefeedback" + std::to_string(Engine::Random::Shared().Range(1, 3)));
    if (auto* manager = SecondGamePlayManager::Instance) {
        manager->howMuchStage3Finished += 1;
        if (manager->howMuchStage3Finished <= 2) manager->StartMoveSliderRoutine(0);
    }
    StopRoutines("CheckPoints");
    StartRoutine("FadeInLetterColor", FadeInLetterColor());
}

void DrawLetter::IsFinished() { StartRoutine("FadeInLetterColor", FadeInLetterColor()); }

Engine::Routine DrawLetter::FadeInLetterColor() {
    // From here on DrawPoint::Touch ignores this letter's points.
    isFinished = true;
    if (_fullLetterColored) Trace::FadeIn(this, _fullLetterColored.Get(), 1.0f);
    co_await Engine::Wait::Seconds(1.0f);
    SecondGamePlayManager* manager = SecondGamePlayManager::Instance;
    const int n = manager ? manager->howMuchStage3Finished : 0;
    Engine::Ref<DrawLetter> self(this);
    // Below two finished letters, another is requested from LetterLevelManager while this one
    // pulses and leaves. A missing manager counts as 0 and takes this branch too.
    if (n < 2) {
        Trace::ScaleTo(gameObject(), 0.25f, 1.25f, 1.25f, [self] {
            Trace::Play("Objective Complete Opt 1", 1);
            if (self) Trace::ScaleTo(self->gameObject(), 0.25f, 1, 1, [self] {
                if (self) self->MoveLetter();
            });
        });
        if (manager && manager->nextButtonToLastStageAnim)
            manager->nextButtonToLastStageAnim->Play("UINextButtonFromPreviousScene");
        if (auto* level = LetterLevelManager::Instance) level->Stage3Function(0.25f);
    } else if (n == 2) {
        Trace::ScaleTo(gameObject(), 0.25f, 1.25f, 1.25f, [self] {
            if (self) Trace::ScaleTo(self->gameObject(), 0.25f, 1, 1);
        });
        if (manager) manager->ActivateShakeAnimationToUIButtons();
    } else {
        Trace::ScaleTo(gameObject(), 0.25f, 1.25f, 1.25f, [self] {
            Trace::Play("Objective Complete Opt 1", 1);
            if (self) Trace::ScaleTo(self->gameObject(), 0.25f, 1, 1);
        });
        if (manager) manager->ActivateWriteAndNextButton();
    }
}

void DrawLetter::MoveLetter() {
    Engine::Ref<Engine::GameObject> self(gameObject());
    const float x = transform()->localPosition().x;
    Trace::MoveTo(gameObject(), {x - OFFSCREEN_X, 0, 0}, 1.0f, [self] {
        if (self) Engine::Destroy(self.Get());
    });
}

LUMO_TEST_RESET(Game, DrawLetter::ResetForTests);

}  // namespace SecondGamePlay
