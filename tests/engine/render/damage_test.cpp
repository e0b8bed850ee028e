// Drawing only what changed against drawing every frame whole: the same
// scripted scene is played twice and every frame must match bit for bit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/RenderFixtures.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// Plays one script with damage tracking on and off and compares the frames. Build makes the scene,
// Script holds one change per frame and Play runs them and copies out the pixels.
class DamageTest : public RenderTest::Fixture {
protected:
    void TearDown() override {
        // The switch is static, and Play leaves it off after a full run; without this later tests
        // would draw whole frames.
        Graphics::damageTracking = true;
        RenderTest::Fixture::TearDown();
    }

    // Handles to what the script changes. The raw pointers are not owned here, and late stays null
    // until the step that creates it.
    struct Scene {
        Camera* camera = nullptr;
        SpriteRenderer *mover = nullptr, *under = nullptr, *over = nullptr, *painted = nullptr, *revealed = nullptr;
        std::shared_ptr<Texture2D> paint, mask;
        Image *panel = nullptr, *badge = nullptr;
        Text* label = nullptr;
        CanvasGroup* group = nullptr;
        GameObject* late = nullptr;
    };

    Scene Build() {
        Scene sc;
        sc.camera = MakeCamera();
        sc.camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        MakeSprite("backdrop", {0, 0, 0}, {40, 90, 60, 255}, 900)->sortingOrder = -10;
        // Translucent on purpose: if a partial redraw blended it over its own old pixels, the
        // colour would differ from a full frame.
        sc.mover = MakeSprite("mover", {-3, 1, 0}, {250, 30, 30, 200});
        sc.mover->transform()->SetLocalScale({1.3f, 0.7f, 1});
        sc.under = MakeSprite("under", {2, -1, 0}, {30, 30, 250, 255});
        sc.over = MakeSprite("over", {2.6f, -0.6f, 0}, {250, 250, 30, 160});
        // Puts over in front of under, until the script raises under to 2.
        sc.over->sortingOrder = 1;
        sc.paint = RenderTest::SolidTexture(64, 64, {200, 200, 200, 255});
        sc.painted = MakeSprite("painted", {-4, -2.5f, 0}, {255, 255, 255, 255});
        sc.painted->sprite = Sprite::Create(sc.paint);
        // Fully transparent at first; the script later makes a single texel opaque.
        sc.mask = RenderTest::SolidTexture(8, 8, {0, 0, 0, 0});
        sc.revealed = MakeSprite("revealed", {5, 2.5f, 0}, {255, 120, 0, 255});
        auto reveal = Material::Create(MaterialType::Reveal);
        reveal->SetTexture("_MaskTex", sc.mask);
        sc.revealed->sharedMaterial = reveal;

        auto* canvas = MakeCanvas();
        sc.panel = MakeGraphic(canvas->transform(), "panel", {90, 50}, {90, 60}, {0.9f, 0.9f, 0.9f, 0.8f});
        sc.label = MakeGraphic<Text>(sc.panel->transform(), "label", {0, 0}, {80, 40}, Color::black());
        sc.label->text = "Ab";
        sc.label->fontSize = 22;
        sc.badge = MakeGraphic(canvas->transform(), "badge", {-120, -70}, {30, 30}, {0, 1, 0, 1});
        sc.group = sc.badge->gameObject()->AddComponent<CanvasGroup>();
        return sc;
    }

    // One change per frame, from a still frame on; every kind of change the renderer must see.
    std::vector<std::function<void(Scene&)>> Script() {
        // A step's place in this list is its frame number, counted from 0, and the test below
        // checks areas by that number. A step inserted in the middle shifts every check after it.
        return {
            [](Scene&) {},
            [](Scene&) {},  // nothing changed
            [](Scene& s) { s.mover->transform()->SetPosition({-2.4f, 1.2f, 0}); },
            [](Scene& s) { s.mover->transform()->SetLocalEulerAngles({0, 0, 33}); },
            [](Scene& s) { s.mover->color = {0.5f, 1, 0.5f, 0.7f}; },
            [this](Scene& s) { s.late = MakeSprite("late", {0.3f, 0.2f, 0}, {255, 255, 255, 120}, 60)->gameObject(); },
            [](Scene& s) { s.under->gameObject()->SetActive(false); },
            [](Scene& s) { s.under->gameObject()->SetActive(true); },
            [](Scene& s) { s.under->sortingOrder = 2; },  // now above its neighbour
            [](Scene& s) {
                // A diagonal of 20 pixels, from (10, 10) to (29, 29).
                for (int y = 10; y < 30; ++y) s.paint->SetPixel32(y, y, {255, 0, 0, 255});
                s.paint->Apply();
            },
            [](Scene& s) { s.paint->SetPixel32(40, 40, {0, 0, 255, 255}); },  // not applied: nothing shows
            [](Scene& s) {
                s.mask->SetPixel32(2, 3, {0, 0, 0, 255});
                s.mask->Apply();
            },
            [](Scene& s) { s.camera->transform()->SetPosition({0.25f, -0.1f, -10}); },
            [](Scene& s) { s.camera->backgroundColor = {0.3f, 0.1f, 0.1f, 1}; },
            [](Scene& s) { static_cast<RectTransform*>(s.panel->transform())->SetAnchoredPosition({70, 40}); },
            [](Scene& s) { s.label->text = "Abc"; },
            [](Scene& s) { s.group->alpha = 0.4f; },
            [](Scene& s) { s.badge->color = {1, 0, 1, 1}; },
            [](Scene&) { Screen::SetPhysicalSize(300, 180); },
            [](Scene& s) { Engine::Destroy(s.late); },
            [](Scene& s) { s.mover->transform()->SetPosition({4, -3, 0}); },  // partly off screen
            [](Scene&) {},
        };
    }

    // Plays the script and answers every frame's pixels.
    std::vector<std::vector<uint32_t>> Play(bool damage, std::vector<int64_t>* areas = nullptr) {
        // Both runs must start from the same state, or the frames would differ for reasons other
        // than the tracking.
        Reset();
        Graphics::damageTracking = damage;
        Scene sc = Build();
        std::vector<std::vector<uint32_t>> frames;
        for (auto& step : Script()) {
            step(sc);
            Application::Step(1);
            const RenderTarget& f = Graphics::frame();
            // Copied, because the next Step draws over the engine's frame. The size is read anew
            // each time since one step changes the screen size.
            frames.emplace_back(f.data(), f.data() + static_cast<size_t>(f.width()) * f.height());
            if (areas) areas->push_back(Graphics::damage().Area());
        }
        return frames;
    }
};

TEST_F(DamageTest, RedrawingWhatChangedGivesTheFullFrames) {
    std::vector<int64_t> areas;
    auto partial = Play(true, &areas);
    auto full = Play(false);
    // Must hold before the loop, which indexes both lists by the same number.
    ASSERT_EQ(partial.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i) {
        ASSERT_EQ(partial[i].size(), full[i].size()) << "frame " << i;
        size_t differing = 0;
        // Each comparison adds 0 or 1, so a failure reports how many pixels differ.
        for (size_t k = 0; k < full[i].size(); ++k) differing += partial[i][k] != full[i][k];
        EXPECT_EQ(differing, 0u) << "frame " << i;
    }
    // 64,000 pixels, the size before the script's resize in step 18; the checks that use it stop
    // at frame 15.
    const int64_t screen = 320 * 200;
    EXPECT_EQ(areas[0], screen);   // first frame: everything
    EXPECT_EQ(areas[1], 0);        // still: nothing
    EXPECT_GT(areas[2], 0);        // the mover's old and new places only
    // Under 16,000 pixels: a single box around unrelated places, or a full redraw, would exceed
    // it.
    EXPECT_LT(areas[2], screen / 4);
    EXPECT_EQ(areas[10], 0);       // pixels written but not applied
    EXPECT_GT(areas[12], screen / 2);  // camera moved: the whole world, not the canvas
    EXPECT_EQ(areas[13], screen);  // background colour
    EXPECT_LT(areas[15], screen / 8);  // a label's text
    // Still again, after a resize, a destroyed object and a mover partly off screen: none of them
    // may keep marking the frame.
    EXPECT_EQ(areas.back(), 0);
}

TEST_F(DamageTest, StillFramesDrawNothingAndTheScreenshotStaysWhole) {
    Build();
    Application::Step(1);
    // A copy, kept as the picture that the later frames must not disturb.
    std::vector<uint32_t> first(Graphics::frame().data(), Graphics::frame().data() + 320 * 200);
    for (int i = 0; i < 5; ++i) {
        Application::Step(1);
        EXPECT_TRUE(Graphics::damage().Empty()) << i;
    }
    // Taken when the latest frames have drawn nothing, so it has to show the whole kept picture
    // and not just the last damage.
    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_EQ(shot->width(), 320);
    // Samples 29 rows by 64 columns, 1,856 pixels, instead of all 64,000.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 5) {
            uint32_t p = first[static_cast<size_t>(y) * 320 + x];
            // Texture rows count from the bottom and frame rows from the top, so frame row 0 is
            // texture row 199.
            Color32 c = shot->GetPixel32(x, 199 - y);
            // Red sits in the lowest byte of a frame pixel, then green and blue. Alpha is expected
            // to be 255 whatever the frame holds.
            ASSERT_EQ(c, (Color32{uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), 255})) << x << "," << y;
        }
    // Nothing in the scene changes, so a full redraw can come only from this call.
    Graphics::InvalidateFrame();
    Application::Step(1);
    EXPECT_TRUE(Graphics::damage().Full());
}

TEST(DamageTracker, OrderAndContentDecideWhatIsMarked) {
    // Three items; the middle one's box alone is marked when it moves, the
    // boxes of two swapped overlapping items when their order changes.
    auto item = [](float x, float y, float size, float a = 1) {
        // An axis-aligned square with its corner at (x, y); both sets of texture coordinates span
        // 0 to 1.
        DrawItem it;
        it.count = 4;
        it.verts[0] = {x, y, 0, 0, 0, 0};
        it.verts[1] = {x + size, y, 1, 0, 1, 0};
        it.verts[2] = {x + size, y + size, 1, 1, 1, 1};
        it.verts[3] = {x, y + size, 0, 1, 0, 1};
        it.tint = {1, 1, 1, a};
        return it;
    };
    DamageTracker t;
    DrawRegion r;
    // One frame as the tracker sees it: Begin, the clear colour, the items, then Finish, which
    // fills r by comparing with the frame before. The items are built anew on each call, so
    // equality has to come from their content and not their address.
    auto frame = [&](std::vector<DrawItem> items) {
        t.Begin(256, 256);
        t.AddClear(Color::black());
        t.AddItems(items.data(), items.size());
        t.Finish(r);
    };
    frame({item(0, 0, 16), item(100, 100, 16), item(200, 200, 16)});
    EXPECT_TRUE(r.Full());
    frame({item(0, 0, 16), item(100, 100, 16), item(200, 200, 16)});
    EXPECT_TRUE(r.Empty());
    frame({item(0, 0, 16), item(108, 100, 16), item(200, 200, 16)});
    // The middle box moves from 100..116 to 108..124. Column 100 lies in the old box only and
    // column 123 in the new one only, so both places must be marked.
    EXPECT_TRUE(r.Touches(100, 100, 101, 101));
    EXPECT_TRUE(r.Touches(123, 100, 124, 101));
    // The neighbours did not change and must stay unmarked.
    EXPECT_FALSE(r.Touches(0, 0, 16, 16));
    EXPECT_FALSE(r.Touches(200, 200, 216, 216));
    // Swapped order, same content: both places are redrawn.
    frame({item(0, 0, 16), item(200, 200, 16), item(108, 100, 16)});
    EXPECT_FALSE(r.Empty());
    // A clear colour change redraws all.
    t.Begin(256, 256);
    t.AddClear(Color::white());
    DrawItem same = item(0, 0, 16);
    t.AddItems(&same, 1);
    t.Finish(r);
    EXPECT_TRUE(r.Full());
    // A texture's new pixels count once applied.
    auto tex = RenderTest::SolidTexture(4, 4, {1, 2, 3, 255});
    same.texture = tex.get();
    // The first of these two frames differs from the last one in clear colour and texture; only
    // the second can come out empty.
    frame({same});
    frame({same});
    EXPECT_TRUE(r.Empty());
    tex->SetPixel32(1, 1, {9, 9, 9, 255});
    frame({same});
    EXPECT_TRUE(r.Empty());
    tex->Apply();
    frame({same});
    EXPECT_TRUE(r.Touches(0, 0, 16, 16));
    // The new pixels mark the item's own box, not the whole frame.
    EXPECT_FALSE(r.Touches(32, 32, 256, 256));
}

}  // namespace
