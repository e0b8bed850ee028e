#pragma once
// The free-writing letter: hidden points over its shape count how much the
// child covered; enough coverage at a finger lift finishes it.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class SpriteRenderer;
}

namespace SecondGamePlay {

class DrawLetter final : public Engine::Component {
public:
    ENGINE_CLONEABLE(DrawLetter)
    // The newest letter. A weak handle: it reads null once that letter is gone.
    static inline Engine::Ref<DrawLetter> Instance;
    static constexpr float FALLBACK_SECONDS = 5.0f;

    int32_t howMuchPointsTouched = 0;
    float _howMuchPoints = 0;  // level data
    Engine::Ref<Engine::SpriteRenderer> _fullLetterColored;
    bool isFinished = false;

    void OnCreated() override;
    void OnStarted() override;

    void CheckPointsInStage3();
    void FinishDrawLetter();
    void MoveLetter();
    void IsFinished();
    // A finger that wrote on this letter was lifted (from its pointer events:
    // a lift over a window above the game is not one). Checked in CheckPoints.
    void FingerLifted() { _lifted = true; }
    // Counts one hidden point of this letter.
    void PointTouched() { howMuchPointsTouched += 1; }
    bool IsFallbackPending() const { return _fallback.IsRunning(); }

    static void ResetForTests() { Instance.Reset(); }

private:
    Engine::Routine Stage3Delay();
    Engine::Routine CheckPoints();
    Engine::Routine JustInCasePointChecker();
    Engine::Routine FadeInLetterColor();

    Engine::RoutineHandle _fallback;
    bool _finishing = false;
    bool _lifted = false;
};

}  // namespace SecondGamePlay
