// The library's stamp against the literal one, byte for byte, on random
// canvases, brushes, masks, strengths, modes and positions at and past every edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "StampReference.h"
#include "engine/util/Log.h"

using Engine::Color32;
using Engine::Texture2D;
using LumoPaint::BrushStamp;
using LumoPaint::LMask;
using LumoPaint::LTexture;
using LumoPaintTest::StampUnderTest;
using Mode = BrushStamp::Mode;
using PaintOnMode = BrushStamp::PaintOnMode;

namespace {

// All randomness of a run comes from this one seeded engine, so the order and number of draws
// decide what each trial looks like. Adding, removing or reordering a draw shifts everything after
// it, and a seed quoted in an old failure then no longer leads to the same case.
class Rng {
public:
    explicit Rng(uint32_t seed) : _gen(seed) {}
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_gen); }
    float Float(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(_gen); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(_gen); }
    // Bytes that hit the interesting values often.
    uint8_t Byte() {
        // 0 and 255 stand twice, so each is picked by 2 of 8 indices: about 0.4 * 0.25 = 10% of
        // bytes, plus their share of the uniform draws.
        static const uint8_t special[] = {0, 0, 1, 127, 128, 254, 255, 255};
        return Chance(0.4) ? special[Int(0, 7)] : static_cast<uint8_t>(Int(0, 255));
    }
    // A braced list is evaluated left to right, which fixes the order of the four draws; function
    // arguments in parentheses would leave it to the compiler.
    Color32 Colour() { return {Byte(), Byte(), Byte(), Byte()}; }

private:
    std::mt19937 _gen;
};

std::vector<Color32> RandomPixels(Rng& rng, int w, int h) {
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    for (auto& p : px) p = rng.Colour();
    return px;
}

// A disc with a soft rim, holes and stray texels, so rows have transparent ends.
std::vector<Color32> RandomBrush(Rng& rng, int w, int h) {
    // Starts from full noise and then reshapes only alpha, so transparent texels still carry
    // random colours that would show up if they were painted.
    std::vector<Color32> px = RandomPixels(rng, w, h);
    // Texel centres are whole numbers: a width of 5 gives cx = 2. The radius follows the longer
    // side, so on an oblong brush the short sides cut the disc off.
    const float cx = (w - 1) / 2.0f, cy = (h - 1) / 2.0f, r = std::max(w, h) / 2.0f;
    const bool disc = rng.Chance(0.7);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            auto& p = px[static_cast<size_t>(y) * w + x];
            const float d = std::hypot(x - cx, y - cy);
            // With r = 10, texels farther out than 9 become transparent, except about 3% that fall
            // through to the next branch and get a random alpha as strays. From 6 to 9 alpha is
            // random, and inside 6 the noise alpha stays.
            if (disc && d > r * 0.9f && !rng.Chance(0.03)) p.a = 0;
            else if (disc && d > r * 0.6f) p.a = static_cast<uint8_t>(rng.Int(0, 255));
            if (rng.Chance(0.05)) p.a = 0;
        }
    }
    // Runs last so that it also fills the holes: about one brush in ten has no transparent texel
    // at all.
    if (rng.Chance(0.1)) for (auto& p : px) p.a = 255;
    return px;
}

std::shared_ptr<LTexture> GridOf(const std::vector<Color32>& px, int w, int h) {
    auto l = LTexture::CreateArrayOnly(w, h);
    l->SetPixels(px);
    return l;
}

// Seven of the ten draws are fixed edge cases, and the remaining three give an ordinary strength
// between 0 and 1.
float RandomStrength(Rng& rng) {
    switch (rng.Int(0, 9)) {
        case 0: return 1.0f;
        case 1: return 0.5f;
        case 2: return 1e-40f;  // t underflows to 0 for small alphas
        case 3: return -rng.Float(0, 1);
        case 4: return 0.0f;
        case 5: return 1.5f;  // above the ceiling
        // In float arithmetic this times a zero alpha is NaN, while times a positive alpha it
        // stays minus infinity.
        case 6: return -std::numeric_limits<float>::infinity();
        default: return rng.Float(0, 1);
    }
}

// Positions that land on the rejection bounds, the clipping bounds and past them.
float RandomCoordinate(Rng& rng, int canvas, int brush) {
    // The edges are positions of the brush's low side, and adding half turns them into centres.
    // With canvas 20 and brush 5, canvas - brush = 15 becomes 17, a brush over texels 15 to 19,
    // flush with the far edge.
    const int half = brush / 2;
    const int edges[] = {-brush, -brush - 1, -brush + 1, 0, -1, 1, canvas - brush, canvas - brush + 1,
                         canvas - brush - 1, canvas, canvas + 1, canvas - 1};
    float base = rng.Chance(0.5) ? static_cast<float>(edges[rng.Int(0, 11)] + half)
                                 : rng.Float(-brush - 3.0f, canvas + brush + 3.0f);
    // A fraction on either side of a whole number tells truncation from floor: -1 + 0.5 = -0.5
    // truncates to 0 but floors to -1.
    if (rng.Chance(0.5)) base += rng.Chance(0.5) ? rng.Float(0, 0.99f) : -rng.Float(0, 0.99f);
    return base;
}

// Two stamps kept in lockstep: each setting goes to both, then fast is painted with Paint and
// literal with PaintLiteral.
struct Pair {
    StampUnderTest fast, literal;
};

// Draws each input once, before the loop, so both stamps get the same values. They share brush,
// picture, original and mask, but each gets its own canvas texture, because painting into a shared
// one would mix the two results.
void Configure(Pair& pair, Rng& rng) {
    const int W = rng.Int(1, 40), H = rng.Int(1, 40);
    // In about 15% of cases, chosen separately per axis, the brush is at least as large as the
    // canvas, so it can overhang both sides at once.
    const int bw = rng.Chance(0.15) ? rng.Int(W, W + 12) : rng.Int(1, 30);
    const int bh = rng.Chance(0.15) ? rng.Int(H, H + 12) : rng.Int(1, 30);
    const auto canvasPixels = RandomPixels(rng, W, H);
    const auto brush = GridOf(RandomBrush(rng, bw, bh), bw, bh);
    const auto picture = GridOf(RandomPixels(rng, W, H), W, H);
    const auto original = GridOf(RandomPixels(rng, W, H), W, H);
    std::shared_ptr<LMask> mask;
    if (rng.Chance(0.4)) {
        Texture2D maskTex(W, H);
        maskTex.SetPixels32(RandomPixels(rng, W, H));
        mask = LMask::Create(&maskTex);
    }
    // Now and then a value outside the usual range is cast to the enum, 6 here and 3 below, and
    // the two stamps must agree on those as well.
    const int modeValue = rng.Chance(0.05) ? 6 : rng.Int(0, 4);
    const int paintOn = rng.Chance(0.05) ? 3 : rng.Int(0, 1);
    const float strength = RandomStrength(rng);
    const bool fromLerp = rng.Chance(0.6), dontZero = rng.Chance(0.3);
    const Color32 colour = rng.Colour(), clear = rng.Colour();
    for (StampUnderTest* s : {&pair.fast, &pair.literal}) {
        auto tex = std::make_shared<Texture2D>(W, H);
        tex->SetPixels32(canvasPixels);
        tex->Apply();
        s->SetStampCanvas(LTexture::Create(tex));
        s->SetStampBrush(brush);
        s->SetStampMode(static_cast<Mode>(modeValue));
        s->SetStampPaintOnMode(static_cast<PaintOnMode>(paintOn));
        s->SetStampStrength(strength);
        s->SetStampUseFromColorForLerp(fromLerp);
        s->SetStampDontPaintOnZeroAlpha(dontZero);
        s->SetStampColor(colour);
        s->SetStampClearColor(clear);
        s->SetStampPaintFromTexture(picture);
        s->SetStampOriginalTexture(original);
        s->SetStampMask(mask);
        s->CreateCoverModeData();
    }
}

// A failed ASSERT leaves only this helper, and the caller goes on with the next stamp. Read the
// first failure, since later ones may merely carry the same difference forward.
void ExpectSame(const Pair& pair, const std::string& where) {
    const auto& a = *pair.fast.StampCanvas();
    const auto& b = *pair.literal.StampCanvas();
    ASSERT_EQ(a.GetColorsCopy(), b.GetColorsCopy()) << where;
    ASSERT_EQ(a.MyTexture()->GetPixels32(), b.MyTexture()->GetPixels32()) << where;
    // Together with the two comparisons above, this ties grid and texture to each other for both
    // stamps.
    ASSERT_EQ(a.MyTexture()->GetPixels32(), a.GetColorsCopy()) << where;
    ASSERT_EQ(a.MyTexture()->PendingDirty(), b.MyTexture()->PendingDirty()) << where;
    ASSERT_EQ(pair.fast.Coverage(), pair.literal.Coverage()) << where;
    ASSERT_EQ(pair.fast.DidLastPaintChangedPixelsColor(), pair.literal.DidLastPaintChangedPixelsColor()) << where;
}

// One generator runs through all trials, so a failing trial can be reproduced only by starting
// from trial 0 with the same seed.
void RunTrials(uint32_t seed, int trials) {
    Rng rng(seed);
    for (int trial = 0; trial < trials; ++trial) {
        Pair pair;
        Configure(pair, rng);
        const int W = pair.fast.StampCanvas()->Width(), H = pair.fast.StampCanvas()->Height();
        const auto size = pair.fast.BrushSize();
        const int stamps = rng.Int(1, 6);
        for (int k = 0; k < stamps; ++k) {
            const Engine::Vector2 uv{RandomCoordinate(rng, W, size.x), RandomCoordinate(rng, H, size.y)};
            // Changing strength between stamps on the same canvas would expose anything still
            // computed from the previous strength.
            if (rng.Chance(0.2)) {
                const float s = RandomStrength(rng);
                pair.fast.SetStampStrength(s);
                pair.literal.SetStampStrength(s);
            }
            // Cleared before each stamp so that the flag compared afterwards cannot be one left
            // over from an earlier stamp.
            pair.fast.ResetDidLastPaintChangedPixelsColor();
            pair.literal.ResetDidLastPaintChangedPixelsColor();
            const bool a = pair.fast.Paint(uv);
            const bool b = pair.literal.PaintLiteral(uv);
            // std::to_string prints six decimals, so a strength of 1e-40 appears as 0.000000; use
            // seed, trial and stamp to get the exact values back.
            const std::string where = "seed " + std::to_string(seed) + " trial " + std::to_string(trial) +
                                      " stamp " + std::to_string(k) + " mode " +
                                      std::to_string(static_cast<int>(pair.fast.StampMode())) + " uv (" +
                                      std::to_string(uv.x) + ", " + std::to_string(uv.y) + ") canvas " +
                                      std::to_string(W) + "x" + std::to_string(H) + " brush " +
                                      std::to_string(size.x) + "x" + std::to_string(size.y) + " s " +
                                      std::to_string(pair.fast.StampStrength());
            ASSERT_EQ(a, b) << where;
            ExpectSame(pair, where);
        }
    }
}

}  // namespace

TEST(StampRandom, VectorKernelsMatchTheLiteralStamp) {
    BrushStamp::SetVectorKernelsEnabled(true);
    const bool lanes = BrushStamp::IntegerLanesEnabled();
    // The switches are static and outlive the test. The first pass covers the float lanes alone,
    // the second uses another seed and so other cases. An ASSERT failing inside RunTrials returns
    // only from there, so the restoring line at the end still runs.
    BrushStamp::SetIntegerLanesEnabled(false);
    RunTrials(1234u, 1500);
    // And with the integer lanes, where the factors have them.
    BrushStamp::SetIntegerLanesEnabled(true);
    RunTrials(4321u, 1500);
    BrushStamp::SetIntegerLanesEnabled(lanes);
}

TEST(StampRandom, OneTexelKernelMatchesTheLiteralStamp) {
    BrushStamp::SetVectorKernelsEnabled(false);
    RunTrials(98765u, 800);
    // The two tests below set neither switch and run with whatever state is left, so without this
    // line they would use the one-texel kernel when run after this test.
    BrushStamp::SetVectorKernelsEnabled(true);
}

// Stroke-sized canvases and brushes, where whole runs of eight texels dominate.
TEST(StampRandom, LargeBrushesMatchTheLiteralStamp) {
    Rng rng(4242u);
    for (int trial = 0; trial < 12; ++trial) {
        Pair pair;
        const int W = rng.Int(150, 260), H = rng.Int(150, 260), bw = rng.Int(60, 192), bh = rng.Int(60, 192);
        const auto canvasPixels = RandomPixels(rng, W, H);
        const auto brush = GridOf(RandomBrush(rng, bw, bh), bw, bh);
        const auto picture = GridOf(RandomPixels(rng, W, H), W, H);
        Texture2D maskTex(W, H);
        maskTex.SetPixels32(RandomPixels(rng, W, H));
        const auto mask = LMask::Create(&maskTex);
        const bool useMask = rng.Chance(0.5);
        // Twelve trials cycle through mode values 0 to 4. Full strength falls on trials 0, 3, 6
        // and 9, that is on modes 0, 3, 1 and 4; the other trials use 0.37.
        const Mode mode = static_cast<Mode>(trial % 5);
        for (StampUnderTest* s : {&pair.fast, &pair.literal}) {
            auto tex = std::make_shared<Texture2D>(W, H);
            tex->SetPixels32(canvasPixels);
            s->SetStampCanvas(LTexture::Create(tex));
            s->SetStampBrush(brush);
            s->SetStampMode(mode);
            s->SetStampPaintFromTexture(picture);
            s->SetStampStrength(trial % 3 == 0 ? 1.0f : 0.37f);
            s->SetStampColor({250, 10, 120, 200});
            if (useMask) s->SetStampMask(mask);
            s->CreateCoverModeData();
        }
        for (int k = 0; k < 5; ++k) {
            // Centres reach half a brush past each edge: with bw = 100 and W = 200 they run from
            // -50 to 250, where the brush barely touches the canvas.
            const Engine::Vector2 uv{rng.Float(-bw * 0.5f, W + bw * 0.5f), rng.Float(-bh * 0.5f, H + bh * 0.5f)};
            ASSERT_EQ(pair.fast.Paint(uv), pair.literal.PaintLiteral(uv));
            ExpectSame(pair, "large trial " + std::to_string(trial) + " stamp " + std::to_string(k));
        }
    }
}

// Long strokes of overlapping stamps: cover mode finalises whole groups of
// texels and later stamps meet them, other modes paint over their own paint.
TEST(StampRandom, OverlappingStrokesMatchTheLiteralStamp) {
    Rng rng(777u);
    for (int trial = 0; trial < 10; ++trial) {
        Pair pair;
        const int W = rng.Int(96, 160), H = rng.Int(96, 160), size = rng.Int(24, 72);
        const auto canvasPixels = RandomPixels(rng, W, H);
        const auto brush = GridOf(RandomBrush(rng, size, size), size, size);
        const auto picture = GridOf(RandomPixels(rng, W, H), W, H);
        // Trials 0 to 4 are cover mode, alternating strength 0.5 with a random one; trials 5 to 9
        // take mode values 0 to 4 once each.
        const Mode mode = trial < 5 ? Mode::PaintCover : static_cast<Mode>(trial % 5);
        const float strength = trial % 2 == 0 ? 0.5f : rng.Float(0.05f, 1.0f);
        for (StampUnderTest* s : {&pair.fast, &pair.literal}) {
            auto tex = std::make_shared<Texture2D>(W, H);
            tex->SetPixels32(canvasPixels);
            s->SetStampCanvas(LTexture::Create(tex));
            s->SetStampBrush(brush);
            s->SetStampMode(mode);
            s->SetStampPaintFromTexture(picture);
            s->SetStampStrength(strength);
            s->SetStampColor({40, 200, 90, 230});
            s->CreateCoverModeData();
        }
        Engine::Vector2 at{rng.Float(0, W), rng.Float(0, H)};
        for (int k = 0; k < 60; ++k) {
            // A step is at most 6 texels per axis and the brush at least 24 wide, so successive
            // stamps share at least about 18 texels per axis.
            at.x = std::clamp(at.x + rng.Float(-6, 6), -size * 0.5f, W + size * 0.5f);
            at.y = std::clamp(at.y + rng.Float(-6, 6), -size * 0.5f, H + size * 0.5f);
            pair.fast.ResetDidLastPaintChangedPixelsColor();
            pair.literal.ResetDidLastPaintChangedPixelsColor();
            ASSERT_EQ(pair.fast.Paint(at), pair.literal.PaintLiteral(at));
            ExpectSame(pair, "stroke trial " + std::to_string(trial) + " stamp " + std::to_string(k));
        }
        if (mode == Mode::PaintCover) {
            const auto& coverage = pair.fast.Coverage();
            // Guards against an empty success: two stamps that never brought a texel to 255 would
            // also compare equal, without finished texels ever being met again.
            EXPECT_GT(std::count(coverage.begin(), coverage.end(), uint8_t{255}), 64) << "trial " << trial;
        }
    }
}
