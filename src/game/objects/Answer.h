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
    // The wrong note while its hint runs.
    static constexpr Engine::Color WRONG_COLOR{1, 0, 0, 1};
    Engine::Ref<LumoGame::BreakUpAnimation> _anim;

    void OnStarted() override;
    void OnPointerClick(Engine::PointerEventData& e) override;
    // The tap itself, for callers without a pointer event.
    void Click();

    bool canPressInCorrect() const { return _ifCanPressInCorrect; }
    bool isHintRunning() const { return _hint.IsRunning(); }

private:
    Engine::Routine IncorrectAnswer();
    Engine::Routine CorrectAnswer();

    Engine::Ref<Engine::SpriteRenderer> _spriteColor;
    Engine::Ref<Engine::Collider2D> _collider;
    bool _ifCanPressInCorrect = true;
    Engine::RoutineHandle _hint;
};

}  // namespace ThirdGamePlay
