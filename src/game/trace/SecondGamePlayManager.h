#pragma once
// The tracing scene's manager: loads the letter's level, runs the progress
// bar and the stage buttons (skip, write again, next).
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace Engine {
class Animation;
class Button;
class Camera;
class GameObject;
class ParticleSystem;
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace Engine

namespace SecondGamePlay {

class SecondGamePlayManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(SecondGamePlayManager)
    static inline SecondGamePlayManager* Instance = nullptr;
    // World x the bar knob reaches when the bar is full.
    static constexpr float FULL_BAR_X = 3.25f;

    // Scene data.
    Engine::Ref<Engine::Transform> _levelHolder;
    Engine::Ref<Engine::SpriteRenderer> _letterForFirstNext;
    Engine::Ref<Engine::GameObject> _slider;
    Engine::Ref<Engine::ParticleSystem> _particle;
    Engine::Vector2 offset{};
    Engine::Ref<Engine::GameObject> _bar;
    Engine::Ref<Engine::SpriteRenderer> _sliderSprite;
    std::shared_ptr<Engine::Sprite> _sliderHappyFace;
    Engine::Ref<Engine::ParticleSystem> _sliderParticle;
    Engine::Ref<Engine::SpriteRenderer> _barBackGround;
    Engine::Ref<Engine::SpriteRenderer> _barFill;
    Engine::Ref<Engine::GameObject> _carrot;
    Engine::Ref<Engine::SpriteRenderer> _carrotSprite;
    float _is100Percents = 6.11f;
    Engine::Ref<Engine::Button> _paintButton;
    Engine::Ref<Engine::Animation> _paintButtonAnim;
    Engine::Ref<Engine::Animation> nextButtonAnim;
    Engine::Ref<Engine::Animation> nextButtonToLastStageAnim;
    Engine::Ref<Engine::Button> _skipButton;

    float _oneStepInPercents = 0;
    int32_t howMuchStage3Finished = 0;
    bool isStage3Loaded = false;
    int32_t _enterTime = 0;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    // Stage 2 sparkles under the finger.
    void StartParticle();
    void StopParticle();
    void DragParticle(Engine::Vector2 fingerWorld);
    void FadeInFunction();
    // The skip button shows (stage 2 has begun).
    void ShowSkipButton();

    // Progress bar.
    void StartMoveSliderRoutine(float time);
    void MoveSlider(float time) { StartMoveSliderRoutine(time); }
    void FillBar();
    void FindHowMuchIsOneStep(float actions);
    // The level's number of steps; the bar is full after that many.
    void SetBarSteps(int32_t steps);
    int32_t BarSteps() const { return _barSteps; }
    int32_t BarStepsDone() const { return _barStepsDone; }
    bool IsBarFilled() const { return _barFilled; }
    float BarStartX() const { return _barStartX; }
    // World x of the bar knob after n steps.
    float SliderTargetX(int32_t n) const;

    // Buttons.
    void RoutineUIButtons();
    void ActivateWriteAndNextButton();
    void ActivateShakeAnimationToUIButtons();
    void PressActivateWriteButton();
    void MoveToLastStage();

    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Routine MoveSliderRoutine(float time);
    Engine::Routine ButtonsApperce();
    Engine::Routine UIButtonsAnimationForTheFirstTime();
    Engine::Routine AnimationUIButtonsShake();
    Engine::Routine FillBarRoutine();
    void MoveSliderTo(float x);

    Engine::Ref<Engine::Camera> _camera;
    int32_t _barSteps = 0;
    int32_t _barStepsDone = 0;
    float _barStartX = FULL_BAR_X - 6.11f;
    bool _barFilled = false;
    bool _skipped = false;
};

}  // namespace SecondGamePlay
