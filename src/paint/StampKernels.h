#pragma once
// Row kernels of the brush stamp: the texel test and the mode rule over a run
// of texels of one block row. Internal to the painting library.
#include <cstdint>

#include "engine/math/Color.h"

namespace LumoPaint::Detail {

using Engine::Color32;

enum class StampKind : uint8_t {
    PaintTexture,
    PaintColor,
    PaintCover,
    PaintBrush,
    EraseToColor,     // Erase onto a transparent canvas: toward the clear colour
    EraseToOriginal,  // Erase onto an existing texture: toward its first copy
    TestOnly,         // no colour rule: only the texel test runs
};

// What stays fixed for every texel of one stamp.
struct StampParams {
    StampKind kind = StampKind::TestOnly;
    bool useMask = false;
    bool dontPaintOnZeroAlpha = false;
    bool useFromColorForLerp = true;
    float strength = 1.0f;
    Color32 target{};              // PaintColor: the paint colour; EraseToColor: the clear colour
    const float* tBrush = nullptr; // s * (bA / 255)
    const float* sTimesAlpha = nullptr;  // s * bA
};

// One run of n texels; the pointers are at its first texel. Arrays a mode
// does not use may be null.
struct StampRow {
    const Color32* brush;
    // The canvas texels are read from source when it is set (every one of the
    // n texels of current is then written), else from current itself.
    const Color32* source;
    Color32* current;
    const uint8_t* mask;
    const Color32* from;      // the picture
    const Color32* previous;  // snapshot of the canvas (cover)
    const Color32* original;  // first copy of the texture painted on
    uint8_t* coverage;
    const float* brushOver255;  // bA / 255 of each brush texel (eight-texel kernel only)
    int n;
    // When set, the n texels of current as the row ends are also written here
    // (the bound texture's copy of the row), in the same pass.
    Color32* mirror = nullptr;
    // When set (vector kernel; colour, brush and erase stamps), the blend runs
    // in 16-bit integer lanes wherever it is proven equal: per brush texel its
    // factor's lane (PackLane of StampFixed.h).
    const uint32_t* brushLanes = nullptr;
};

// x / 255 for every byte value, as each texel computes it.
extern const float* const INV_255;

// Exact for any strength; answers whether a texel passed the texel test.
bool StampRowScalar(const StampParams& p, const StampRow& row);
// Same bytes, eight texels at a time; needs AVX2 and 0 < strength <= 1.
bool StampRowAvx2(const StampParams& p, const StampRow& row);
bool CpuHasAvx2();

}  // namespace LumoPaint::Detail
