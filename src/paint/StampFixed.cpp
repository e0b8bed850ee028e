#include "paint/StampFixed.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "paint/StampLerp.h"

namespace LumoPaint::Detail {

namespace {

// The float blend moves a channel by k = trunc(from + p) - from, p = t * d.
// With q = floor(p) the sum from + p lies in [from + q, from + q + 1); both
// ends are whole numbers, so rounding the sum to float can only reach the
// upper one, and only when p is within half an ulp of the sum (at most 2^-17
// below 256) of q + 1. Elsewhere k = q for every from. Near that edge the
// step is taken from the blend itself for every from the difference allows,
// and a step that changes with from has no lane.
bool StepOf(float t, int d, int& step) {
    const float p = t * static_cast<float>(d);
    const float q = std::floor(p);
    step = static_cast<int>(q);
    if (p - q < 1.0f - 0x1p-14f) return true;
    const int lo = std::max(0, -d), hi = std::min(255, 255 - d);
    step = LerpByte(static_cast<uint8_t>(lo), static_cast<uint8_t>(lo + d), t) - lo;
    for (int f = lo + 1; f <= hi; ++f)
        if (LerpByte(static_cast<uint8_t>(f), static_cast<uint8_t>(f + d), t) - f != step) return false;
    return true;
}

}  // namespace

bool MakeFixedLerp(float t, FixedLerp& out) {
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    int steps[511];
    for (int d = -255; d <= 255; ++d)
        if (!StepOf(t, d, steps[d + 255])) return false;
    // step(d) = floor((d * mul + B) / 2^16) for all d holds for the B of an
    // interval inside [0, 2^16) (step(0) = 0); the lane's B is offset * mul
    // modulo 2^16, the base taking off the whole part.
    const long centre = std::lround(static_cast<double>(t) * 65536.0);
    for (int delta = 0; delta <= 64; ++delta) {
        for (const long mul : {centre - delta, centre + delta}) {
            if (mul < 1 || mul > 65535) continue;
            long lo = LONG_MIN, hi = LONG_MAX;
            for (int d = -255; d <= 255 && lo <= hi; ++d) {
                lo = std::max(lo, steps[d + 255] * 65536L - d * mul);
                hi = std::min(hi, steps[d + 255] * 65536L + 65535 - d * mul);
            }
            if (lo > hi) continue;
            for (long offset = 255; offset <= 65280; ++offset) {
                const long b = (offset * mul) & 0xFFFF;
                if (b < lo || b > hi) continue;
                out = {static_cast<uint16_t>(mul), static_cast<uint16_t>(offset)};
                for (int d = -255; d <= 255; ++d) {
                    const int from = std::max(0, -d);
                    if (FixedLerpByte(static_cast<uint8_t>(from), static_cast<uint8_t>(from + d), out) - from !=
                        steps[d + 255])
                        return false;
                }
                return true;
            }
        }
    }
    return false;
}

}  // namespace LumoPaint::Detail
