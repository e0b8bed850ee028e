#pragma once
// The channel blend trunc(from + t * (to - from)) of StampLerp.h in 16-bit
// integer lanes, for one blend factor t at a time:
//   result = ((to - from + offset) * mul >> 16) - (offset * mul >> 16) + from
// (modulo 2^16) with 255 <= offset <= 65280, so that the product's operand
// stays in 16 bits.
// MakeFixedLerp finds the two numbers for a factor and proves the lane equal
// to the float blend for every pair of bytes, or answers false (the caller
// keeps the float blend for that factor).
#include <cstdint>

namespace LumoPaint::Detail {

struct FixedLerp {
    uint16_t mul = 0;
    uint16_t offset = 0;
};

// For 0 <= t <= 1; any other factor answers false.
bool MakeFixedLerp(float t, FixedLerp& out);

// One lane, as the vector kernel computes it.
inline uint8_t FixedLerpByte(uint8_t from, uint8_t to, FixedLerp k) {
    const uint32_t u = static_cast<uint16_t>(to - from + k.offset);
    const uint32_t base = static_cast<uint32_t>(k.offset) * k.mul >> 16;
    return static_cast<uint8_t>((u * k.mul >> 16) - base + from);
}

// The lane as the kernels read it per brush texel: mul in the low half,
// offset in the high half. 0 is a transparent brush texel (it fails the
// texel test), LANE_FLOAT one whose factor keeps the float blend; neither is
// a lane (a lane's mul is at least 1).
inline uint32_t PackLane(FixedLerp k) { return k.mul | static_cast<uint32_t>(k.offset) << 16; }
constexpr uint32_t LANE_TRANSPARENT = 0;
constexpr uint32_t LANE_FLOAT = 0xFFFF0000u;

// The lane of a visible brush texel's factor t. The kernels also read a lane
// as the texel test's "t > 0", so a factor of 0 keeps the float blend.
inline uint32_t LaneFor(float t) {
    FixedLerp k;
    return t > 0.0f && MakeFixedLerp(t, k) ? PackLane(k) : LANE_FLOAT;
}

}  // namespace LumoPaint::Detail
