// The sprite morpher: outlines walked out of real pictures, the fan mesh, the
// sequence timeline, its refusals, and the cross-fade as the renderer draws it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/util/Log.h"
#include "paint/SpriteMorpher.h"
#include "support/RenderFixtures.h"

using Engine::Color32;
using Engine::Vector2;
using SpriteMorph::SpriteMorpher;

namespace {

constexpr Color32 CLEAR{0, 0, 0, 0};

// 100x100 texels (1x1 world unit): an opaque disc of radius 40 texels.
std::shared_ptr<Engine::Sprite> Disc(Color32 left, Color32 right) {
    // At 100 texels to a world unit, the disc's radius of 40 texels is 0.4 units, the figure the
    // outline tests expect.
    auto t = std::make_shared<Engine::Texture2D>(100, 100);
    std::vector<Color32> px(100 * 100, CLEAR);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Distances are taken from texel centres, so the disc is symmetric about the corner
            // (50, 50). dx is never zero: column 49 gives -0.5 and column 50 gives 0.5, so the two
            // colours share the disc evenly.
            float dx = x + 0.5f - 50, dy = y + 0.5f - 50;
            if (dx * dx + dy * dy <= 40.0f * 40.0f) px[y * 100 + x] = dx < 0 ? left : right;
        }
    t->SetPixels32(px);
    t->Apply();
    return Engine::Sprite::Create(t);
}

// 100x100 texels: an opaque square of 60 texels, white in the band |y| < 20, blue elsewhere.
std::shared_ptr<Engine::Sprite> BandedSquare() {
    auto t = std::make_shared<Engine::Texture2D>(100, 100);
    std::vector<Color32> px(100 * 100, CLEAR);
    for (int y = 20; y < 80; ++y)
        for (int x = 20; x < 80; ++x)
            px[y * 100 + x] = std::fabs(y + 0.5f - 50) < 20 ? Color32{255, 255, 255, 255} : Color32{0, 0, 255, 255};
    t->SetPixels32(px);
    t->Apply();
    return Engine::Sprite::Create(t);
}

class SpriteMorpherTest : public RenderTest::Fixture {
protected:
    void SetUp() override {
        // Set before the base SetUp runs. CrossFadePixels relies on 200 pixels when it turns world
        // points into screen pixels.
        screenW = screenH = 200;
        RenderTest::Fixture::SetUp();
        // Capturing starts after the base SetUp and ends before the base TearDown, so Errors()
        // holds nothing logged by the base set-up.
        capture = std::make_unique<Engine::ScopedLogCapture>();
    }
    void TearDown() override {
        capture.reset();
        RenderTest::Fixture::TearDown();
    }
    // The order matters: the targets are built from the parameters, and Init reports an error when
    // it finds no targets. The vertex count is that of the ring; the mesh has one more, for the
    // centre. The game object owns the returned component.
    SpriteMorpher* MakeMorpher(std::vector<std::shared_ptr<Engine::Sprite>> sprites, int vertices = 50) {
        auto* m = Engine::GameObject::Create("Morph")->AddComponent<SpriteMorpher>();
        m->SetParams(vertices, 0.05f, 0.01f, 1000);
        m->CreateTargetsFromSprites(std::move(sprites));
        m->Init();
        return m;
    }
    std::vector<std::string> Errors() const { return capture->Sink().Texts(Engine::LogLevel::Error); }

    std::unique_ptr<Engine::ScopedLogCapture> capture;
};

TEST_F(SpriteMorpherTest, DiscOutlineRadiiLieWithinOneStep) {
    auto* m = MakeMorpher({Disc({255, 0, 0, 255}, {255, 0, 0, 255})});
    const auto& v = m->Targets()[0].Vertices();
    ASSERT_EQ(v.size(), 51u);
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[0].y, 0);
    for (size_t i = 1; i < v.size(); ++i) {
        float r = std::sqrt(v[i].x * v[i].x + v[i].y * v[i].y);
        // The walk moves outwards in steps of 0.01, so a radius may miss the true edge by up to
        // one step; 1e-4 is left for float rounding.
        EXPECT_NEAR(r, 0.4f, 0.01f + 1e-4f) << "vertex " << i;
    }
    // The texture's centre is uv (0.5, 0.5).
    EXPECT_FLOAT_EQ(m->Targets()[0].UV()[0].x, 0.5f);
    EXPECT_FLOAT_EQ(m->Targets()[0].UV()[0].y, 0.5f);
}

TEST_F(SpriteMorpherTest, RadiusAtTheTextureEdgeAndForTransparentPivots) {
    // Opaque to the border: the first step outside, less its overshoot, is the edge.
    auto full = Engine::Sprite::Create(RenderTest::SolidTexture(100, 100, {9, 9, 9, 255}));
    SpriteMorph::SpriteMorpherTarget edge;
    // A step of 0.03 does not divide 0.5 evenly: 16 steps reach 0.48 and 17 reach 0.51. Only
    // taking the overshoot of 0.01 back off gives 0.5 within the tolerance.
    edge.Init(full, 4, 0.05f, 0.03f, 1000, {});
    EXPECT_NEAR(edge.GetRadiusForDirection({1, 0}), 0.5f, 1e-5f);
    // A transparent centre ends every walk at once.
    SpriteMorph::SpriteMorpherTarget hole;
    hole.Init(Engine::Sprite::Create(RenderTest::SolidTexture(10, 10, CLEAR)), 4, 0.05f, 0.01f, 1000, {});
    for (size_t i = 1; i < hole.Vertices().size(); ++i) EXPECT_FLOAT_EQ(hole.Vertices()[i].x, 0);
    // No steps allowed: radius 1.
    SpriteMorph::SpriteMorpherTarget none;
    none.Init(full, 4, 0.05f, 0.01f, 0, {});
    EXPECT_FLOAT_EQ(none.Vertices()[1].x, 1.0f);
}

TEST_F(SpriteMorpherTest, FanTrianglesCloseTheRingOfTheNamedChangingMesh) {
    // Index 0 is the centre and 1 to 4 are the ring. The last triangle, 0 1 4, joins the end of
    // the ring to its start and keeps the winding of the others.
    EXPECT_EQ(SpriteMorpher::FanTriangles(4), (std::vector<int>{2, 1, 0, 3, 2, 0, 4, 3, 0, 0, 1, 4}));
    auto* m = MakeMorpher({Disc({255, 0, 0, 255}, {255, 0, 0, 255})}, 6);
    EXPECT_EQ(m->MorphMesh()->triangles, SpriteMorpher::FanTriangles(6));
    EXPECT_EQ(m->MorphMesh()->name, "Sprite Morpher Mesh");
    EXPECT_TRUE(m->MorphMesh()->IsDynamic());
}

TEST_F(SpriteMorpherTest, SequenceTimeline) {
    auto a = Disc({255, 0, 0, 255}, {255, 0, 0, 255});
    auto* m = MakeMorpher({a, BandedSquare(), a});
    struct Case {
        float total;
        int from;
        float time;
    };
    // Each row follows the one before; 1 jumps straight from the first pair.
    for (Case c : {Case{0.0f, 0, 0.0f}, Case{0.25f, 0, 0.5f}, Case{0.75f, 1, 0.5f}, Case{0.1f, 0, 0.2f},
                   Case{1.0f, 1, 1.0f}, Case{7.0f, 1, 1.0f}, Case{-1.0f, 0, 0.0f}}) {
        m->SetTotalTime(c.total);
        EXPECT_EQ(m->FromTargetIndex(), c.from) << c.total;
        const auto& from = m->Targets()[c.from].Vertices();
        const auto& to = m->Targets()[c.from + 1].Vertices();
        const auto& now = m->MorphMesh()->vertices;
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_NEAR(now[i].x, from[i].x + (to[i].x - from[i].x) * c.time, 1e-5f) << c.total;
            EXPECT_NEAR(now[i].y, from[i].y + (to[i].y - from[i].y) * c.time, 1e-5f) << c.total;
        }
    }
    // Totals outside 0 to 1 are clamped without an error.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SpriteMorpherTest, RefusalsAreLoggedAndChangeNothing) {
    auto* lone = Engine::GameObject::Create("Empty")->AddComponent<SpriteMorpher>();
    lone->Init();
    lone->SetTime(0.5f);
    // A single target makes no pair to morph between, hence the second "_fromTarget is null!".
    auto* one = MakeMorpher({Disc({255, 0, 0, 255}, {255, 0, 0, 255})});
    one->SetTotalTime(0.5f);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"_targets.Length == 0", "_fromTarget is null!",
                                                  "_fromTarget is null!"}));
    capture->Sink().Clear();

    auto a = Disc({255, 0, 0, 255}, {255, 0, 0, 255});
    auto* m = MakeMorpher({a, BandedSquare(), a});
    // Starting from pair 1 rather than 0 makes a wrongly accepted index visible below.
    m->SetCurrentTargets(1, 2);
    const auto before = m->MorphMesh()->vertices;
    // With three targets, 3 is the first index past the end. The last two calls pass a valid from
    // index of 0, yet the index stays 1, so both must be checked before either is stored.
    for (auto [from, to] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 5}}) m->SetCurrentTargets(from, to);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"targetIndex < 0", "_targets.Length <= fromTargetIndex",
                                                  "toTargetIndex < 0", "_targets.Length <= toTargetIndex"}));
    EXPECT_EQ(m->FromTargetIndex(), 1);
    EXPECT_EQ(m->MorphMesh()->vertices.size(), before.size());
}

TEST_F(SpriteMorpherTest, TargetsRebuiltWithAnotherRingKeepAWholeFan) {
    auto a = Disc({255, 0, 0, 255}, {255, 0, 0, 255});
    auto* m = MakeMorpher({a, BandedSquare()}, 8);
    m->SetParams(16, 0.05f, 0.01f, 1000);
    // Called without sprites, it rebuilds from those given earlier. Init is not run again, so the
    // mesh has to take the new ring size by itself: 16 and the centre make 17 vertices, and the
    // old fan of 8 would leave part of the ring undrawn.
    m->CreateTargetsFromSprites();
    m->SetTotalTime(0.5f);
    EXPECT_EQ(m->MorphMesh()->vertices.size(), 17u);
    EXPECT_EQ(m->MorphMesh()->triangles, SpriteMorpher::FanTriangles(16));
}

// The renderer cross-fades the pictures, each read with its own outline's uv.
TEST_F(SpriteMorpherTest, CrossFadePixels) {
    MakeCamera(1.0f);  // 100 pixels per world unit, world origin at the screen's centre
    auto* m = MakeMorpher({Disc({255, 0, 0, 255}, {0, 255, 0, 255}), BandedSquare()}, 64);
    m->SetCurrentTargets(0, 1);
    // Screen pixels (top-left origin) at world points.
    auto at = [](float wx, float wy) {
        const auto& f = Engine::Graphics::frame();
        // World y points up and screen rows run down, hence the minus: (-0.2, 0.05) is pixel (80,
        // 95).
        int x = static_cast<int>(100 + wx * 100), y = static_cast<int>(100 - wy * 100);
        return f.GetPixel(x, y);
    };
    auto rgb = [](Color32 c) { return std::array<int, 3>{c.r, c.g, c.b}; };

    m->SetTime(0.0f);
    // The frame holds the new time only after a step has drawn it.
    Engine::Application::Step(1);
    EXPECT_EQ(rgb(at(-0.2f, 0.05f)), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(rgb(at(0.2f, 0.05f)), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(rgb(at(0.0f, 0.46f)), (std::array<int, 3>{0, 0, 0}));  // outside the disc: background

    m->SetTime(1.0f);
    Engine::Application::Step(1);
    // The square's own uv: its white band ends at 0.2, its edge at 0.3.
    EXPECT_EQ(rgb(at(0.05f, 0.165f)), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(rgb(at(0.05f, 0.25f)), (std::array<int, 3>{0, 0, 255}));
    // Inside the disc's 0.4 but outside the square's 0.3, so black shows that the outline has
    // shrunk as well.
    EXPECT_EQ(rgb(at(0.36f, 0.0f)), (std::array<int, 3>{0, 0, 0}));

    m->SetTime(0.5f);
    Engine::Application::Step(1);
    auto mid = rgb(at(-0.05f, 0.0f));  // red of the disc half-way to the white band
    // Half of red (255, 0, 0) and half of white give 255, 127.5, 127.5; the margin of 4 covers
    // rounding in the blend.
    EXPECT_NEAR(mid[0], 255, 4);
    EXPECT_NEAR(mid[1], 128, 4);
    EXPECT_NEAR(mid[2], 128, 4);
}

}  // namespace
