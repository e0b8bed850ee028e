// PaintableTexture: stroke spacing, the runaway guard, uploads, texel
// mappings, setters, cover-mode order, the sound and position callbacks,
// and the pointer path.
#include <gtest/gtest.h>

#include <cmath>

#include "PaintableFixtures.h"
#include "engine/input/TestInput.h"

using namespace PaintableTest;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Helpers for strokes driven through the API calls. Positions are compared through the recorded
// callbacks, and single texels through a one-texel brush.
class PaintableTextureTest : public Fixture {
protected:
    // 2000 x 300 canvas, a 192-texel solid brush: the stroke spacing is 60 px.
    PaintableTexture* MakeStrokeCanvas() {
        auto* pt = MakeUiCanvas(2000, 300);
        // A 192-wide brush at scale 1 makes the spacing 3 x 20 x 192 / 192 = 60, which keeps the
        // stamp positions whole numbers. The first paint call afterwards places a single stamp,
        // since there is no earlier point to measure from.
        pt->SetBrush(Solid(192, 192).get(), 1.0f, 0.0f);
        Record(pt);
        pt->APIPaintingStart();
        return pt;
    }
    // Counts texels with any alpha, which works because a fresh canvas is fully transparent. lastX
    // and lastY hold the last hit in row order, so they identify a texel only when the count is 1.
    // Both are left untouched when nothing was painted.
    static int PaintedTexels(const LumoPaint::LTexture& canvas, int* lastX = nullptr, int* lastY = nullptr) {
        int n = 0;
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                if (canvas.GetPixel(x, y).a != 0) {
                    ++n;
                    if (lastX) *lastX = x;
                    if (lastY) *lastY = y;
                }
        return n;
    }
    void ExpectPositions(const std::vector<Vector2>& expected) {
        // A wrong count returns from this helper before any indexing, but the calling test carries
        // on.
        ASSERT_EQ(positions.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(positions[i].x, expected[i].x, 1e-3f) << "stamp " << i;
            EXPECT_NEAR(positions[i].y, expected[i].y, 1e-3f) << "stamp " << i;
        }
    }
};

struct SpacingCase {
    const char* name;
    Vector2 to;
    std::vector<Vector2> stamps;
};

// Each case starts at (100, 100). The listed points step 60 px along the direction of travel until
// they reach or pass the target, and the target itself is stamped last. For the diagonal the
// offset (54, 72) is 90 long, so one step is (36, 48): (136, 148), then (172, 196), then back to
// (154, 172). At exactly two spacings the last listed point equals the target, which is therefore
// stamped twice.
TEST_F(PaintableTextureTest, SpacedPointsAlongTheStroke) {
    const SpacingCase cases[] = {
        // Two listed points, the second half a spacing beyond p, then p itself.
        {"one and a half spacings", {190, 100}, {{160, 100}, {220, 100}, {190, 100}}},
        // The distance must exceed the spacing: only p.
        {"exactly one spacing", {160, 100}, {{160, 100}}},
        {"under one spacing", {130, 100}, {{130, 100}}},
        {"exactly two spacings", {220, 100}, {{160, 100}, {220, 100}, {220, 100}}},
        {"diagonal", {154, 172}, {{136, 148}, {172, 196}, {154, 172}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs its own canvas and a stroke that has not begun, otherwise the previous
        // target would be the starting point.
        Engine::Application::ResetForTests();
        auto* pt = MakeStrokeCanvas();
        pt->APIPaintingPaint({100, 100});
        EXPECT_FLOAT_EQ(pt->MinPaintDistance(), 60.0f);
        ClearEvents();
        pt->APIPaintingPaint(c.to);
        ExpectPositions(c.stamps);
        // The stroke continues from the requested point, not from a listed point that overshot it.
        EXPECT_EQ(pt->LastPaintPosition(), c.to);
    }
}

TEST_F(PaintableTextureTest, RunawayJumpIsRefusedAndTheStrokeGoesOnFromTheOldPosition) {
    auto* pt = MakeStrokeCanvas();
    pt->APIPaintingPaint({100, 100});
    ASSERT_TRUE(pt->IsPlayingLoopSound());
    const auto uploads = pt->GetTexture()->UploadCount();
    // A copy is needed, since the grid itself would show any later change and always compare
    // equal.
    const auto before = pt->GetLTexture()->GetColorsCopy();
    ClearEvents();

    // More than 10,000 spacings away.
    pt->APIPaintingPaint({100 + 60.0f * 10000 + 30, 100});
    EXPECT_TRUE(log->Contains("Something went wrong!"));
    // The jump covers 600,030 px, or 10,000.5 spacings, and is refused as a whole: no position is
    // reported, not even for the target, and only the loop sound stops.
    EXPECT_EQ(events, (std::vector<std::string>{"stopLoop"}));
    EXPECT_FALSE(pt->IsPlayingLoopSound());
    EXPECT_EQ(pt->LastPaintPosition(), (Vector2{100, 100}));
    EXPECT_EQ(pt->GetTexture()->UploadCount(), uploads);
    EXPECT_TRUE(pt->GetLTexture()->GetColorsCopy() == before);

    // Still the same stroke, measured from (100, 100).
    ClearEvents();
    pt->APIPaintingPaint({190, 100});
    ExpectPositions({{160, 100}, {220, 100}, {190, 100}});
    // At the start of a stroke beginPaint follows startLoop. Here startLoop comes last, so the
    // loop resumes without the begin sound being played again.
    EXPECT_EQ(events.back(), "startLoop");
}

// The upper edge of the guard: 600,000 / 60 is exactly 10,000 spacings, and only more than that is
// refused.
TEST_F(PaintableTextureTest, ExactlyTenThousandSpacingsIsStillPainted) {
    auto* pt = MakeStrokeCanvas();
    pt->APIPaintingPaint({100, 100});
    ClearEvents();
    pt->APIPaintingPaint({100 + 60.0f * 10000, 100});
    EXPECT_FALSE(log->Contains("Something went wrong!"));
    // The points that land on the 2000-texel canvas (brush half-width 96) are reported.
    ASSERT_FALSE(positions.empty());
    EXPECT_FLOAT_EQ(positions.front().x, 160.0f);
    // A stamp reaches the canvas while its left edge, x - 96, is at most 2000. In steps of 60 from
    // 100, the last such point is 2080; the next, 2140, would start at 2044.
    EXPECT_LE(positions.back().x, 2000.0f + 96.0f);
}

// The stamps of one call are gathered and uploaded together, so the cost does not grow with the
// length of the stroke.
TEST_F(PaintableTextureTest, OneUploadPerPaintCall) {
    auto* pt = MakeStrokeCanvas();
    auto texture = pt->GetTexture();
    const auto start = texture->UploadCount();
    pt->APIPaintingPaint({100, 100});
    EXPECT_EQ(texture->UploadCount(), start + 1);
    pt->APIPaintingPaint({400, 100});  // five spaced stamps and p
    // One stamp from the first call, then 300 / 60 = 5 spaced ones, then the target, which repeats
    // the fifth.
    EXPECT_EQ(positions.size(), 7u);
    EXPECT_EQ(texture->UploadCount(), start + 2);
    // Ending the stroke first keeps the next point from being joined to (400, 100), which would
    // put spaced stamps on the canvas.
    pt->APIPaintingStop();
    pt->APIPaintingStart();
    pt->APIPaintingPaint({-500, -500});  // a stroke that misses the canvas
    EXPECT_FALSE(pt->DidLastPaintAffectedPixels());
    EXPECT_EQ(texture->UploadCount(), start + 2);
}

// A miss differs from a refused jump: both stop the loop sound, but a miss still moves the last
// position, so the next call measures from outside the canvas.
TEST_F(PaintableTextureTest, MissedCallStopsTheLoopAndMovesTheLastPosition) {
    auto* pt = MakeStrokeCanvas();
    pt->SetMinPaintDistanceFactor(100);  // spacing 2000 px
    pt->APIPaintingPaint({100, 100});
    ClearEvents();
    // The distance is 2500, over the 2000 spacing, so (100, 2100) and (100, 4100) are listed. They
    // and the target all lie above the 300-texel canvas, even allowing for the brush's half height
    // of 96.
    pt->APIPaintingPaint({100, 2600});
    EXPECT_EQ(events, (std::vector<std::string>{"stopLoop"}));
    EXPECT_EQ(pt->LastPaintPosition(), (Vector2{100, 2600}));
    ClearEvents();
    pt->APIPaintingPaint({100, 200});
    // Measured from (100, 2600): the listed points (100, 600) and (100, -1400) miss, p lands.
    ExpectPositions({{100, 200}});
    EXPECT_EQ(events.back(), "startLoop");
}

TEST_F(PaintableTextureTest, LoopSoundAndCallbackSequence) {
    auto* pt = MakeStrokeCanvas();
    pt->APIPaintingPaint({100, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"pos (100, 100)", "startLoop", "beginPaint"}));
    ClearEvents();
    // Only 30 px on, so one stamp. The loop is already running, so neither it nor the begin sound
    // starts again.
    pt->APIPaintingPaint({130, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"pos (130, 100)"}));
    ClearEvents();
    pt->APIPaintingStop();
    EXPECT_EQ(events, (std::vector<std::string>{"stopLoop"}));
    EXPECT_FALSE(pt->IsAPIPainting());
    EXPECT_FALSE(pt->IsReadyToPaint());

    // Erase strokes use the erase callbacks; a stroke that starts off the canvas plays nothing.
    pt->SetMode(PaintableTexture::Mode::Erase);
    pt->APIPaintingStart();
    ClearEvents();
    pt->APIPaintingPaint({-500, -500});
    EXPECT_TRUE(events.empty());
    // This ends the stroke but leaves API painting on, so the next paint call begins a new stroke
    // without APIPaintingStart.
    pt->StopPainting();
    pt->APIPaintingPaint({100, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"pos (100, 100)", "startEraseLoop", "beginErase"}));
    ClearEvents();
    pt->StopPainting();
    EXPECT_EQ(events, (std::vector<std::string>{"stopLoop"}));

    // One stamp, and the stroke is over at once.
    ClearEvents();
    // No position is passed: it stamps at the last one, (100, 100), and starts and stops the
    // sounds within the same call.
    pt->PaintStrokeNow();
    EXPECT_EQ(events, (std::vector<std::string>{"pos (100, 100)", "startEraseLoop", "beginErase", "stopLoop"}));
    EXPECT_FALSE(pt->IsReadyToPaint());
}

// A mode value outside the enum still goes through the stamp and reports its position. Only the
// choice of sound finds no case, so the loop must not be marked as playing.
TEST_F(PaintableTextureTest, UnknownModeLogsAndPlaysNothing) {
    auto* pt = MakeStrokeCanvas();
    pt->SetMode(static_cast<PaintableTexture::Mode>(7));
    pt->APIPaintingPaint({100, 100});
    EXPECT_TRUE(log->Contains("No case found for mode [7]"));
    EXPECT_FALSE(pt->IsPlayingLoopSound());
    EXPECT_EQ(events, (std::vector<std::string>{"pos (100, 100)"}));
}

TEST_F(PaintableTextureTest, UiMappingWithPivotRotationAndScale) {
    // Rect centred at (160, 100), turned 90 degrees, scaled 2: 100 x 50 texels.
    auto* go = GameObject::Create<Engine::RectTransform>("Paint");
    auto* rt = static_cast<Engine::RectTransform*>(go->transform());
    rt->SetAnchoredPosition({160, 100});
    rt->SetLocalEulerAngles({0, 0, 90});
    rt->SetLocalScale({2, 2, 1});
    go->AddComponent<Engine::RawImage>();
    auto* pt = go->AddComponent<PaintableTexture>(PaintableTexture::EnvironmentType::UI);
    pt->SetSize(100, 50);
    pt->SetMode(PaintableTexture::Mode::PaintColor);
    pt->SetColor({255, 0, 0, 255});
    // A one-texel brush has a half width of 0, so it marks exactly the texel under the point.
    // Aiming at texel middles, such as 30.5, keeps small float errors from tipping the result into
    // a neighbour.
    pt->SetBrush(Solid(1, 1).get(), 1.0f, 0.0f);

    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Bottom-left is (-50, -25) from the centre, (-100, -50) after scaling, and (50, -100) after
    // the quarter turn, which maps (x, y) to (-y, x). Added to (160, 100) this gives (210, 0).
    ASSERT_NEAR(corners[0].x, 210, 1e-3);
    ASSERT_NEAR(corners[0].y, 0, 1e-3);
    // Texel (30.5, 10.5) from the bottom-left corner, along the turned axes.
    const Vector2 p{210 - 21, 61};
    pt->APIPaintingStart();
    pt->APIPaintingPaint(p);
    // Relative to that corner the point is (-21, 61). Undoing the turn gives (61, 21), and halving
    // for the scale gives (30.5, 10.5).
    Vector2 uv = pt->GetUVPosition(p);
    EXPECT_NEAR(uv.x, 30.5f, 1e-3f);
    EXPECT_NEAR(uv.y, 10.5f, 1e-3f);
    int x = -1, y = -1;
    EXPECT_EQ(PaintedTexels(*pt->GetLTexture(), &x, &y), 1);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 10);
}

// The cases share one target texel and differ in the pivot, so the world point has to move with
// the sprite.
struct SpriteMappingCase {
    const char* name;
    Vector2 pivot;
    Vector2 world;  // world point of texel (130.5, 60.5)
};

// Texel (130.5, 60.5) is (30.5, 10.5) from the middle, or (0.305, 0.105) units, (0.61, 0.21)
// scaled, and (-0.21, 0.61) after the turn. With the corner pivot the middle itself lies (1, 0.5)
// from the pivot, which becomes (2, 1) and then (-1, 2), putting it at (0, 4).
TEST_F(PaintableTextureTest, SpriteMappingWithPivotAndRotation) {
    // 200 x 100 canvas at 100 pixels per unit, at (1, 2), turned 90 degrees, scaled 2.
    const SpriteMappingCase cases[] = {
        {"middle pivot", {0.5f, 0.5f}, {1 - 0.21f, 2 + 0.61f}},
        // Bottom-left pivot: the sprite's centre is then at (0, 4).
        {"corner pivot", {0, 0}, {-0.21f, 4 + 0.61f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Application::ResetForTests();
        auto* go = GameObject::Create("Paint");
        go->transform()->SetPosition({1, 2, 0});
        go->transform()->SetLocalEulerAngles({0, 0, 90});
        go->transform()->SetLocalScale({2, 2, 1});
        auto* sr = go->AddComponent<Engine::SpriteRenderer>();
        auto* pt = go->AddComponent<PaintableTexture>(PaintableTexture::EnvironmentType::Sprite);
        pt->SetSpritePivot(c.pivot);
        pt->SetSize(200, 100);
        // This is texels divided by pixels per unit, 200 / 100 and 100 / 100. The transform's
        // scale of 2 is not part of it.
        EXPECT_EQ(pt->WorldTextureSize(), (Vector2{2, 1}));
        pt->SetMode(PaintableTexture::Mode::PaintColor);
        pt->SetColor({255, 0, 0, 255});
        pt->SetBrush(Solid(1, 1).get(), 1.0f, 0.0f);
        ASSERT_NE(sr->sprite, nullptr);
        EXPECT_EQ(sr->sprite->pivot(), c.pivot);
        EXPECT_EQ(sr->sprite->texture(), pt->GetTexture());

        pt->APIPaintingStart();
        pt->APIPaintingPaint(c.world);
        Vector2 uv = pt->GetUVPosition(c.world);
        EXPECT_NEAR(uv.x, 130.5f, 1e-3f);
        EXPECT_NEAR(uv.y, 60.5f, 1e-3f);
        int x = -1, y = -1;
        EXPECT_EQ(PaintedTexels(*pt->GetLTexture(), &x, &y), 1);
        EXPECT_EQ(x, 130);
        EXPECT_EQ(y, 60);
        // Spacing in world units: 3 x 20 x scale 2 x (1 / 192) / 100.
        EXPECT_NEAR(pt->MinPaintDistance(), 3.0f * 20 * 2 * (1.0f / 192) / 100, 1e-7f);
    }
}

TEST_F(PaintableTextureTest, SettersEdgeValues) {
    auto* pt = MakeUiCanvas(10, 10);

    // Too large a strength is clamped to 1 with a warning, whereas the distance factor below is
    // refused with an error and keeps its old value.
    pt->SetBrushStrength(1.5f);
    EXPECT_TRUE(log->Contains("strengh can't be more than 1."));
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 1u);
    EXPECT_EQ(pt->BrushStrength(), 1.0f);
    log->Clear();
    // Negative strengths are stored as given, without a message.
    pt->SetBrushStrength(-1.0f);
    EXPECT_EQ(pt->BrushStrength(), -1.0f);
    pt->SetBrushStrength(1.0f);
    EXPECT_EQ(pt->BrushStrength(), 1.0f);
    EXPECT_TRUE(log->Texts().empty());

    pt->SetMinPaintDistanceFactor(0.5f);
    EXPECT_TRUE(log->Contains("minPaintDistanceFactor can't be less than 1"));
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
    EXPECT_EQ(pt->MinPaintDistanceFactor(), 3.0f);
    log->Clear();
    // The lower bound itself is accepted.
    pt->SetMinPaintDistanceFactor(1.0f);
    EXPECT_EQ(pt->MinPaintDistanceFactor(), 1.0f);
    EXPECT_TRUE(log->Texts().empty());

    pt->SetSpritePivot({0.5f, 0.4f});
    EXPECT_FALSE(pt->IsSpritePivotMiddle());
    pt->SetSpritePivot(PaintableTexture::SPRITE_MIDDLE_PIVOT);
    EXPECT_TRUE(pt->IsSpritePivotMiddle());

    pt->SetPaintPositionOffset({0, 0.25f});
    EXPECT_TRUE(pt->UsePaintPositionOffset());
    // A zero offset switches the feature off again; there is no separate setter for the flag in
    // use here.
    pt->SetPaintPositionOffset({0, 0});
    EXPECT_FALSE(pt->UsePaintPositionOffset());

    // Colour before any size.
    auto* go = GameObject::Create<Engine::RectTransform>("Fresh");
    go->AddComponent<Engine::RawImage>();
    auto* fresh = go->AddComponent<PaintableTexture>();
    fresh->SetColor({1, 2, 3, 4});
    EXPECT_TRUE(log->Contains("Please use SetSize or SetTexture first."));
    // The refused colour is not remembered for later, so a caller has to set it again once a size
    // exists.
    EXPECT_EQ(fresh->ColorToPaintFrom(), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(fresh->GetTexture(), nullptr);
    EXPECT_TRUE(log->Contains("texture is null!"));
}

// SetTexture prepares the cover data only if cover mode is already active. Switching the mode
// afterwards does not make up for it, so the order of these two calls decides whether cover
// strokes can work.
TEST_F(PaintableTextureTest, CoverModeNeedsTheModeBeforeThePicture) {
    auto picture = Solid(16, 8, {0, 0, 255, 255});
    {
        auto* go = GameObject::Create<Engine::RectTransform>("After");
        go->AddComponent<Engine::RawImage>();
        auto* pt = go->AddComponent<PaintableTexture>();
        pt->SetMode(PaintableTexture::Mode::PaintCover);
        pt->SetTexture(picture.get());
        EXPECT_EQ(pt->Width(), 16);  // size taken from the picture
        EXPECT_EQ(pt->Height(), 8);
        EXPECT_TRUE(pt->HasCoverModeData());
        EXPECT_NE(pt->GetPaintFromTexture(), nullptr);
    }
    {
        auto* go = GameObject::Create<Engine::RectTransform>("Before");
        go->AddComponent<Engine::RawImage>();
        auto* pt = go->AddComponent<PaintableTexture>();
        pt->SetTexture(picture.get());
        EXPECT_FALSE(pt->HasCoverModeData());
        pt->SetMode(PaintableTexture::Mode::PaintCover);
        EXPECT_FALSE(pt->HasCoverModeData());
        EXPECT_EQ(pt->GetPaintFromTexture(), nullptr);
        // A stroke now has nothing to paint from and changes nothing.
        pt->SetBrush(Solid(4, 4).get(), 1.0f, 0.0f);
        const auto before = pt->GetLTexture()->GetColorsCopy();
        pt->APIPaintingStart();
        pt->APIPaintingPaint({8, 4});
        EXPECT_FALSE(pt->DidLastPaintAffectedPixels());
        EXPECT_TRUE(pt->GetLTexture()->GetColorsCopy() == before);
    }
}

// The scale applies to both sides: 80 x 0.75 = 60 and 40 x 0.75 = 30. A ready-made grid is taken
// as it is, by shared pointer and without scaling, so later changes to it reach the brush too.
TEST_F(PaintableTextureTest, BrushScaledAndSharedGrids) {
    auto* pt = MakeUiCanvas(50, 50);
    pt->SetBrush(Solid(80, 40).get(), 0.75f, 0.0f);
    EXPECT_EQ(pt->BrushSize(), (Engine::Vector2Int{60, 30}));
    auto grid = LumoPaint::LTexture::CreateArrayOnly(5, 7);
    pt->SetBrush(grid);
    EXPECT_EQ(pt->GetBrush(), grid);
    EXPECT_EQ(pt->BrushSize(), (Engine::Vector2Int{5, 7}));
}

// A zero x scale cannot be divided out, so there is no finite texel position. The call has to stop
// before such a value is turned into an integer. Two calls cover both the first stamp and a
// continued stroke.
TEST_F(PaintableTextureTest, ZeroScaleStrokeIsRefusedNotConverted) {
    auto* pt = MakeStrokeCanvas();
    pt->transform()->SetLocalScale({0, 1, 1});
    pt->APIPaintingPaint({100, 100});
    pt->APIPaintingPaint({300, 100});
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(pt->DidLastPaintAffectedPixels());
    EXPECT_TRUE(log->ContainsSubstring("have no texel position"));
    EXPECT_EQ(PaintedTexels(*pt->GetLTexture()), 0);
}

TEST_F(PaintableTextureTest, PointerStrokeThroughTheFrameLoop) {
    auto* pt = MakeUiCanvas(300, 200);
    Record(pt);
    // No brush yet: every frame of the press tries again.
    Engine::TestInput::Press({50, 50});
    Engine::Application::Step(1);
    EXPECT_TRUE(log->Contains("Please use SetBrush first."));
    EXPECT_FALSE(pt->IsReadyToPaint());
    pt->SetBrush(Solid(192, 192).get(), 1.0f, 0.0f);
    // The pointer is still held and not pressed anew: a press that failed for want of a brush
    // starts the stroke as soon as one is there.
    Engine::Application::Step(1);
    EXPECT_TRUE(pt->IsReadyToPaint());
    EXPECT_EQ(events, (std::vector<std::string>{"pos (50, 50)", "startLoop", "beginPaint"}));

    ClearEvents();
    Engine::TestInput::Move({140, 50});
    Engine::Application::Step(1);
    // The 90 px move follows the same spacing rule as API strokes: points at 60 and 120 px, then
    // the pointer itself.
    ExpectPositions({{110, 50}, {170, 50}, {140, 50}});
    ClearEvents();
    Engine::TestInput::Release({140, 50});
    Engine::Application::Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"stopLoop"}));
    EXPECT_FALSE(pt->IsReadyToPaint());
    EXPECT_FALSE(pt->MouseButtonIsDown());

    // With API painting on, a held pointer continues at the last API position.
    pt->APIPaintingStart();
    pt->APIPaintingPaint({200, 100});
    ClearEvents();
    Engine::TestInput::Press({10, 10});
    Engine::Application::Step(1);
    // The pointer is at (10, 10), yet the stamp lands on the API position, so a stray touch cannot
    // drag an API stroke away.
    ExpectPositions({{200, 100}});

    // The offset moves pointer positions, not API ones.
    pt->APIPaintingStop();
    // The release needs a frame of its own, otherwise the press below would not be seen as a new
    // one.
    Engine::TestInput::Release({10, 10});
    Engine::Application::Step(1);
    pt->SetPaintPositionOffset({5, 7});
    ClearEvents();
    Engine::TestInput::Press({20, 20});
    Engine::Application::Step(1);
    // (20, 20) plus the offset (5, 7). One stamp only, as this is the start of a stroke.
    ExpectPositions({{25, 27}});
}

// A deactivated component no longer gets the frame updates that would notice the release, so
// deactivation itself has to end the stroke and silence the loop.
TEST_F(PaintableTextureTest, DeactivationEndsTheStroke) {
    auto* pt = MakeStrokeCanvas();
    pt->APIPaintingPaint({100, 100});
    ClearEvents();
    pt->gameObject()->SetActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"stopLoop"}));
    EXPECT_FALSE(pt->IsReadyToPaint());
}

// Textures are shared, so the component cannot free a caller's texture; what
// can go wrong is painting a copy instead of the texture handed over.
TEST_F(PaintableTextureTest, PaintingOnTheCallersTexturePaintsItInPlace) {
    auto own = Solid(20, 10, {0, 255, 0, 255});
    auto* go = GameObject::Create<Engine::RectTransform>("Borrowed");
    static_cast<Engine::RectTransform*>(go->transform())->SetPivot({0, 0});
    auto* image = go->AddComponent<Engine::RawImage>();
    auto* pt = go->AddComponent<PaintableTexture>();
    pt->SetTextureToPaintOn(own);
    // The display must hold the same object, not an equal one, or strokes would change a texture
    // that is not shown.
    EXPECT_EQ(image->texture, own);
    EXPECT_EQ(pt->GetPaintOnMode(), PaintableTexture::PaintOnMode::ExistingTexture);
    pt->SetMode(PaintableTexture::Mode::PaintColor);
    pt->UpdateColor({255, 0, 0, 255});
    pt->SetBrush(Solid(2, 2).get(), 1.0f, 0.0f);
    pt->APIPaintingStart();
    pt->APIPaintingPaint({5, 5});
    // The 2 x 2 brush at (5, 5) starts at 5 - 1 = 4 and covers columns and rows 4 and 5. Texel
    // (15, 5) is well outside and keeps its green.
    EXPECT_EQ(own->GetPixel32(5, 5), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(own->GetPixel32(15, 5), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(own->UploadCount(), 2u);  // its own upload, then the stroke's
}

// The screen centre is (160, 100), so the press is (10.1, 5.1) pixels away from it. Divided by 20
// that is (0.505, 0.255) world units, and divided by the 0.01 scale it is texel (50.5, 25.5). The
// callback reports the world position, not the screen one.
TEST_F(PaintableTextureTest, UiCameraTurnsThePointerIntoWorldPositions) {
    MakeCamera();  // 20 screen pixels per world unit, origin at the screen's centre
    auto* go = GameObject::Create<Engine::RectTransform>("WorldImage");
    auto* rt = static_cast<Engine::RectTransform*>(go->transform());
    rt->SetPivot({0, 0});
    rt->SetLocalScale({0.01f, 0.01f, 1});  // 100 x 50 texels in 1 x 0.5 world units
    go->AddComponent<Engine::RawImage>();
    auto* pt = go->AddComponent<PaintableTexture>(PaintableTexture::EnvironmentType::UICamera);
    pt->SetSize(100, 50);
    pt->SetMode(PaintableTexture::Mode::PaintColor);
    pt->SetColor({0, 0, 255, 255});
    pt->SetBrush(Solid(1, 1).get(), 1.0f, 0.0f);
    Record(pt);
    // Screen (170.1, 105.1) is world (0.505, 0.255): texel (50.5, 25.5).
    Engine::TestInput::Press({170.1f, 105.1f});
    Engine::Application::Step(1);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_NEAR(positions[0].x, 0.505f, 1e-4f);
    EXPECT_NEAR(positions[0].y, 0.255f, 1e-4f);
    int x = -1, y = -1;
    EXPECT_EQ(PaintedTexels(*pt->GetLTexture(), &x, &y), 1);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 25);
    // Spacing in screen-independent units: 3 x 20 x 0.01 x (1 / 192).
    EXPECT_NEAR(pt->MinPaintDistance(), 3.0f * 20 * 0.01f / 192, 1e-7f);
}

// A skeletal part gets its placement from a callback, not from its own transform. Until one is
// set, painting is refused and no stroke begins.
TEST_F(PaintableTextureTest, SkeletalNeedsItsTransformation) {
    auto* go = GameObject::Create("Part");
    auto* pt = go->AddComponent<PaintableTexture>(PaintableTexture::EnvironmentType::Skeletal);
    pt->SetSize(100, 100);
    pt->SetMode(PaintableTexture::Mode::PaintColor);
    pt->SetColor({255, 255, 255, 255});
    pt->SetBrush(Solid(1, 1).get(), 1.0f, 0.0f);
    pt->APIPaintingStart();
    pt->APIPaintingPaint({0, 0});
    EXPECT_TRUE(log->Contains(
        "Please assign _skeletalPartTransformationGetter for Skeletal Environment by using the "
        "SkeletalPartTransformationGetter method!"));
    EXPECT_FALSE(pt->IsReadyToPaint());

    // Results are returned through the references. API painting is still on from before, so the
    // next paint call starts the stroke without another APIPaintingStart.
    pt->SetSkeletalPartTransformationGetter([](Vector2& position, Engine::Quaternion& rotation, Vector2& scale) {
        position = {3, 0};
        rotation = Engine::Quaternion::identity();
        scale = {1, 1};
    });
    // World (3.255, 0.105) is texel (75.5, 60.5) of a part centred at (3, 0).
    pt->APIPaintingPaint({3.255f, 0.105f});
    // The point is (0.255, 0.105) units from the part's centre, which is (25.5, 10.5) texels at
    // 100 per unit. Adding the canvas middle (50, 50) gives (75.5, 60.5).
    int x = -1, y = -1;
    EXPECT_EQ(PaintedTexels(*pt->GetLTexture(), &x, &y), 1);
    EXPECT_EQ(x, 75);
    EXPECT_EQ(y, 60);
}

}  // namespace
