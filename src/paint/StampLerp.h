#pragma once
// The three channel blends: v = from + t * (to - from) in float, with the
// integer difference, truncated toward zero.
#include <cstdint>

#include "engine/math/Color.h"

namespace LumoPaint::Detail {

inline uint8_t LerpByte(uint8_t from, uint8_t to, float t) {
    float v = static_cast<float>(from) + t * static_cast<float>(static_cast<int>(to) - static_cast<int>(from));
    // Only a factor outside 0..1 leaves the byte range; keep the conversion defined.
    if (!(v > 0.0f)) return 0;
    if (v > 255.0f) return 255;
    return static_cast<uint8_t>(static_cast<int>(v));
}

inline void Lerp(Engine::Color32& affected, Engine::Color32 from, Engine::Color32 to, float t) {
    affected = {LerpByte(from.r, to.r, t), LerpByte(from.g, to.g, t), LerpByte(from.b, to.b, t),
                LerpByte(from.a, to.a, t)};
}

inline void LerpNoAlpha(Engine::Color32& affected, Engine::Color32 from, Engine::Color32 to, float t) {
    affected.r = LerpByte(from.r, to.r, t);
    affected.g = LerpByte(from.g, to.g, t);
    affected.b = LerpByte(from.b, to.b, t);
}

inline void LerpOverrideZeroAlpha(Engine::Color32& affected, Engine::Color32 from, Engine::Color32 to, float t) {
    const uint8_t a = LerpByte(from.a, to.a, t);
    if (from.a == 0) {
        affected.r = to.r;
        affected.g = to.g;
        affected.b = to.b;
    } else {
        affected.r = LerpByte(from.r, to.r, t);
        affected.g = LerpByte(from.g, to.g, t);
        affected.b = LerpByte(from.b, to.b, t);
    }
    affected.a = a;
}

}  // namespace LumoPaint::Detail
