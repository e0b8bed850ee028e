#pragma once
// The birth-year gate: the adult types a four-digit year on a keypad; a year
// inside the adult age range passes, any other shakes the panel and may be
// typed again at once.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {
class Text;
class Transform;
}  // namespace Engine

namespace LumoCore {

class ParentalGateDate final : public Engine::Component {
public:
    ENGINE_CLONEABLE(ParentalGateDate)
    static constexpr int DIGITS = 4;
    // Adult age range in years: born more than MIN_ADULT_AGE and less than
    // MAX_ADULT_AGE years before the current local year.
    static constexpr int MIN_ADULT_AGE = 18;
    static constexpr int MAX_ADULT_AGE = 100;
    static constexpr float CLOSE_SECONDS = 0.3f;
    static constexpr float SHAKE_SECONDS = 0.3f;
    static constexpr float SHAKE_DEGREES = -10.0f;
    static constexpr int SHAKE_VIBRATO = 10;
    static constexpr float SHAKE_ELASTICITY = 1.0f;
    static constexpr const char* CLICK_SOUND = "Library_ButtonClick";

    // Set by the template.
    Engine::Ref<Engine::Transform> _window;
    std::vector<Engine::Ref<Engine::Text>> _dateDigitsTexts;

    // Raised when the gate goes away: true after a right answer, false after closing.
    static inline Engine::Event<bool> OnCloseAction;

    void Init(std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer);
    // The answers waited for, handed to the gate that replaces this one.
    std::pair<std::function<void()>, std::function<void()>> TakeActions() {
        return {std::exchange(_onRightAnswer, nullptr), std::exchange(_onWrongAnswer, nullptr)};
    }
    void OnTapNumber(int number);
    void OnTapUndo();
    void OnTapClose();

    // Year Y passes in local year C when C - MAX_ADULT_AGE < Y < C - MIN_ADULT_AGE.
    static bool IsAdultBirthYear(int year, int currentYear);
    // Year of the device's local clock.
    static int CurrentLocalYear();

    bool IsBusy() const { return _isEnteredLastNumber; }
    int CurrentDigit() const { return _currentdigit; }

    void OnCreated() override;

    static void ResetForTests() { OnCloseAction.Clear(); }

private:
    void CheckYear();
    void ClearDigits();
    void StopPanelTweens();
    static void PlayClick();

    std::function<void()> _onRightAnswer;
    std::function<void()> _onWrongAnswer;
    int _currentdigit = 0;
    Engine::Vector3 _startScale{1, 1, 1};
    Engine::Quaternion _startRotation;
    bool _isEnteredLastNumber = false;
};

}  // namespace LumoCore
