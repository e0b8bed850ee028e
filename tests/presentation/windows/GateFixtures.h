/*
 * Steps the window canvas in coarse frames and records what the gates report. SetUp builds the
 * canvas, sets the frame length and installs the recorder; after that Seconds turns a time into
 * frames to run, and each report is appended to events for a test to compare.
 */
#pragma once
// The real window canvas (WindowFixture) with frames of 0.05 s, so seconds
// count in whole frames, and the gates' analytics events caught.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/resources/Resources.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/tween/Tween.h"
#include "presentation/gates/ParentalGateDate.h"
#include "presentation/gates/ParentalGateEvents.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/windows/WindowFixtures.h"
#include "support/InstalledAnswers.h"

namespace PresentationTest {

using GateEvent = std::pair<LumoCore::ParentalGateEvents::Kind, LumoCore::Analytics::ParentalGateType>;

class RealWindowFixture : public WindowFixture {
protected:
    static constexpr double FRAME = 0.05;

    void SetUp() override {
        WindowFixture::SetUp();
        Engine::Application::headlessDeltaTime = FRAME;
        LumoCore::ParentalGateEvents::Install(&events);
    }
    void TearDown() override {
        WindowFixture::TearDown();
        // Restores the usual frame length for later tests in the same process.
        Engine::Application::headlessDeltaTime = 1.0 / 60.0;
    }
    // Rounds, since 0.3 / 0.05 comes out just below 6 in floating point and a plain cast would run
    // 5 frames.
    static void Seconds(double s) { Frames(static_cast<int>(std::lround(s / FRAME))); }
    // Gives null for a null root or a path that is not found.
    static Engine::GameObject* Child(Engine::GameObject* root, const std::string& path) {
        Engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }

    // The gates' reports, in order.
    struct Events final : TestAnswers::Scoped<LumoCore::ParentalGateEvents>, std::vector<GateEvent> {
        // As the recorder is itself a vector, tests can compare, index and clear it directly.
        void Report(Kind kind, LumoCore::Analytics::ParentalGateType gateType) override { emplace_back(kind, gateType); }
    } events;
};

}  // namespace PresentationTest
