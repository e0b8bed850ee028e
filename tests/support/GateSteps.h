#pragma once
// The math gate answered as a grown-up (or a child) would, once its opening
// animation is over; then its closing animation runs.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/windows/WindowManager.h"

namespace GateSteps {

inline void AnswerMathGate(bool right) {
    Engine::Application::StepFor(0.7);
    Engine::GameObject* go = LumoCore::WindowManager::instance->ParentalGateMathObject();
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeSelf());
    auto* gate = go->GetComponent<LumoCore::ParentalGateMath>();
    const int correct = gate->CorrectAnswerIndex();
    gate->Hide(right ? correct : (correct + 1) % LumoCore::ParentalGateMath::ANSWERS);
    Engine::Application::StepFor(0.7);
}

}  // namespace GateSteps
