#pragma once
// One answer note of the object game. The wrong note answers with a hint that
// rotates through three forms; the right one starts the puzzle.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class Collider2D;
class SpriteRenderer;
}  // namespace Engine
namespace LumoGame {
class BreakUpAnimation;
}

namespace ThirdGamePlay {

class Answer final : public Engine::Component, public Engine::IPointerClickHandler {
public:
    ENGINE_CLONEABLE(Answer)
    enum class Answear { correct = 0, inCorrect = 1 };

    Answear answear = Answear::correct;
    int SoundNumInCorrect = 0;
    Engine::Color _color{1, 1, 1, 1};
    // The wrong note's feedback: a soft red tint that comes and goes by itself, and a wobble.
    static constexpr Engine::Color WRONG_TINT{1.0f, 0.45f, 0.45f, 1.0f};
    static constexpr float WRONG_TINT_SHARE = 0.5f;  // of the way from the note's colour to the tint
    static constexpr float WRONG_TINT_SECONDS = 0.6f;
    static constexpr float WRONG_WOBBLE_DEGREES = 8.0f;
    Engine::Ref<LumoGame::BreakUpAnimation> _anim;

    void OnStarted() override;
    void OnPointerClick(Engine::PointerEventData& e) override;
    // The tap itself, for callers without a pointer event.
    void Click();

    bool canPressInCorrect() const { return _ifCanPressInCorrect; }
    bool isHintRunning() const { return _hint.IsRunning(); }

private:
    Engine::Routine IncorrectAnswer();
    Engine::Routine WrongTint();
    Engine::Routine CorrectAnswer();

    Engine::Ref<Engine::SpriteRenderer> _spriteColor;
    Engine::Ref<Engine::Collider2D> _collider;
    bool _ifCanPressInCorrect = true;
    bool _tinting = false;
    Engine::RoutineHandle _hint;
};

}  // namespace ThirdGamePlay
