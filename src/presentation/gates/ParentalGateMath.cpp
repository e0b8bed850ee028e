/*
 * Asks for one product and closes on the first answer it accepts. Init draws the task, puts the
 * product on a random button, fills the others with different wrong numbers and opens the window.
 * Hide and OnCloseButtonClick ignore taps while the cat window is animating, then leave the hiding
 * and the caller's callback to the end of its close animation. Without a cat window they finish at
 * once.
 */
#include "presentation/gates/ParentalGateMath.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Text.h"
#include "engine/util/Random.h"
#include "presentation/gates/GateTexts.h"
#include "presentation/gates/ParentalGateEvents.h"
#include "presentation/windows/WindowManager.h"
#include "presentation/windows/WindowWithCat.h"

namespace LumoCore {

using Analytics::ParentalGateType;
using Kind = ParentalGateEvents::Kind;

void ParentalGateMath::OnCreated() {
    if (auto* cat = _windowWithCat.Get()) cat->Init();
}

// Each placeholder is three characters long, hence the 3. Factors 3 and 4 give "3x4=".
std::string ParentalGateMath::FormatDrill(int a, int b) {
    std::string out = DRILL_FORMAT;
    out.replace(out.find("{0}"), 3, std::to_string(a));
    out.replace(out.find("{1}"), 3, std::to_string(b));
    return out;
}

// Without a cat window nothing can be in progress, so taps are accepted at once.
bool ParentalGateMath::IsAnimating() const {
    auto* cat = _windowWithCat.Get();
    return cat && cat->IsTweenInProgress();
}

// The generator lives only for this call, as the other overload draws all its numbers before it
// returns.
void ParentalGateMath::Init(std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer) {
    Engine::Random random;
    Init(std::move(onRightAnswer), std::move(onWrongAnswer), random);
}

void ParentalGateMath::Init(std::function<void()> onRightAnswer, std::function<void()> onWrongAnswer,
                            Engine::Random& random) {
    _onRightAnswer = std::move(onRightAnswer);
    _onWrongAnswer = std::move(onWrongAnswer);
    // Range leaves out its upper bound: the index is 0 to 2 and the factors below are 2 to 5, so
    // the product lies between 4 and 25.
    _correctAnswerIndex = random.Range(0, ANSWERS);
    const int a = random.Range(2, 6);
    const int b = random.Range(2, 6);
    const int product = a * b;
    if (auto* t = drill.Get()) t->text = FormatDrill(a, b);
    std::array<int, ANSWERS> shown{};
    shown[static_cast<size_t>(_correctAnswerIndex)] = product;
    for (int i = 0; i < ANSWERS; ++i) {
        if (i == _correctAnswerIndex) continue;
        // Wrong numbers start between 1 and 25. With the product 12 on button 0, a draw of 12 for
        // button 1 becomes 13, and the same draw for button 2 becomes 14. Stepping may pass 25.
        int d = random.Range(1, 26);
        // Step up past the product and every number already on a button (no wrap-around).
        auto taken = [&](int v) {
            if (v == product) return true;
            // Only the buttons before i are compared, since later ones still hold the initial 0.
            // The product's own slot was covered by the check above.
            for (int j = 0; j < i; ++j)
                if (j != _correctAnswerIndex && shown[static_cast<size_t>(j)] == v) return true;
            return false;
        };
        while (taken(d)) ++d;
        shown[static_cast<size_t>(i)] = d;
    }
    for (int i = 0; i < ANSWERS; ++i)
        if (auto* t = answersTexts[static_cast<size_t>(i)].Get()) t->text = std::to_string(shown[static_cast<size_t>(i)]);
    ParentalGateEvents::Raise(Kind::Opened, ParentalGateType::Math);
    RefreshGateTexts(*gameObject());
    gameObject()->SetActive(true);
    if (auto* cat = _windowWithCat.Get()) cat->PlayOpenAnimation();
}

// The index -1 matches no button, so it takes the path of a wrong answer. A wrong answer reports
// Failed now and Closed after the animation; a right one reports only Succeeded.
void ParentalGateMath::Hide(int buttonIndex) {
    if (IsAnimating()) return;
    const bool right = buttonIndex == _correctAnswerIndex;
    ParentalGateEvents::Raise(right ? Kind::Succeeded : Kind::Failed, ParentalGateType::Math);
    Engine::Ref<ParentalGateMath> self(this);
    // The verdict is captured at the tap and does not depend on later changes to
    // _correctAnswerIndex. The gate is hidden before the callback runs, so a callback that opens
    // it again is not undone.
    auto finish = [self, right] {
        if (!self) return;
        std::function<void()> callback = right ? self->_onRightAnswer : self->_onWrongAnswer;
        self->gameObject()->SetActive(false);
        if (right) {
            if (callback) callback();
            return;
        }
        ParentalGateEvents::Raise(Kind::Closed, ParentalGateType::Math);
        if (callback) callback();
        if (WindowManager::instance) WindowManager::instance->PlayHideSound();
    };
    if (auto* cat = _windowWithCat.Get())
        cat->PlayCloseAnimation(finish);
    else
        finish();
}

// Calls the same callback as a wrong answer, but reports no Failed, and reports Closed at the tap
// instead of after the animation.
void ParentalGateMath::OnCloseButtonClick() {
    if (IsAnimating()) return;
    ParentalGateEvents::Raise(Kind::Closed, ParentalGateType::Math);
    Engine::Ref<ParentalGateMath> self(this);
    auto finish = [self] {
        if (!self) return;
        std::function<void()> onWrong = self->_onWrongAnswer;
        self->gameObject()->SetActive(false);
        if (onWrong) onWrong();
        if (WindowManager::instance) WindowManager::instance->PlayHideSound();
    };
    if (auto* cat = _windowWithCat.Get())
        cat->PlayCloseAnimation(finish);
    else
        finish();
}

}  // namespace LumoCore
