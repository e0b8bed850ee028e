/*
 * Turns linear progress into eased progress, one curve per Ease value. Evaluate settles both end
 * points first and then picks a formula. The small In functions are the base shapes; Out mirrors
 * one of them and InOut joins two half-size copies, while a few cases use a closed form instead.
 * EaseName gives the printable name by enum position.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas of one steepness, each shifted so that neighbours meet at 1, the floor being hit.
// The added constants are the low points of the rebounds: at t = 1.5 / 2.75 the second arc is down
// to 0.75. The last arc ends at 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Squeezes the In curve into the first half and its point reflection into the second, so the
// halves meet at 0.5. With InQuad, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOut(float (*in)(float), float t) {
    return t < 0.5f ? in(t * 2) * 0.5f : 1 - in((1 - t) * 2) * 0.5f;
}

float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
float InQuint(float t) { return t * t * t * t * t; }
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
// The fmax keeps rounding from handing sqrt a negative number.
float InCirc(float t) { return 1 - std::sqrt(std::fmax(0.0f, 1 - t * t)); }
// Negative until t reaches about 0.63, which is the pull back before the move; t = 0.5 gives about
// -0.088.
float InBack(float t) { return t * t * ((kBack + 1) * t - kBack); }
float InElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The quarter-period shift s puts the sine at -1 when u = 0, so the curve arrives at exactly
    // 1. Changing p without s would break that.
    constexpr float p = 0.3f, s = p / 4;
    float u = t - 1;
    return -std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * kPi) / p);
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }

float Out(float (*in)(float), float t) { return 1 - in(1 - t); }

}  // namespace

float Evaluate(Ease ease, float t) {
    // The exponential and elastic forms only come close to their end values, so both ends are
    // fixed here for every curve.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return InSine(t);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return InQuad(t);
        case Ease::OutQuad: return Out(InQuad, t);
        case Ease::InOutQuad: return InOut(InQuad, t);
        case Ease::InCubic: return InCubic(t);
        case Ease::OutCubic: return Out(InCubic, t);
        case Ease::InOutCubic: return InOut(InCubic, t);
        case Ease::InQuart: return InQuart(t);
        case Ease::OutQuart: return Out(InQuart, t);
        case Ease::InOutQuart: return InOut(InQuart, t);
        case Ease::InQuint: return InQuint(t);
        case Ease::OutQuint: return Out(InQuint, t);
        case Ease::InOutQuint: return InOut(InQuint, t);
        case Ease::InExpo: return InExpo(t);
        // Penner's form; it reaches 0.999 at t = 1, so the end point is pinned above.
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return InCirc(t);
        case Ease::OutCirc: return Out(InCirc, t);
        case Ease::InOutCirc: return InOut(InCirc, t);
        case Ease::InBack: return InBack(t);
        case Ease::OutBack: return Out(InBack, t);
        // Both halves give 0.5 at u = 1, so the join has no jump. The second half works on u - 2,
        // which runs from -1 to 0.
        case Ease::InOutBack: {
            constexpr float s = kBack * 1.525f;
            float u = t * 2;
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::InElastic: return InElastic(t);
        case Ease::OutElastic: return Out(InElastic, t);
        case Ease::InOutElastic: {
            constexpr float p = 0.45f, s = p / 4;
            float u = t * 2 - 1;
            float wave = std::sin((u - s) * (2 * kPi) / p);
            // At u = 0 the wave is -1, and both branches yield 0.5 there.
            return u < 0 ? -0.5f * std::pow(2.0f, 10 * u) * wave : 0.5f * std::pow(2.0f, -10 * u) * wave + 1;
        }
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return InOut(InBounce, t);
    }
    // Reached for a value outside the enumerators, which then behaves as Linear.
    return t;
}

const char* EaseName(Ease ease) {
    // Indexed by the enum's numeric value, so the order must match the declaration of Ease; a new
    // enumerator needs its name at the same position.
    static const char* names[] = {"Linear",
                                  "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad",
                                  "InCubic", "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart",
                                  "InQuint", "OutQuint", "InOutQuint", "InExpo", "OutExpo", "InOutExpo",
                                  "InCirc", "OutCirc", "InOutCirc", "InBack", "OutBack", "InOutBack",
                                  "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce"};
    int i = static_cast<int>(ease);
    return i >= 0 && i < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[i] : "?";
}

}  // namespace Engine
