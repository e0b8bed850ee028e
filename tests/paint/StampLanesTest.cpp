// The stamp's 16-bit integer lanes against its float blend: the lane of each
// factor over every pair of bytes, the eight-texel kernel over every (brush
// alpha, from, to) of a stroke's strength, and whole strokes painted with the
// lanes, with the float lanes only and with the one-texel kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "paint/BrushStamp.h"
#include "paint/StampFixed.h"
#include "paint/StampKernels.h"
#include "paint/StampLerp.h"

using Engine::Color32;
using LumoPaint::BrushStamp;
using LumoPaint::LMask;
using LumoPaint::LTexture;
using namespace LumoPaint::Detail;
using Mode = BrushStamp::Mode;
using PaintOnMode = BrushStamp::PaintOnMode;

namespace {

// The factor of brush alpha a at strength s, as the stamp makes it.
float FactorOf(float s, int a) { return s * (static_cast<float>(a) / 255.0f); }

// Pairs (from, to) where a byte blend differs from the float one.
long Mismatches(float t, const std::function<uint8_t(uint8_t, uint8_t)>& blend) {
    long wrong = 0;
    for (int from = 0; from < 256; ++from)
        for (int to = 0; to < 256; ++to)
            if (blend(static_cast<uint8_t>(from), static_cast<uint8_t>(to)) !=
                LerpByte(static_cast<uint8_t>(from), static_cast<uint8_t>(to), t))
                ++wrong;
    return wrong;
}

// Whether the float blend's step trunc(from + t d) - from changes with from
// for some difference d: then no lane of the form from + g(d) can equal it.
bool StepDependsOnFrom(float t) {
    for (int d = -255; d <= 255; ++d) {
        const int lo = std::max(0, -d), hi = std::min(255, 255 - d);
        const int step = LerpByte(static_cast<uint8_t>(lo), static_cast<uint8_t>(lo + d), t) - lo;
        for (int f = lo + 1; f <= hi; ++f)
            if (LerpByte(static_cast<uint8_t>(f), static_cast<uint8_t>(f + d), t) - f != step) return true;
    }
    return false;
}

const float STRENGTHS[] = {1.0f, 0.8f, 0.5f, 0.37f, 0.999f, 0.1f, 0.01f, 1e-6f, 1e-30f, 0.123456f, 0.7777f};

}  // namespace

// Every factor of every strength above: a lane, when one is made, equals the
// float blend on all 65536 pairs of bytes; a factor gets none only where the
// float step itself depends on from. A rounded byte blend, the usual integer
// formula, fails the same comparison.
TEST(StampLanes, EveryLaneEqualsTheFloatBlendOnEveryPairOfBytes) {
    for (const float s : STRENGTHS) {
        int lanes = 0;
        for (int a = 0; a < 256; ++a) {
            const float t = FactorOf(s, a);
            FixedLerp k;
            if (!MakeFixedLerp(t, k)) {
                EXPECT_TRUE(StepDependsOnFrom(t)) << "s " << s << " alpha " << a << ": a lane was possible";
                continue;
            }
            ++lanes;
            ASSERT_EQ(Mismatches(t, [k](uint8_t f, uint8_t to) { return FixedLerpByte(f, to, k); }), 0)
                << "s " << s << " alpha " << a << " mul " << k.mul << " offset " << k.offset;
        }
        // The game's strength and the usual ones leave few factors to the float blend.
        if (s >= 0.1f) {
            EXPECT_GE(lanes, 240) << "s " << s;
        }
    }
    long naive = 0;
    for (int a = 1; a < 255; ++a) {
        const int w = static_cast<int>(std::lround(FactorOf(1.0f, a) * 255.0f));
        naive += Mismatches(FactorOf(1.0f, a), [w](uint8_t f, uint8_t to) {
            return static_cast<uint8_t>((f * (255 - w) + to * w + 127) / 255);
        });
    }
    EXPECT_GT(naive, 0);
}

// The vector kernel with its lanes against the one-texel float kernel, per
// mode, over a row holding every (from, to) pair for every brush alpha: the
// canvas channels run through every from, the target's through every to
// (the paint and clear colours are fixed: their channels meet every from).
TEST(StampLanes, VectorKernelEqualsTheOneTexelKernelOverEveryByteTriple) {
    if (!CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this CPU";
    constexpr int N = 65536;
    std::vector<Color32> canvas(N), target(N), brush(N), fast(N), slow(N);
    std::vector<uint8_t> mask(N);
    std::vector<uint32_t> lanes(N);
    std::vector<float> over255(N);
    std::mt19937 gen(3);
    for (int i = 0; i < N; ++i) {
        const auto f = static_cast<uint8_t>(i & 255), to = static_cast<uint8_t>(i >> 8);
        // Each channel meets every pair, rotated so that channels differ.
        canvas[i] = {f, static_cast<uint8_t>(255 - f), static_cast<uint8_t>(f ^ 0x5A), f};
        target[i] = {to, static_cast<uint8_t>(255 - to), static_cast<uint8_t>(to ^ 0x5A), to};
        mask[i] = static_cast<uint8_t>(gen() % 4 == 0 ? 0 : gen());
    }
    struct Case {
        const char* name;
        StampKind kind;
        bool useMask, fromLerp, dontZero;
        int alphaStep;  // every alpha, or a sample of them for the variants
    };
    const Case cases[] = {
        {"erase to original", StampKind::EraseToOriginal, false, false, false, 1},
        {"picture, brush factor, mask", StampKind::PaintTexture, true, false, false, 1},
        {"picture times its alpha", StampKind::PaintTexture, false, true, false, 1},
        {"picture times its alpha, mask, not on clear", StampKind::PaintTexture, true, true, true, 7},
        {"brush colours", StampKind::PaintBrush, true, false, false, 1},
        {"paint colour, not on clear", StampKind::PaintColor, false, false, true, 7},
        {"paint colour, mask", StampKind::PaintColor, true, false, false, 7},
        {"erase to clear", StampKind::EraseToColor, true, false, false, 7},
    };
    for (const float s : {1.0f, 0.8f}) {
        float tBrush[256];
        uint32_t laneOf[256];
        for (int a = 0; a < 256; ++a) {
            tBrush[a] = FactorOf(s, a);
            laneOf[a] = a == 0 ? LANE_TRANSPARENT : LaneFor(tBrush[a]);
        }
        for (const Case& c : cases) {
            // The picture's alpha of the picture-times-alpha case is 0 or 255
            // on most texels (where the lanes run) and anything elsewhere.
            std::vector<Color32> to = target;
            if (c.fromLerp)
                for (int i = 0; i < N; ++i)
                    if (i % 16 != 5) to[i].a = (i >> 4) % 2 ? 255 : 0;
            for (int a = 0; a < 256; a += c.alphaStep) {
                for (int i = 0; i < N; ++i) {
                    // PaintBrush blends toward the brush texel itself.
                    brush[i] = c.kind == StampKind::PaintBrush ? Color32{to[i].r, to[i].g, to[i].b, 0} : Color32{};
                    brush[i].a = static_cast<uint8_t>(i % 97 == 3 ? 0 : a);
                    over255[i] = INV_255[brush[i].a];
                    lanes[i] = laneOf[brush[i].a];
                }
                StampParams p;
                p.kind = c.kind;
                p.useMask = c.useMask;
                p.useFromColorForLerp = c.fromLerp;
                p.dontPaintOnZeroAlpha = c.dontZero;
                p.target = {250, 20, 120, 200};
                p.strength = s;
                p.tBrush = tBrush;
                StampRow row{brush.data(), canvas.data(), fast.data(), mask.data(), to.data(), nullptr,
                             to.data(),    nullptr,       over255.data(), N};
                row.brushLanes = lanes.data();
                const bool fastChanged = StampRowAvx2(p, row);
                row.current = slow.data();
                row.brushLanes = nullptr;
                const bool slowChanged = StampRowScalar(p, row);
                ASSERT_EQ(fastChanged, slowChanged) << c.name << " s " << s << " alpha " << a;
                for (int i = 0; i < N; ++i) {
                    const Color32 x = fast[i], y = slow[i];
                    ASSERT_TRUE(x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a)
                        << c.name << " s " << s << " alpha " << a << " from " << (i & 255) << " to " << (i >> 8);
                }
            }
        }
    }
}

namespace {

std::shared_ptr<LTexture> GridOf(std::vector<Color32> px, int w, int h) {
    auto l = LTexture::CreateArrayOnly(w, h);
    l->SetPixels(px);
    return l;
}

std::vector<Color32> Noise(std::mt19937& gen, int w, int h) {
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    for (auto& p : px) {
        const uint32_t v = gen();
        p = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
             static_cast<uint8_t>(v >> 24)};
    }
    return px;
}

// A round brush with a soft rim, as the games paint with.
std::shared_ptr<LTexture> Disc(int size) {
    std::vector<Color32> px(static_cast<size_t>(size) * size);
    const float c = (size - 1) / 2.0f, r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - c, y - c) / r;
            const float a = d >= 1 ? 0 : d < 0.7f ? 1 : (1 - d) / 0.3f;
            px[static_cast<size_t>(y) * size + x] = {40, 160, 220, static_cast<uint8_t>(a * 255)};
        }
    return GridOf(px, size, size);
}

// A picture of opaque discs with soft rims on a clear ground.
std::vector<Color32> Shapes(std::mt19937& gen, int side) {
    std::vector<Color32> px = Noise(gen, side, side);
    std::uniform_real_distribution<float> place(0.0f, static_cast<float>(side));
    std::vector<std::array<float, 3>> discs;
    for (int i = 0; i < 12; ++i) discs.push_back({place(gen), place(gen), side / 12.0f});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float cover = 0;
            for (const auto& d : discs)
                cover = std::max(cover, std::clamp((d[2] - std::hypot(x - d[0], y - d[1])) / 2.0f, 0.0f, 1.0f));
            px[static_cast<size_t>(y) * side + x].a = static_cast<uint8_t>(cover * 255);
        }
    return px;
}

}  // namespace

// Strokes of spaced stamps over a canvas bound to a texture, per mode,
// strength, mask and picture: the integer lanes, the float lanes alone and
// the one-texel kernel paint the same bytes, stamp after stamp.
TEST(StampLanes, StrokesPaintTheSameWithAndWithoutTheLanes) {
    constexpr int SIDE = 320;
    std::mt19937 gen(11);
    const auto canvasPixels = Noise(gen, SIDE, SIDE);
    const auto noisePicture = GridOf(Noise(gen, SIDE, SIDE), SIDE, SIDE);
    const auto shapesPicture = GridOf(Shapes(gen, SIDE), SIDE, SIDE);
    const auto original = GridOf(Noise(gen, SIDE, SIDE), SIDE, SIDE);
    Engine::Texture2D maskTex(SIDE, SIDE);
    maskTex.SetPixels32(Noise(gen, SIDE, SIDE));
    const auto mask = LMask::Create(&maskTex);
    struct Case {
        const char* name;
        Mode mode;
        PaintOnMode on = PaintOnMode::Transparent;
        bool shapes = false;
        bool masked = false;
    };
    const Case cases[] = {
        {"colour", Mode::PaintColor},
        {"colour, mask", Mode::PaintColor, PaintOnMode::Transparent, false, true},
        {"brush", Mode::PaintBrush},
        {"erase to clear", Mode::Erase},
        {"erase to original", Mode::Erase, PaintOnMode::ExistingTexture},
        {"picture", Mode::PaintTexture},
        {"picture of shapes", Mode::PaintTexture, PaintOnMode::Transparent, true},
        {"picture of shapes, mask", Mode::PaintTexture, PaintOnMode::Transparent, true, true},
    };
    const bool lanesBefore = BrushStamp::IntegerLanesEnabled();
    for (const int size : {48, 150})
        for (const float strength : {1.0f, 0.8f})
            for (const Case& c : cases) {
                BrushStamp stamps[3];
                const auto brush = Disc(size);
                for (BrushStamp& s : stamps) {
                    auto tex = std::make_shared<Engine::Texture2D>(SIDE, SIDE);
                    tex->SetPixels32(canvasPixels);
                    s.SetStampCanvas(LTexture::Create(tex));
                    s.SetStampBrush(brush);
                    s.SetStampMode(c.mode);
                    s.SetStampPaintOnMode(c.on);
                    s.SetStampStrength(strength);
                    s.SetStampColor({250, 20, 120, 255});
                    s.SetStampClearColor({255, 255, 255, 0});
                    s.SetStampPaintFromTexture(c.shapes ? shapesPicture : noisePicture);
                    s.SetStampOriginalTexture(original);
                    if (c.masked) s.SetStampMask(mask);
                }
                // A wandering stroke spaced as the paint component spaces it,
                // reaching past the edges.
                std::mt19937 path(static_cast<uint32_t>(size));
                std::uniform_real_distribution<float> turn(-0.7f, 0.7f);
                const float spacing = 20.0f * static_cast<float>(size) / 192.0f;
                Engine::Vector2 at{SIDE / 2.0f, SIDE / 2.0f};
                float heading = 0.4f;
                for (int k = 0; k < 60; ++k) {
                    heading += turn(path);
                    at.x = std::clamp(at.x + std::cos(heading) * spacing, -20.0f, SIDE + 20.0f);
                    at.y = std::clamp(at.y + std::sin(heading) * spacing, -20.0f, SIDE + 20.0f);
                    BrushStamp::SetIntegerLanesEnabled(true);
                    const bool a = stamps[0].Paint(at);
                    BrushStamp::SetIntegerLanesEnabled(false);
                    const bool b = stamps[1].Paint(at);
                    BrushStamp::SetVectorKernelsEnabled(false);
                    const bool d = stamps[2].Paint(at);
                    BrushStamp::SetVectorKernelsEnabled(true);
                    BrushStamp::SetIntegerLanesEnabled(lanesBefore);
                    ASSERT_TRUE(a == b && b == d) << c.name;
                }
                const auto lanes = stamps[0].StampCanvas()->GetColorsCopy();
                EXPECT_EQ(lanes, stamps[1].StampCanvas()->GetColorsCopy())
                    << c.name << " brush " << size << " s " << strength << ": lanes and float lanes differ";
                EXPECT_EQ(lanes, stamps[2].StampCanvas()->GetColorsCopy())
                    << c.name << " brush " << size << " s " << strength << ": lanes and one-texel kernel differ";
                EXPECT_EQ(lanes, stamps[0].StampCanvas()->MyTexture()->GetPixels32()) << c.name;
                EXPECT_NE(lanes, canvasPixels) << c.name;
            }
}
