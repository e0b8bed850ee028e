#pragma once
// Easing functions (Robert Penner's set). Each maps t in [0, 1] to the eased
// progress; 0 -> 0 and 1 -> 1. Back and Elastic leave [0, 1] in between.
namespace Engine {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

float Evaluate(Ease ease, float t);
const char* EaseName(Ease ease);

}  // namespace Engine
