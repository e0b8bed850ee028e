// The specialised span kernels against the plain per-pixel kernel, over a
// mix of materials, filters, wrap modes, tints and awkward placements.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RasterItem.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Texture2D.h"

using namespace Engine;

namespace {

// A small repeatable random source: the same seed gives the same textures and items on every run,
// so a failure can be reproduced. Callers take the upper bits, as the low bits of such a generator
// repeat quickly.
struct Lcg {
    uint32_t state;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    // Both ends are included, and hi must not be below lo. The shift leaves 24 bits, so the cast
    // cannot go negative: Range(1, 65) is 1 plus a remainder of 0 to 64.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() >> 8) % (hi - lo + 1); }
    // 24 random bits divided by 2^24 give a value from 0 up to but not including 1, which a float
    // holds exactly.
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
};

// Noisy texture with a transparent border and a half-transparent band, so
// the skip paths and the blending both get exercised.
std::shared_ptr<Texture2D> Noise(int w, int h, uint32_t seed, TextureFormat format = TextureFormat::RGBA32,
                                 bool border = true) {
    auto t = std::make_shared<Texture2D>(w, h, format);
    Lcg r{seed};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t a = 255;
            // The border is the first and last column and row 0. A 1x1 texture is all border and
            // so fully transparent.
            if (border && (x == 0 || y == 0 || x == w - 1)) a = 0;
            else if (y % 3 == 1) a = static_cast<uint8_t>(r.Next() >> 24);
            // The values in braces are evaluated from left to right, so the channels draw from r
            // in a fixed order.
            t->SetPixel32(x, y, {uint8_t(r.Next() >> 24), uint8_t(r.Next() >> 24), uint8_t(r.Next() >> 24), a});
        }
    t->Apply();
    return t;
}

// A quad centred at (cx, cy), turned and scaled, with uv spanning [u0, u1].
DrawItem Quad(float cx, float cy, float hw, float hh, float angle, float u0 = 0, float u1 = 1) {
    DrawItem it;
    it.count = 4;
    const float c = std::cos(angle), s = std::sin(angle);
    const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        float lx = corner[i][0] * hw, ly = corner[i][1] * hh;
        DrawVertex& v = it.verts[i];
        // Turns the corner by the angle, then moves it to the centre. With angle 0, cx 4 and hw 4
        // the quad runs from x = 0 to x = 8.
        v.x = cx + lx * c - ly * s;
        v.y = cy + lx * s + ly * c;
        v.u = corner[i][0] < 0 ? u0 : u1;
        // v runs against y: the corners at smaller y get u1. The same range [u0, u1] serves both
        // axes.
        v.v = corner[i][1] < 0 ? u1 : u0;
        // The second coordinates always span 0 to 1, so a mask or morph target is stretched once
        // over the quad even when the first texture repeats.
        v.u2 = corner[i][0] < 0 ? 0.0f : 1.0f;
        v.v2 = corner[i][1] < 0 ? 1.0f : 0.0f;
    }
    return it;
}

class RasterKernelTest : public ::testing::Test {
protected:
    static constexpr int W = 131, H = 97;  // odd sizes: spans end mid-group

    // Same background noise in both targets, so blending over it shows.
    static RenderTarget Background() {
        RenderTarget t(W, H);
        Lcg r{7};
        // Random colour with alpha forced to 255. The fixed seed makes every call return the same
        // picture.
        for (int i = 0; i < W * H; ++i) t.data()[i] = (r.Next() & 0x00FFFFFFu) | 0xFF000000u;
        return t;
    }

    void TearDown() override {
        RasterDetail::SetAvx2Kernels(true);
        RasterDetail::SetGatheredTaps(false);
        RasterDetail::SetSpanSetup(RasterDetail::SpanSetup::ItemBands);
        RasterDetail::SetPartialTails(true);
    }

    // Draws items with the reference kernel and with the span kernels (both
    // widths where the CPU has AVX2, the eight-pixel ones with pair loads and
    // with gathered taps), and returns the largest per-channel difference.
    static int MaxDifference(const std::vector<DrawItem>& items, int threads, std::string* where = nullptr) {
        RenderTarget ref = Background();
        Rasterizer a(1);
        a.SetReferenceKernel(true);
        a.DrawBatch(ref, items);
        int worst = 0;
        // Modes: four-pixel, eight-pixel, eight-pixel with gathered taps, and
        // eight-pixel with the other span set-ups (row by row, a block ahead
        // from the edge table) and the last pixels blended one by one.
        for (int mode = 0; mode < 5; ++mode) {
            const bool wide = mode > 0;
            if (wide && !RasterDetail::Avx2Kernels()) continue;
            RasterDetail::SetAvx2Kernels(wide);
            RasterDetail::SetGatheredTaps(mode == 2);
            RasterDetail::SetSpanSetup(mode == 3   ? RasterDetail::SpanSetup::RowByRow
                                       : mode == 4 ? RasterDetail::SpanSetup::BlockAhead
                                                   : RasterDetail::SpanSetup::ItemBands);
            RasterDetail::SetPartialTails(mode < 3);
            RenderTarget fast = Background();
            Rasterizer rz(threads);
            rz.SetMinParallelWork(0);  // small targets too go through the workers
            rz.DrawBatch(fast, items);
            int d = Compare(ref, fast, where);
            if (d > worst && where) *where += " mode " + std::to_string(mode);
            worst = std::max(worst, d);
        }
        RasterDetail::SetAvx2Kernels(true);
        RasterDetail::SetGatheredTaps(false);
        RasterDetail::SetSpanSetup(RasterDetail::SpanSetup::ItemBands);
        RasterDetail::SetPartialTails(true);
        return worst;
    }

    static int Compare(const RenderTarget& ref, const RenderTarget& fast, std::string* where) {
        int worst = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                Color32 p = ref.GetPixel(x, y), q = fast.GetPixel(x, y);
                // The 8-bit channels are promoted to int before subtracting, so the difference can
                // be negative and does not wrap.
                int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
                // Strictly greater, so the reported place is the first pixel, row by row, that
                // shows the largest difference.
                if (d > worst) {
                    worst = d;
                    if (where) *where = std::to_string(x) + "," + std::to_string(y);
                }
            }
        return worst;
    }
};

TEST_F(RasterKernelTest, SpanKernelsMatchThePerPixelKernel) {
    auto big = Noise(64, 48, 1), odd = Noise(7, 5, 2), one = Noise(1, 1, 3), glyphs = Noise(19, 23, 4, TextureFormat::Alpha8);
    auto mask = Noise(33, 17, 5), to = Noise(40, 40, 6);
    // The order matters below: the first four serve as the main texture and the last two as the
    // second one.
    std::vector<std::shared_ptr<Texture2D>> textures = {big, odd, one, glyphs, mask, to};
    // Opaque and translucent, white and coloured, so that tinting and blending are met both alone
    // and together.
    const Color tints[] = {Color::white(), {1, 0.5f, 0.25f, 1}, {1, 1, 1, 0.6f}, {0.3f, 0.9f, 0.7f, 0.35f}};

    // The flags choose filter and wrap mode, whether a second texture is set and whether the first
    // one is left null.
    struct Case {
        const char* name;
        BlendShader shader;
        bool bilinear, repeat, second, firstMissing;
    };
    const Case cases[] = {
        {"default bilinear clamp", BlendShader::Default, true, false, false, false},
        {"default bilinear repeat", BlendShader::Default, true, true, false, false},
        {"default point clamp", BlendShader::Default, false, false, false, false},
        {"default point repeat", BlendShader::Default, false, true, false, false},
        {"solid", BlendShader::Default, true, false, false, true},
        {"reveal bilinear", BlendShader::Reveal, true, false, true, false},
        {"reveal point repeat", BlendShader::Reveal, false, true, true, false},
        {"reveal white through mask", BlendShader::Reveal, true, false, true, true},
        {"reveal without mask", BlendShader::Reveal, true, false, false, false},
        {"morph bilinear", BlendShader::Morph, true, false, true, false},
        {"morph point repeat", BlendShader::Morph, false, true, true, false},
        {"morph from nothing", BlendShader::Morph, true, false, true, true},
        {"morph to nothing", BlendShader::Morph, true, false, false, false},
    };

    // One generator runs through all the cases, so each gets items of its own. A case added in the
    // middle changes the items of those after it.
    Lcg r{42};
    for (const Case& c : cases) {
        for (auto& t : textures) {
            // The textures are shared by all the cases, so filter and wrap must be set anew for
            // each.
            t->filterMode = c.bilinear ? FilterMode::Bilinear : FilterMode::Point;
            t->wrapMode = c.repeat ? TextureWrapMode::Repeat : TextureWrapMode::Clamp;
        }
        std::vector<DrawItem> items;
        for (int i = 0; i < 40; ++i) {
            // Anywhere from fully inside to mostly off each edge; some tiny, some huge.
            float cx = r.Range(-30, W + 30), cy = r.Range(-30, H + 30);
            // Half sizes start at 0.4, small enough to slip between pixel centres. Every fifth
            // item may reach a half width of about 70, wider than half the target.
            float hw = 0.4f + r.Unit() * (i % 5 == 0 ? 70 : 25), hh = 0.4f + r.Unit() * 25;
            // When repeating, u0 lies in [-2.3, -1.3) and u1 in [1.5, 4.5), so the quad crosses
            // several tile borders, some of them below zero.
            float u0 = c.repeat ? -2.3f + r.Unit() : 0.0f, u1 = c.repeat ? 1.5f + r.Unit() * 3 : 1.0f;
            DrawItem it = Quad(cx, cy, hw, hh, r.Unit() * 6.3f, u0, u1);
            it.shader = c.shader;
            it.texture = c.firstMissing ? nullptr : textures[i % 4].get();
            it.texture2 = c.second ? textures[4 + i % 2].get() : nullptr;
            it.tint = tints[i % 4];
            it.param = r.Unit();
            // Random values hardly ever hit the exact ends, so every ninth item gets one: 1 for i
            // = 0, 18 and 36, 0 for 9 and 27.
            if (i % 9 == 0) it.param = (i % 2) ? 0.0f : 1.0f;
            it.bilinear = c.bilinear && i % 7 != 3;  // the item can ask for point sampling
            if (i % 6 == 0) {
                it.clip[0] = r.Range(0, W / 2);
                it.clip[1] = r.Range(0, H / 2);
                // At least one pixel wide, and never past the target: at most 65 + 65 = 130 of 131
                // columns, and 48 + 48 = 96 of 97 rows.
                it.clip[2] = it.clip[0] + r.Range(1, W / 2);
                it.clip[3] = it.clip[1] + r.Range(1, H / 2);
            }
            items.push_back(it);
        }
        for (int threads : {1, 3}) {
            std::string where;
            // Exact equality is required, not closeness.
            EXPECT_EQ(MaxDifference(items, threads, &where), 0) << c.name << " threads " << threads << " at " << where;
        }
    }
}

TEST_F(RasterKernelTest, ExtremeCoordinatesStayInsideTheTexture) {
    // uv far outside the texture (clamped or wrapped) and steep magnification:
    // every tap, including those past the end of a span, must land on a texel.
    auto tex = Noise(5, 3, 9);
    std::vector<DrawItem> items;
    for (bool repeat : {false, true}) {
        // The items point at this one texture, so the mode is set before each draw and not stored
        // with the items.
        tex->wrapMode = repeat ? TextureWrapMode::Repeat : TextureWrapMode::Clamp;
        items.clear();
        // u covers 800 units over 160 pixels, 5 a pixel; on a texture 5 texels wide that is 25
        // texels a step.
        items.push_back(Quad(W / 2.0f, H / 2.0f, 80, 60, 0.3f, -400.0f, 400.0f));
        // The opposite extreme: 0.02 of 5 texels, a tenth of one, stretched over 18 pixels.
        items.push_back(Quad(10, 10, 9, 3, 1.0f, 0.49f, 0.51f));
        // Reaches from 126.5 to 131.5 across and 92.5 to 97.5 down, half a pixel past the right
        // and bottom edges.
        items.push_back(Quad(W - 2.0f, H - 2.0f, 2.5f, 2.5f, 0.0f, -1.0f, 2.0f));
        for (auto& it : items) it.texture = tex.get();
        EXPECT_EQ(MaxDifference(items, 1), 0) << "repeat " << repeat;
    }
}

TEST_F(RasterKernelTest, RepeatedTexturesWrapLikeThePerPixelKernel) {
    // Widths 1 and 2 and odd ones; texel coordinates inside one texel, a few
    // tiles either side, far below zero, past the fixed-point range (the
    // coordinate overflows within the span) and many tiles a pixel; steps that
    // cross the right edge inside a group of pixels, magnified and minified.
    const int sizes[][2] = {{1, 1}, {1, 5}, {2, 1}, {2, 3}, {3, 2}, {5, 3}, {7, 9}, {33, 17}};
    // First and last texel across the quad. The pair of negative numbers near 30,000 runs
    // downwards, so stepping to the left is covered as well.
    const float ranges[][2] = {{0.2f, 0.9f},        {-3.6f, 9.3f},        {-700.3f, -650.9f},
                               {29950.0f, 36000.0f}, {-29950.0f, -36000.0f}, {-5000.0f, 5000.0f}};
    // No transparent border here: a texture one texel wide would be nothing but border, and a
    // wrong wrap would leave no trace.
    auto mask = Noise(6, 5, 31, TextureFormat::RGBA32, false);
    Lcg r{123};
    for (const auto& size : sizes)
        for (bool bilinear : {true, false}) {
            auto tex = Noise(size[0], size[1], 17 + size[0] * 8 + size[1], TextureFormat::RGBA32, false);
            for (Texture2D* t : {tex.get(), mask.get()}) {
                t->wrapMode = TextureWrapMode::Repeat;
                t->filterMode = bilinear ? FilterMode::Bilinear : FilterMode::Point;
            }
            std::vector<DrawItem> items;
            int i = 0;
            for (const auto& range : ranges)
                for (float angle : {0.0f, 0.7f, 3.1f}) {
                    // uv from texel coordinates: texel = u * w - 0.5
                    const float u0 = (range[0] + 0.5f) / size[0], u1 = (range[1] + 0.5f) / size[0];
                    // For a width of 5 the first range gives u0 = 0.7 / 5 = 0.14, and 0.14 * 5 -
                    // 0.5 is 0.2 again. The same pair is used for v, where the texels it reaches
                    // depend on the height.
                    DrawItem it = Quad(r.Range(10, W - 10), r.Range(10, H - 10), 12 + r.Unit() * 50,
                                       6 + r.Unit() * 30, angle, u0, u1);
                    it.texture = tex.get();
                    // Of every five items three are plain, one is Reveal and one Morph, so the
                    // second texture goes through the wrapping too.
                    it.shader = i % 5 == 3 ? BlendShader::Reveal : (i % 5 == 4 ? BlendShader::Morph : BlendShader::Default);
                    if (it.shader != BlendShader::Default) it.texture2 = mask.get();
                    it.tint = i % 2 ? Color::white() : Color{0.9f, 0.5f, 0.7f, 0.8f};
                    it.param = 0.4f;
                    items.push_back(it);
                    ++i;
                }
            std::string where;
            EXPECT_EQ(MaxDifference(items, 1, &where), 0)
                << size[0] << "x" << size[1] << " bilinear " << bilinear << " at " << where;
        }
}

TEST_F(RasterKernelTest, PolygonsCoverTheSameRowsAndColumns) {
    // Triangles to octagons, vertices on pixel centres and edges, flat and
    // zero-area polygons: the edge table must cover exactly what the vertex walk does.
    auto tex = Noise(16, 16, 11);
    std::vector<DrawItem> items;
    // Adds a polygon given in target pixels. Its u and v run from 0 to 1 over the whole target,
    // not over the polygon.
    auto add = [&](std::vector<std::pair<float, float>> pts, bool textured) {
        DrawItem it;
        it.count = static_cast<uint8_t>(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            it.verts[i] = {pts[i].first, pts[i].second, pts[i].first / W, 1 - pts[i].second / H, 0, 0};
        }
        it.texture = textured ? tex.get() : nullptr;
        // Translucent, so a pixel drawn twice shows as clearly as one left out.
        it.tint = {0.8f, 0.6f, 1.0f, 0.7f};
        items.push_back(it);
    };
    add({{10.5f, 10.5f}, {40.5f, 10.5f}, {25.5f, 30.5f}}, true);   // centres exactly on the vertices
    add({{5, 40}, {50, 40}, {50, 60}, {5, 60}}, false);             // edges on pixel boundaries
    add({{60.5f, 40.5f}, {90.5f, 40.5f}, {90.5f, 60.5f}, {60.5f, 60.5f}}, true);  // edges through pixel centres
    add({{60, 5}, {70, 5}, {70, 5}, {75, 20}, {60, 25}}, true);     // a repeated vertex
    add({{80, 10}, {90, 20}, {100, 30}}, true);                     // collinear: no area
    add({{10, 70}, {30, 70}, {50, 70}}, false);                     // flat
    Lcg r{5};
    // Regular polygons of 3 to 8 corners at random places, some partly off the target; those with
    // an even count are textured.
    for (int n = 3; n <= 8; ++n) {
        std::vector<std::pair<float, float>> pts;
        float cx = r.Range(0, W), cy = r.Range(0, H), rad = 3 + r.Unit() * 40, phase = r.Unit();
        for (int i = 0; i < n; ++i) {
            float a = phase + 6.2831853f * i / n;
            pts.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
        }
        add(pts, n % 2 == 0);
    }
    // Four threads split the rows differently from one, and neither may change the coverage.
    for (int threads : {1, 4}) EXPECT_EQ(MaxDifference(items, threads), 0) << threads;
}

TEST_F(RasterKernelTest, EdgeTableAndBandsGiveTheVertexWalksSpansBitForBit) {
    // Rows between, through and just either side of the vertices, of convex
    // polygons small and huge, and of shapes the bands must leave to the edge
    // table (a dent: four edges cross some rows).
    Lcg r{77};
    int banded = 0, dented = 0;
    for (int k = 0; k < 320; ++k) {
        DrawItem it;
        it.count = static_cast<uint8_t>(3 + k % 6);
        float cx = r.Range(-50, 200), cy = r.Range(3100, 3300), rad = 0.3f + r.Unit() * (k % 3 ? 30 : 3000);
        for (int i = 0; i < it.count; ++i) {
            float a = r.Unit() * 0.3f + 6.2831853f * i / it.count;
            float rr = k >= 300 && i % 2 ? rad * 0.3f : rad;  // the last ones: stars, not convex
            it.verts[i] = {cx + rr * std::cos(a), cy + rr * std::sin(a), 0, 0, 0, 0};
            if (k % 5 == 0) it.verts[i].y = std::round(it.verts[i].y * 2) / 2;  // rows through vertices
        }
        RasterDetail::PreparedItem p;
        RasterDetail::PrepareItem(it, 4096, 4096, p);
        if (!p.valid) continue;  // wholly above the target: never rasterized
        banded += p.bands > 0;
        dented += k >= 300 && p.bands == 0;
        std::vector<float> ycs;
        for (float yc = cy - rad - 2; yc < cy + rad + 2; yc += (rad > 100 ? 7.0f : 0.25f)) ycs.push_back(yc);
        for (int i = 0; i < it.count; ++i)
            for (float yc : {std::nextafter(it.verts[i].y, -1e9f), it.verts[i].y, std::nextafter(it.verts[i].y, 1e9f)})
                ycs.push_back(yc);
        for (float yc : ycs) {
            float al, ar, bl, br, cl, cr;
            bool a = RasterDetail::RowSpanScalar(it, yc, al, ar), b = RasterDetail::RowSpan(p, yc, bl, br);
            ASSERT_EQ(a, b) << k << " at " << yc;
            if (a) {
                ASSERT_EQ(al, bl) << k << " at " << yc;
                ASSERT_EQ(ar, br) << k << " at " << yc;
            }
            if (p.bands == 0) continue;
            bool c = RasterDetail::RowSpanBands(p, yc, cl, cr);
            ASSERT_EQ(a, c) << k << " at " << yc;
            if (a) {
                ASSERT_EQ(al, cl) << k << " at " << yc;
                ASSERT_EQ(ar, cr) << k << " at " << yc;
            }
        }
    }
    EXPECT_GT(banded, 250);
    EXPECT_GT(dented, 2);
}

TEST_F(RasterKernelTest, OpaqueTexelsReplaceAndTransparentOnesLeaveTheTarget) {
    auto tex = std::make_shared<Texture2D>(2, 1);
    tex->SetPixel32(0, 0, {10, 200, 30, 255});
    tex->SetPixel32(1, 0, {0, 0, 0, 0});
    tex->filterMode = FilterMode::Point;
    tex->Apply();
    RenderTarget target(8, 2);
    // Covers the 8 x 2 target exactly, so each of the two texels fills four columns.
    DrawItem it = Quad(4, 1, 4, 1, 0);
    it.texture = tex.get();
    Rasterizer(1).DrawBatch(target, {it});
    for (int x = 0; x < 8; ++x) {
        Color32 p = target.GetPixel(x, 0);
        // With point sampling column 3 reads u = 3.5 / 8 = 0.4375, the left texel, and column 4
        // reads 0.5625, the right one.
        if (x < 4)
            EXPECT_EQ(p, (Color32{10, 200, 30, 255})) << x;
        else
            EXPECT_EQ(p, (Color32{0, 0, 0, 255})) << x;  // cleared target shows through
    }
}

TEST_F(RasterKernelTest, ARegionLimitsTheBatchToItsTilesWithTheSamePixels) {
    // Items cut by the region's tiles start mid-span: their texel steps must
    // land where drawing the whole span puts them, for every kernel.
    auto tex = Noise(37, 29, 21), mask = Noise(16, 16, 22);
    tex->wrapMode = TextureWrapMode::Repeat;
    Lcg r{99};
    std::vector<DrawItem> items;
    for (int i = 0; i < 30; ++i) {
        // u from -1.2 to 2.1 crosses tile borders, so a span cut by a tile has to take up the
        // wrapping at the right place.
        DrawItem it = Quad(r.Range(-10, W + 10), r.Range(-10, H + 10), 3 + r.Unit() * 40, 3 + r.Unit() * 30,
                           r.Unit() * 6.3f, -1.2f, 2.1f);
        it.texture = i % 5 == 4 ? nullptr : tex.get();
        it.shader = i % 3 == 1 ? BlendShader::Reveal : (i % 3 == 2 ? BlendShader::Morph : BlendShader::Default);
        if (it.shader != BlendShader::Default) it.texture2 = mask.get();
        it.tint = i % 2 ? Color::white() : Color{0.9f, 0.5f, 0.7f, 0.8f};
        it.param = r.Unit();
        it.bilinear = i % 4 != 3;
        items.push_back(it);
    }
    DrawRegion region;
    region.Reset(W, H);
    region.Add(3, 5, 50, 21);
    // A single pixel, the smallest area that can be asked for.
    region.Add(61, 40, 62, 41);
    region.Add(90, 0, W, H);
    region.Add(20, 70, 75, 90);
    region.Finish();
    // If the region had grown to the whole target there would be no outside left to check.
    ASSERT_FALSE(region.Full());
    for (bool reference : {false, true})
        for (bool wide : {false, true})
            for (int threads : {1, 3}) {
                if (wide && !RasterDetail::Avx2Kernels()) continue;
                RasterDetail::SetAvx2Kernels(wide);
                RenderTarget whole = Background(), part = Background();
                RenderTarget before = Background();
                Rasterizer rz(threads);
                rz.SetMinParallelWork(0);
                rz.SetReferenceKernel(reference);
                // The whole drawing uses the same kernel and thread count as the part, so the
                // region is the only difference between them.
                rz.DrawBatch(whole, items);
                rz.DrawBatch(part, items, &region);
                int inside = 0, wrong = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        // Asks the region itself, not the rectangles added above, because whole
                        // tiles are drawn and these reach beyond the rectangles.
                        const bool in = region.Touches(x, y, x + 1, y + 1);
                        inside += in;
                        const uint32_t want = in ? whole.Row(y)[x] : before.Row(y)[x];  // outside: untouched
                        wrong += part.Row(y)[x] != want;
                    }
                EXPECT_EQ(wrong, 0) << "reference " << reference << " wide " << wide << " threads " << threads;
                // Keeps the test from passing on a region that covers next to nothing: more than
                // 3,176 of the 12,707 pixels must lie inside.
                EXPECT_GT(inside, W * H / 4);
            }
    RasterDetail::SetAvx2Kernels(true);
}

}  // namespace
