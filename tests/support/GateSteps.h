#pragma once
// The parental gates answered as a grown-up (or a child) would; then their
// closing animations run.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "presentation/gates/ParentalGateDate.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/windows/WindowManager.h"

namespace GateSteps {

// A grown-up's birth year (1980), or a child walking away (the close button).
inline void TapDateAnswer(bool adult) {
    Engine::GameObject* go = LumoCore::WindowManager::instance->ParentalGateDateObject();
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeSelf());
    auto* gate = go->GetComponent<LumoCore::ParentalGateDate>();
    if (adult)
        for (int digit : {1, 9, 8, 0}) gate->OnTapNumber(digit);
    else
        gate->OnTapClose();
}

// Once its opening animation is over: the right answer, or the next one.
inline void TapMathAnswer(bool right) {
    Engine::Application::StepFor(0.7);
    Engine::GameObject* go = LumoCore::WindowManager::instance->ParentalGateMathObject();
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeSelf());
    auto* gate = go->GetComponent<LumoCore::ParentalGateMath>();
    const int correct = gate->CorrectAnswerIndex();
    gate->Hide(right ? correct : (correct + 1) % LumoCore::ParentalGateMath::ANSWERS);
}

// The answer, then the gate's closing animation.
inline void AnswerDateGate(bool adult) {
    TapDateAnswer(adult);
    Engine::Application::StepFor(1.5);
}
inline void AnswerMathGate(bool right) {
    TapMathAnswer(right);
    Engine::Application::StepFor(0.7);
}

}  // namespace GateSteps
