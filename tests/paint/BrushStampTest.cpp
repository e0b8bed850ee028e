/*
 * Tests the brush stamp texel by texel: blending in each mode, clipping at the edges, coverage,
 * masks and the refusal of unsuitable data. A stamp gets a canvas, a brush and a mode through
 * setters, and Paint then works on the block of canvas under the brush. Expected colours are
 * worked out by hand, and one table also runs through a literal reference version, with the vector
 * kernels on and off. That switch is shared by all stamps, so tests that turn it off turn it on
 * again. Cover mode needs CreateCoverModeData after the canvas is set, because it takes a snapshot
 * of it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "StampReference.h"
#include "engine/util/Log.h"

using Engine::Color32;
using Engine::Texture2D;
using Engine::Vector2;
using LumoPaint::BrushStamp;
using LumoPaint::LMask;
using LumoPaint::LTexture;
using LumoPaintTest::StampUnderTest;
using Mode = BrushStamp::Mode;
using PaintOnMode = BrushStamp::PaintOnMode;

namespace {

// Makes a grid without a texture, enough for brushes and pictures. The cast comes before the
// multiplication so that the size is computed in size_t and not in int.
std::shared_ptr<LTexture> Filled(int w, int h, Color32 c) {
    auto l = LTexture::CreateArrayOnly(w, h);
    l->SetPixels(std::vector<Color32>(static_cast<size_t>(w) * h, c));
    return l;
}

// A canvas needs a real texture behind its grid, because painting must reach both.
std::shared_ptr<LTexture> BoundCanvas(int w, int h, Color32 c) {
    auto tex = std::make_shared<Texture2D>(w, h);
    tex->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
    // Applied here so that the fill leaves no pending region; the dirty rectangle checked later
    // then comes from the stamp alone.
    tex->Apply();
    return LTexture::Create(tex);
}

std::shared_ptr<LMask> MaskOf(int w, int h, uint8_t value) {
    Texture2D tex(w, h);
    // The value goes into alpha, the channel that the mask tests vary; the other channels stay 0.
    tex.SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, Color32{0, 0, 0, value}));
    return LMask::Create(&tex);
}

// The same one-texel set-up run through both the library's stamp and the literal one.
struct OneTexelCase {
    // A row gives what most modes need. The fields with defaults at the end are set only by the
    // rows that test those options.
    const char* name;
    Mode mode;
    Color32 canvas, brush, other;  // other: the picture, the paint colour or the original
    float strength;
    Color32 expected;
    bool useFromColorForLerp = true;
    bool dontPaintOnZeroAlpha = false;
    PaintOnMode paintOnMode = PaintOnMode::Transparent;
    Color32 clearColor{255, 255, 255, 0};
};

void SetUpOneTexel(StampUnderTest& stamp, const OneTexelCase& c) {
    // A fresh canvas on each call, so that the two stamps under comparison cannot paint on each
    // other's pixels.
    stamp.SetStampCanvas(BoundCanvas(1, 1, c.canvas));
    stamp.SetStampBrush(Filled(1, 1, c.brush));
    stamp.SetStampMode(c.mode);
    stamp.SetStampStrength(c.strength);
    stamp.SetStampUseFromColorForLerp(c.useFromColorForLerp);
    stamp.SetStampDontPaintOnZeroAlpha(c.dontPaintOnZeroAlpha);
    stamp.SetStampPaintOnMode(c.paintOnMode);
    stamp.SetStampClearColor(c.clearColor);
    stamp.SetStampColor(c.other);
    // The same colour fills the roles of paint colour, picture and original. The mode decides
    // which of them is read, so rows of any mode can share this set-up.
    stamp.SetStampPaintFromTexture(Filled(1, 1, c.other));
    stamp.SetStampOriginalTexture(Filled(1, 1, c.other));
}

}  // namespace

TEST(BrushStamp, OneTexelPerMode) {
    // The blend factor is strength times brush alpha, and each result is cut down to a whole
    // number. In "brush blends by its alpha" it is 77/255, about 0.302, so red goes from 200 to
    // 148.7 and is stored as 148. "texture weighs by picture alpha" multiplies 0.8 by 200/255
    // twice, about 0.492, and takes red from 90 to 50. Without the picture's weight the factor is
    // about 0.627 and red ends at 39.
    const OneTexelCase cases[] = {
        {"color whole at t=1", Mode::PaintColor, {10, 20, 30, 200}, {0, 0, 0, 255}, {200, 100, 50, 255}, 1, {200, 100, 50, 255}},
        // Truncation, not rounding: 150.5 -> 150, 127.5 -> 127.
        {"color halfway truncates", Mode::PaintColor, {100, 200, 0, 255}, {0, 0, 0, 255}, {201, 101, 255, 0}, 0.5f, {150, 150, 127, 127}},
        {"color onto alpha 0 takes rgb at once", Mode::PaintColor, {10, 20, 30, 0}, {0, 0, 0, 255}, {200, 100, 50, 255}, 0.5f, {200, 100, 50, 127}},
        {"color skips alpha 0 when asked", Mode::PaintColor, {10, 20, 30, 0}, {0, 0, 0, 255}, {200, 100, 50, 255}, 1, {10, 20, 30, 0}, true, true},
        {"brush alpha 0 never paints", Mode::PaintColor, {10, 20, 30, 40}, {9, 9, 9, 0}, {200, 100, 50, 255}, 1, {10, 20, 30, 40}},
        {"negative strength changes nothing", Mode::PaintColor, {10, 20, 30, 40}, {0, 0, 0, 255}, {200, 100, 50, 255}, -0.5f, {10, 20, 30, 40}},
        {"brush copies itself at t=1", Mode::PaintBrush, {200, 100, 50, 255}, {30, 60, 90, 255}, {}, 1, {30, 60, 90, 255}},
        {"brush blends by its alpha", Mode::PaintBrush, {200, 100, 50, 255}, {30, 60, 90, 77}, {}, 1, {148, 87, 62, 201}},
        {"texture needs the picture opaque for a copy", Mode::PaintTexture, {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 128}, 1, {128, 128, 128, 191}},
        {"texture copies an opaque picture", Mode::PaintTexture, {0, 0, 0, 255}, {0, 0, 0, 255}, {1, 2, 3, 255}, 1, {1, 2, 3, 255}},
        {"texture weighs by picture alpha", Mode::PaintTexture, {90, 40, 220, 180}, {0, 0, 0, 200}, {10, 250, 60, 200}, 0.8f, {50, 143, 141, 189}},
        {"texture without picture weight", Mode::PaintTexture, {90, 40, 220, 180}, {0, 0, 0, 200}, {10, 250, 60, 200}, 0.8f, {39, 171, 119, 192}, false},
        {"texture with t=1 copies the picture alpha", Mode::PaintTexture, {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 128}, 1, {255, 255, 255, 128}, false},
        {"erase to the clear colour", Mode::Erase, {10, 20, 30, 255}, {0, 0, 0, 255}, {}, 1, {255, 255, 255, 0}},
        {"erase halfway", Mode::Erase, {10, 20, 30, 255}, {0, 0, 0, 255}, {}, 0.5f, {132, 137, 142, 127}},
        // Plain blend: no rgb override on a transparent canvas.
        {"erase blends rgb of alpha 0", Mode::Erase, {10, 20, 30, 0}, {0, 0, 0, 255}, {}, 0.5f, {105, 110, 115, 50}, true, false, PaintOnMode::Transparent, {200, 200, 200, 100}},
        {"erase back to the original", Mode::Erase, {10, 20, 30, 40}, {0, 0, 0, 255}, {250, 200, 150, 255}, 0.3f, {82, 74, 66, 104}, true, false, PaintOnMode::ExistingTexture},
        {"erase with an unknown paint-on mode", Mode::Erase, {10, 20, 30, 40}, {0, 0, 0, 255}, {250, 200, 150, 255}, 1, {10, 20, 30, 40}, true, false, static_cast<PaintOnMode>(5)},
        {"unknown mode", static_cast<Mode>(7), {10, 20, 30, 40}, {0, 0, 0, 255}, {250, 200, 150, 255}, 1, {10, 20, 30, 40}},
    };
    // The vector and the plain kernels must agree to the last bit, so the whole table runs once
    // with each.
    for (bool vector : {true, false}) {
        BrushStamp::SetVectorKernelsEnabled(vector);
        for (const auto& c : cases) {
            StampUnderTest fast, literal;
            SetUpOneTexel(fast, c);
            SetUpOneTexel(literal, c);
            EXPECT_TRUE(fast.Paint({0.5f, 0.5f})) << c.name;
            EXPECT_TRUE(literal.PaintLiteral({0.5f, 0.5f})) << c.name;
            EXPECT_EQ(fast.StampCanvas()->GetPixel(0, 0), c.expected) << c.name;
            // The texture behind the canvas is checked as well as the grid, since a stamp has to
            // write to both.
            EXPECT_EQ(fast.StampCanvas()->MyTexture()->GetPixel32(0, 0), c.expected) << c.name;
            EXPECT_EQ(literal.StampCanvas()->GetPixel(0, 0), c.expected) << c.name << " (literal)";
            // The flag says that a texel was worked on, not that its colour differs. It is set for
            // a negative strength or an unknown mode too, but not for brush alpha 0 or a skipped
            // transparent canvas.
            EXPECT_EQ(fast.DidLastPaintChangedPixelsColor(), c.brush.a != 0 && !c.dontPaintOnZeroAlpha) << c.name;
        }
    }
    BrushStamp::SetVectorKernelsEnabled(true);
}

TEST(BrushStamp, LerpsTruncateAndKeepTheirChannels) {
    Color32 c{100, 200, 0, 77};
    // Target and start colour are the same object, as in painting in place, so no channel may be
    // read after it has been overwritten. Alpha stays at 77 although the other colour has 0.
    BrushStamp::LerpColorNoAlpha(c, c, {201, 101, 255, 0}, 0.5f);
    EXPECT_EQ(c, (Color32{150, 150, 127, 77}));
    c = {1, 2, 3, 0};
    // A start alpha of 0 means that there is no colour to blend with: rgb is taken whole, and only
    // alpha is blended, 0 + 100 * 0.25 = 25.
    BrushStamp::LerpColorOverrideZeroAlpha(c, c, {201, 101, 255, 100}, 0.25f);
    EXPECT_EQ(c, (Color32{201, 101, 255, 25}));
    // 255 * 0.999 is 254.7, and truncation makes it 254. A factor just short of 1 therefore does
    // not reach the full colour.
    BrushStamp::LerpColor(c, {0, 0, 0, 0}, {255, 255, 255, 255}, 0.999f);
    EXPECT_EQ(c, (Color32{254, 254, 254, 254}));
}

// On a 100 x 100 canvas with a 20 x 20 brush whose red channel names its column.
TEST(BrushStamp, ClipsAtTheCanvasEdges) {
    // The block starts at x0 = x - 10, cut toward zero. Starts from -20 to 100 are accepted even
    // when nothing of the brush is on the canvas; beyond those limits Paint returns false.
    struct Case {
        float x;
        bool accepted;
        int firstColumn, columns;  // painted canvas columns
    };
    const Case cases[] = {
        {110, true, 0, 0},    // x0 = 100 = W: an empty block
        {111, false, 0, 0},   // x0 = 101
        {-10, true, 0, 0},    // x0 = -20 = -bw: empty
        {-10.5f, true, 0, 0}, // truncates toward zero to -20 as well
        {-11, false, 0, 0},   // -21
        {5, true, 0, 15},     // x0 = -5: the left 5 brush columns are cut
        {50, true, 40, 20},
        {95, true, 85, 15},   // x0 = 85 > W - bw: cut on the right
    };
    for (const auto& c : cases) {
        StampUnderTest stamp;
        // Red holds the brush column and green the brush row, so a painted texel tells which brush
        // texel it came from. Blue is 0 in the brush and 255 on the canvas, which marks what has
        // been painted.
        auto brush = LTexture::CreateArrayOnly(20, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) brush->SetPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255});
        stamp.SetStampCanvas(BoundCanvas(100, 100, {255, 255, 255, 255}));
        stamp.SetStampBrush(brush);
        stamp.SetStampMode(Mode::PaintBrush);
        const auto tex = stamp.StampCanvas()->MyTexture();
        EXPECT_EQ(stamp.Paint({c.x, 50}), c.accepted) << c.x;
        EXPECT_EQ(stamp.DidLastPaintChangedPixelsColor(), c.columns > 0) << c.x;
        int painted = 0, first = -1;
        for (int x = 0; x < 100; ++x) {
            // One row is enough to count columns. With y = 50 the block covers rows 40 to 59, and
            // row 45 lies inside it.
            const Color32 p = stamp.StampCanvas()->GetPixel(x, 45);
            if (p.b == 255) continue;
            if (first < 0) first = x;
            ++painted;
            // Canvas column x holds brush column x - x0 (+ the cut-off columns).
            const int brushColumn = c.x < 10 ? x + (10 - static_cast<int>(c.x)) : x - (static_cast<int>(c.x) - 10);
            EXPECT_EQ(p.r, brushColumn) << c.x;
            EXPECT_EQ(p.g, 5) << c.x;  // canvas row 45 = brush row 5 (y0 = 40)
            // The grid and the texture must hold the same colour after clipping too.
            EXPECT_EQ(tex->GetPixel32(x, 45), p);
        }
        EXPECT_EQ(painted, c.columns) << c.x;
        if (c.columns > 0) {
            EXPECT_EQ(first, c.firstColumn) << c.x;
            // Rows 40..59 only.
            EXPECT_EQ(stamp.StampCanvas()->GetPixel(c.firstColumn, 39).b, 255);
            EXPECT_EQ(stamp.StampCanvas()->GetPixel(c.firstColumn, 60).b, 255);
            // Row 59 is the last one painted, while rows 39 and 60 above keep the canvas colour.
            EXPECT_NE(stamp.StampCanvas()->GetPixel(c.firstColumn, 59).b, 255);
        }
    }
}

// Coverage adds up per texel, 127 for each stamp at half strength since 127.5 is truncated. Until
// it is full, each stamp blends onto the current canvas. When 254 + 127 is capped at 255, the
// texel is computed afresh from the snapshot, so the rounding losses of the earlier steps
// disappear.
TEST(BrushStamp, CoverageGoesUpThenFinalises) {
    for (bool vector : {true, false}) {
        BrushStamp::SetVectorKernelsEnabled(vector);
        // The second picture is half transparent, which halves the blend: red first reaches 50 and
        // not 100, and ends at 100 and not 200.
        for (const Color32 picture : {Color32{200, 100, 0, 255}, Color32{200, 100, 0, 128}}) {
            StampUnderTest stamp;
            stamp.SetStampCanvas(BoundCanvas(1, 1, {0, 0, 255, 255}));
            stamp.SetStampBrush(Filled(1, 1, {0, 0, 0, 255}));
            stamp.SetStampMode(Mode::PaintCover);
            stamp.SetStampPaintFromTexture(Filled(1, 1, picture));
            stamp.SetStampStrength(0.5f);
            // Called after the canvas is set, because the snapshot is a copy of the canvas as it
            // is now.
            stamp.CreateCoverModeData();
            const bool opaque = picture.a == 255;
            // With a picture alpha of 128 below the canvas's 255, the canvas alpha stays.
            const Color32 steps[] = {opaque ? Color32{100, 50, 127, 255} : Color32{50, 25, 191, 255},
                                     opaque ? Color32{150, 75, 63, 255} : Color32{87, 43, 143, 255},
                                     // Completed over the snapshot (0, 0, 255, 255), strength not applied.
                                     opaque ? Color32{200, 100, 0, 255} : Color32{100, 50, 127, 255}};
            const uint8_t coverage[] = {127, 254, 255};
            for (int k = 0; k < 3; ++k) {
                // The flag stays set from one stamp to the next, so it is reset to learn what this
                // stamp did.
                stamp.ResetDidLastPaintChangedPixelsColor();
                ASSERT_TRUE(stamp.Paint({0, 0}));
                EXPECT_TRUE(stamp.DidLastPaintChangedPixelsColor());
                EXPECT_EQ(stamp.CoverageAt(0, 0), coverage[k]) << k;
                EXPECT_EQ(stamp.StampCanvas()->GetPixel(0, 0), steps[k]) << k;
            }
            stamp.ResetDidLastPaintChangedPixelsColor();
            // The stamp is still accepted at full coverage, but it finds nothing left to do: the
            // flag stays off and the colour is final.
            EXPECT_TRUE(stamp.Paint({0, 0}));
            EXPECT_FALSE(stamp.DidLastPaintChangedPixelsColor());
            EXPECT_EQ(stamp.StampCanvas()->GetPixel(0, 0), steps[2]);
        }
    }
    BrushStamp::SetVectorKernelsEnabled(true);
}

// Coverage is held in a byte, so going below 0 would wrap round to a high value and make the texel
// look painted. It must stop at 0 instead.
TEST(BrushStamp, NegativeStrengthNeverWrapsCoverage) {
    StampUnderTest stamp;
    // Two texels under a brush of one: the second is never stamped and must keep its coverage of
    // 0.
    stamp.SetStampCanvas(BoundCanvas(2, 1, {0, 0, 0, 255}));
    stamp.SetStampBrush(Filled(1, 1, {0, 0, 0, 255}));
    stamp.SetStampMode(Mode::PaintCover);
    stamp.SetStampPaintFromTexture(Filled(2, 1, {255, 255, 255, 255}));
    stamp.CreateCoverModeData();
    stamp.SetStampStrength(0.5f);
    ASSERT_TRUE(stamp.Paint({0, 0}));
    EXPECT_EQ(stamp.CoverageAt(0, 0), 127);
    const Color32 painted = stamp.StampCanvas()->GetPixel(0, 0);
    stamp.SetStampStrength(-0.2f);  // 127 - 51 = 76
    ASSERT_TRUE(stamp.Paint({0, 0}));
    EXPECT_EQ(stamp.CoverageAt(0, 0), 76);
    stamp.SetStampStrength(-1);  // 76 - 255 stops at 0
    ASSERT_TRUE(stamp.Paint({0, 0}));
    EXPECT_EQ(stamp.CoverageAt(0, 0), 0);
    // Even an infinite negative strength must end at 0; it must not become an undefined conversion
    // to a byte.
    stamp.SetStampStrength(-std::numeric_limits<float>::infinity());
    ASSERT_TRUE(stamp.Paint({0, 0}));
    EXPECT_EQ(stamp.CoverageAt(0, 0), 0);
    // Negative strength lowers the coverage but does not take back the colour that was painted.
    EXPECT_EQ(stamp.StampCanvas()->GetPixel(0, 0), painted);
    EXPECT_EQ(stamp.CoverageAt(1, 0), 0);
}

// The mask value is an upper limit for the resulting alpha. It applies even where the canvas was
// already above it, so 200 comes down to 100. Erasing takes the clear colour's alpha, here 255,
// without that limit.
TEST(BrushStamp, MaskCapsAlphaExceptWhenErasing) {
    const Mode modes[] = {Mode::PaintTexture, Mode::PaintColor, Mode::PaintCover, Mode::PaintBrush, Mode::Erase};
    for (Mode mode : modes) {
        StampUnderTest stamp;
        stamp.SetStampCanvas(BoundCanvas(2, 1, {10, 10, 10, 200}));
        stamp.SetStampBrush(Filled(2, 1, {255, 255, 255, 255}));
        stamp.SetStampMode(mode);
        // The sources of all the modes are opaque, so without the mask the result could not come
        // out as 100.
        stamp.SetStampColor({255, 0, 0, 255});
        stamp.SetStampClearColor({0, 0, 255, 255});
        stamp.SetStampPaintFromTexture(Filled(2, 1, {0, 255, 0, 255}));
        auto maskTex = std::make_shared<Texture2D>(2, 1);
        maskTex->SetPixel32(0, 0, {0, 0, 0, 100});
        maskTex->SetPixel32(1, 0, {0, 0, 0, 0});
        stamp.SetStampMask(LMask::Create(maskTex.get()));
        // Needed by PaintCover alone; it is made for each mode so that the loop body can stay the
        // same.
        stamp.CreateCoverModeData();
        // The brush is two wide, so x = 1 puts the block at 1 - 1 = 0 and covers both texels.
        ASSERT_TRUE(stamp.Paint({1, 0}));
        const Color32 under = stamp.StampCanvas()->GetPixel(0, 0);
        if (mode == Mode::Erase) EXPECT_EQ(under.a, 255);
        else EXPECT_EQ(under.a, 100) << static_cast<int>(mode);
        // A mask value of 0 keeps the texel out altogether.
        EXPECT_EQ(stamp.StampCanvas()->GetPixel(1, 0), (Color32{10, 10, 10, 200}));
    }
}

// Each row spoils one thing in a stamp that has just worked. A refusal must return false, log
// exactly one line and leave the pixels, the changed flag and the pending region as they were.
TEST(BrushStamp, RefusesMissingOrMismatchedData) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*spoil)(StampUnderTest&);
        const char* message;
    };
    const Case cases[] = {
        {"no canvas", [](StampUnderTest& s) { s.SetStampCanvas(nullptr); }, "Paint: canvas texture is null!"},
        {"cleared canvas", [](StampUnderTest& s) { s.StampCanvas()->Clear(); }, "Paint: canvas texture is null!"},
        {"no brush", [](StampUnderTest& s) { s.SetStampBrush(nullptr); }, "Paint: brush is null!"},
        {"no picture", [](StampUnderTest& s) { s.SetStampPaintFromTexture(nullptr); }, "Paint: _paintFromTexture is null!"},
        {"small picture", [](StampUnderTest& s) { s.SetStampPaintFromTexture(Filled(7, 8, {})); },
         "Paint: _paintFromTexture size [7, 8] differs from the canvas size [8, 8]!"},
        {"large picture", [](StampUnderTest& s) { s.SetStampPaintFromTexture(Filled(9, 8, {})); },
         "Paint: _paintFromTexture size [9, 8] differs from the canvas size [8, 8]!"},
        {"small mask", [](StampUnderTest& s) { s.SetStampMask(MaskOf(8, 4, 255)); },
         "Paint: mask size [8, 4] differs from the canvas size [8, 8]!"},
        {"no cover data", [](StampUnderTest& s) { s.SetStampMode(Mode::PaintCover); },
         "Paint: cover mode data is missing!"},
        {"no original", [](StampUnderTest& s) {
             // The common set-up never gives an original texture, so choosing erase with
             // ExistingTexture is all it takes to miss it.
             s.SetStampMode(Mode::Erase);
             s.SetStampPaintOnMode(PaintOnMode::ExistingTexture);
         }, "Paint: _originalTextureToPaintOn is null!"},
        {"strength not a number", [](StampUnderTest& s) { s.SetStampStrength(std::numeric_limits<float>::quiet_NaN()); },
         "Paint: brush strength is not a number!"},
        // The brush grew but the scratch arrays were not dropped: the block read fails.
        {"stale scratch arrays", [](StampUnderTest& s) { s.SetStampBrush(Filled(5, 5, {0, 0, 0, 255})); },
         "GetPixels: arrayToFill is too small! arrayToFill.Length [16] and [25] is requied"},
    };
    for (const auto& c : cases) {
        StampUnderTest stamp;
        stamp.SetStampCanvas(BoundCanvas(8, 8, {1, 2, 3, 4}));
        stamp.SetStampBrush(Filled(4, 4, {0, 0, 0, 255}));
        stamp.SetStampMode(Mode::PaintTexture);
        stamp.SetStampPaintFromTexture(Filled(8, 8, {200, 200, 200, 255}));
        ASSERT_TRUE(stamp.Paint({1, 1}));  // scratch arrays now exist at 4 x 4
        // Held separately because a row may take the canvas away from the stamp, and its pixels
        // are still to be compared.
        const auto canvas = stamp.StampCanvas();
        const auto before = canvas->GetColorsCopy();
        const auto tex = canvas->MyTexture();
        // Empties the region left pending by the good stamp, so that whatever is pending later
        // must come from the refused one.
        tex->Apply();
        c.spoil(stamp);
        // Opened after the spoiling, so only what Paint itself logs is compared.
        Engine::ScopedLogCapture log;
        stamp.ResetDidLastPaintChangedPixelsColor();
        EXPECT_FALSE(stamp.Paint({4, 4})) << c.name;
        EXPECT_EQ(log->Texts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_FALSE(stamp.DidLastPaintChangedPixelsColor()) << c.name;
        // The cleared canvas has no pixels left to compare.
        if (canvas->HasGrid()) {
            EXPECT_EQ(canvas->GetColorsCopy(), before) << c.name;
        }
        if (tex) {
            EXPECT_TRUE(tex->PendingDirty().Empty()) << c.name;
        }
    }
}

// The scratch arrays take their size from the first stamp and do not follow a new brush. Whoever
// changes the brush size has to call ClearColorArrays, or the next Paint is refused.
TEST(BrushStamp, StaleScratchArraysWorkAgainOnceDropped) {
    StampUnderTest stamp;
    stamp.SetStampCanvas(BoundCanvas(8, 8, {0, 0, 0, 255}));
    stamp.SetStampBrush(Filled(2, 2, {9, 9, 9, 255}));
    stamp.SetStampMode(Mode::PaintBrush);
    ASSERT_TRUE(stamp.Paint({4, 4}));
    stamp.SetStampBrush(Filled(3, 3, {7, 7, 7, 255}));
    {
        Engine::ScopedLogCapture log;
        EXPECT_FALSE(stamp.Paint({4, 4}));
    }
    stamp.ClearColorArrays();
    ASSERT_TRUE(stamp.Paint({4, 4}));
    // Half of a brush of 3 is 1 in whole numbers, so the block runs from 3 to 5; these two texels
    // are its opposite corners.
    EXPECT_EQ(stamp.StampCanvas()->GetPixel(5, 5), (Color32{7, 7, 7, 255}));
    EXPECT_EQ(stamp.StampCanvas()->GetPixel(3, 3), (Color32{7, 7, 7, 255}));
    // The arrays were made again for 3 x 3 texels, where the old brush needed 4 entries.
    EXPECT_EQ(stamp._currentColors.size(), 9u);
}

TEST(BrushStamp, WritesTheBlockBackStagedNotUploaded) {
    StampUnderTest stamp;
    stamp.SetStampCanvas(BoundCanvas(16, 16, {0, 0, 0, 0}));
    stamp.SetStampBrush(Filled(4, 4, {0, 0, 0, 0}));  // fully transparent: nothing changes
    stamp.SetStampMode(Mode::PaintColor);
    const auto tex = stamp.StampCanvas()->MyTexture();
    const uint64_t uploads = tex->UploadCount();
    // Half the brush is taken off first and the result is then truncated: 8.9 - 2 gives 6 and 3.2
    // - 2 gives 1, the corner expected below.
    EXPECT_TRUE(stamp.Paint({8.9f, 3.2f}));
    EXPECT_FALSE(stamp.DidLastPaintChangedPixelsColor());
    // The whole block is marked even though no texel changed, so a pending region is no sign that
    // something was painted.
    EXPECT_EQ(tex->PendingDirty(), (Engine::RectInt{6, 1, 4, 4}));
    // Paint only stages the pixels. The upload is left to a later Apply, which lets several stamps
    // share one.
    EXPECT_EQ(tex->UploadCount(), uploads);
}

TEST(BrushStamp, CoverModeDataFollowsTheCanvas) {
    StampUnderTest stamp;
    stamp.SetStampCanvas(BoundCanvas(3, 2, {5, 6, 7, 8}));
    EXPECT_FALSE(stamp.HasCoverModeData());
    stamp.CreateCoverModeData();
    ASSERT_TRUE(stamp.HasCoverModeData());
    // One entry per canvas texel, 3 * 2 = 6, starting at no coverage.
    EXPECT_EQ(stamp.Coverage(), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(stamp._previousTexture->GetColorsCopy(), stamp.StampCanvas()->GetColorsCopy());
    // The snapshot is a grid alone; it is read during blending and not displayed, so it has no
    // texture.
    EXPECT_EQ(stamp._previousTexture->MyTexture(), nullptr);
    // A second handle keeps the snapshot alive, so it can be shown that clearing also releases its
    // pixels and does not merely drop the stamp's pointer.
    auto snapshot = stamp._previousTexture;
    stamp.ClearCoverModeData();
    EXPECT_FALSE(stamp.HasCoverModeData());
    EXPECT_FALSE(snapshot->HasGrid());
}
