#pragma once
// The multiplication gate: a product of two numbers from 2 to 5 and three
// answer buttons. One try: every answer closes the gate.
#include <array>
#include <functional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Text;
class Random;
}  // namespace Engine

namespace LumoCore {

class WindowWithCat;

class ParentalGateMath final : public Engine::Component {
public:
    ENGINE_CLONEABLE(ParentalGateMath)
    static constexpr const char* DRILL_FORMAT = "{0}x{1}=";
    static constexpr int ANSWERS = 3;

    // Set by the template.
    Engine::Ref<WindowWithCat> _windowWithCat;
    Engine::Ref<Engine::Text> drill;
    std::array<Engine::Ref<Engine::Text>, ANSWERS> answersTexts;

    // A fresh random generator per opening.
    void Init(std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer);
    // The answers waited for, handed to the gate that replaces this one.
    std::pair<std::function<void()>, std::function<void()>> TakeActions() {
        return {std::exchange(_onRightAnswer, nullptr), std::exchange(_onWrongAnswer, nullptr)};
    }
    void Init(std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer, Engine::Random& random);
    // Answer button i calls Hide(i); -1 is a closing without an answer (the back key).
    void Hide(int buttonIndex);
    void OnCloseButtonClick();

    int CorrectAnswerIndex() const { return _correctAnswerIndex; }
    // The task's text, "{0}x{1}=" with a and b.
    static std::string FormatDrill(int a, int b);

    void OnCreated() override;

private:
    bool IsAnimating() const;

    std::function<void()> _onRightAnswer;
    std::function<void()> _onWrongAnswer;
    int _correctAnswerIndex = 0;
};

}  // namespace LumoCore
