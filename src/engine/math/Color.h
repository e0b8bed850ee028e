/*
 * Holds colours in two forms, bytes for pixels and floats for arithmetic, with conversions both
 * ways. The float operators do not clamp, so sums and products may leave 0..1 until ToColor32
 * brings them back.
 */
#pragma once
#include <cstdint>

namespace Engine {

// 8-bit RGBA, the pixel format of every texture.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color32&) const = default;
};
// Guards against padding, so an array of these is tightly packed at four bytes a pixel.
static_assert(sizeof(Color32) == 4);

// Float RGBA in 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Multiplies channel by channel, alpha included, so white leaves a colour unchanged.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static constexpr Color Lerp(const Color& a, const Color& b, float t) {
        return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
    }
    // Rounds to nearest, clamped, as the usual float-to-byte conversion.
    constexpr Color32 ToColor32() const {
        auto c = [](float v) -> uint8_t {
            // Clamping comes first because the cast needs a value that fits a byte. The added half
            // turns truncation into rounding: 0.5 gives 127.5 + 0.5 = 128.
            v = v < 0 ? 0 : (v > 1 ? 1 : v);
            return static_cast<uint8_t>(v * 255.0f + 0.5f);
        };
        return {c(r), c(g), c(b), c(a)};
    }
    // A byte survives the round trip through ToColor32, since rounding absorbs the small division
    // error.
    static constexpr Color FromColor32(Color32 c) {
        return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    }
};

}  // namespace Engine
