#pragma once
// Names and places of the tracing scene's objects (tests find them by name).
#include "engine/math/Vector.h"

namespace SecondGamePlay {

constexpr const char* BAR_OBJECT = "ProgressBar";
constexpr const char* BAR_KNOB_OBJECT = "BarKnob";
constexpr const char* SKIP_BUTTON_OBJECT = "SkipButton";
constexpr const char* WRITE_AGAIN_BUTTON_OBJECT = "WriteAgainButton";
constexpr const char* NEXT_BUTTON_OBJECT = "NextButton";
constexpr const char* BUTTON_APPEAR_CLIP = "UINextButton";
constexpr const char* BUTTON_DISAPPEAR_CLIP = "UINextButtonFromPreviousScene";
constexpr const char* BUTTON_SHAKE_CLIP = "UINextButtonShake";

constexpr float BAR_Y = 4.1f;
constexpr float BAR_CENTER_X = 0.2f;
constexpr float BAR_CARROT_X = 3.95f;

// Canvas units (2048 x 1536 reference), from the anchor.
constexpr float STAGE_BUTTON_SIZE = 220;
constexpr Engine::Vector2 SKIP_BUTTON_ANCHOR{1, 0};
constexpr Engine::Vector2 SKIP_BUTTON_POSITION{-170, 170};
constexpr Engine::Vector2 WRITE_AGAIN_BUTTON_ANCHOR{1, 0};
constexpr Engine::Vector2 WRITE_AGAIN_BUTTON_POSITION{-430, 170};
constexpr Engine::Vector2 NEXT_BUTTON_ANCHOR{1, 0.5f};
constexpr Engine::Vector2 NEXT_BUTTON_POSITION{-170, -60};

}  // namespace SecondGamePlay
