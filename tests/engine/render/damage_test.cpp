// Drawing only what changed against drawing every frame whole: the same
// scripted scene is played twice and every frame must match bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/RenderFixtures.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/Material.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

class DamageTest : public RenderTest::Fixture {
protected:
    // The two switches are shared by the whole program, so a test that turned one off would change
    // how later tests draw.
    void TearDown() override {
        Graphics::damageTracking = true;
        Graphics::texelDamage = true;
        RenderTest::Fixture::TearDown();
    }

    // What the script's steps need to get at. The raw pointers belong to the world and go stale
    // when it is reset, while the textures are kept alive by their shared pointers. `late` stays
    // null until the step that creates it.
    struct Scene {
        Camera* camera = nullptr;
        SpriteRenderer *mover = nullptr, *under = nullptr, *over = nullptr, *painted = nullptr, *revealed = nullptr;
        std::shared_ptr<Texture2D> paint, mask;
        Image *panel = nullptr, *badge = nullptr;
        Text* label = nullptr;
        CanvasGroup* group = nullptr;
        GameObject* late = nullptr;
    };

    // Builds the same scene every time, so two plays differ only in how they are drawn. Several
    // items are translucent or overlap on purpose: a redraw that left out what lies beneath them
    // would change their pixels.
    Scene Build() {
        Scene sc;
        sc.camera = MakeCamera();
        sc.camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        MakeSprite("backdrop", {0, 0, 0}, {40, 90, 60, 255}, 900)->sortingOrder = -10;
        sc.mover = MakeSprite("mover", {-3, 1, 0}, {250, 30, 30, 200});
        sc.mover->transform()->SetLocalScale({1.3f, 0.7f, 1});
        sc.under = MakeSprite("under", {2, -1, 0}, {30, 30, 250, 255});
        // Covers a part of "under" and is translucent, so hiding, showing or reordering its
        // neighbour also changes pixels inside its own box.
        sc.over = MakeSprite("over", {2.6f, -0.6f, 0}, {250, 250, 30, 160});
        sc.over->sortingOrder = 1;
        sc.paint = RenderTest::SolidTexture(64, 64, {200, 200, 200, 255});
        sc.painted = MakeSprite("painted", {-4, -2.5f, 0}, {255, 255, 255, 255});
        sc.painted->sprite = Sprite::Create(sc.paint);
        // Starts with alpha 0 everywhere; a later step sets one texel to 255, which changes
        // "revealed" although that sprite itself is not touched.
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
        // The place in this list is the frame number, and the test asks for areas by number: 2 is
        // the first move, 10 the write without Apply, 12 the camera, 13 the background, 15 the
        // label. A step put in between shifts all the later ones.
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
                // Writes 20 texels along a diagonal, from (10, 10) to (29, 29), so the box around
                // the change is much larger than the number of texels.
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
        // Each play starts from an empty world, so nothing of the play before it is left in the
        // picture.
        Reset();
        Graphics::damageTracking = damage;
        Scene sc = Build();
        std::vector<std::vector<uint32_t>> frames;
        for (auto& step : Script()) {
            step(sc);
            Application::Step(1);
            const RenderTarget& f = Graphics::frame();
            // Copied, because the next frame is drawn into the renderer's own target. The size is
            // read each time, since one step of the script changes the screen to 300 by 180.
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
    // The loops below index both plays by the same numbers, so a different count of frames or
    // pixels must end the test first.
    ASSERT_EQ(partial.size(), full.size());
    for (size_t i = 0; i < full.size(); ++i) {
        ASSERT_EQ(partial[i].size(), full[i].size()) << "frame " << i;
        size_t differing = 0;
        // Counts the pixels that differ, so a bad frame gives one message and not thousands.
        for (size_t k = 0; k < full[i].size(); ++k) differing += partial[i][k] != full[i][k];
        EXPECT_EQ(differing, 0u) << "frame " << i;
    }
    // 64000 pixels. The bounds below follow from it: under 16000 for the moved sprite, over 32000
    // for the camera and under 8000 for the label.
    const int64_t screen = 320 * 200;
    EXPECT_EQ(areas[0], screen);   // first frame: everything
    EXPECT_EQ(areas[1], 0);        // still: nothing
    EXPECT_GT(areas[2], 0);        // the mover's old and new places only
    EXPECT_LT(areas[2], screen / 4);
    EXPECT_EQ(areas[10], 0);       // pixels written but not applied
    EXPECT_GT(areas[12], screen / 2);  // camera moved: the whole world, not the canvas
    EXPECT_EQ(areas[13], screen);  // background colour
    EXPECT_LT(areas[15], screen / 8);  // a label's text
    EXPECT_EQ(areas.back(), 0);
}

TEST_F(DamageTest, StillFramesDrawNothingAndTheScreenshotStaysWhole) {
    Build();
    Application::Step(1);
    // Kept from the only frame that draws the scene, to be compared with a screenshot taken after
    // five frames that draw nothing.
    std::vector<uint32_t> first(Graphics::frame().data(), Graphics::frame().data() + 320 * 200);
    for (int i = 0; i < 5; ++i) {
        Application::Step(1);
        EXPECT_TRUE(Graphics::damage().Empty()) << i;
    }
    // Taken after frames with empty damage, so it has to show the whole kept picture and not just
    // what the last frame drew.
    auto shot = Graphics::CaptureScreenshotAsTexture();
    ASSERT_EQ(shot->width(), 320);
    // Looks at every 7th row and every 5th column, 29 * 64 = 1856 pixels spread over the screen.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 5) {
            uint32_t p = first[static_cast<size_t>(y) * 320 + x];
            // The frame's rows run the other way from the texture's: frame row 0 is texture row
            // 199.
            Color32 c = shot->GetPixel32(x, 199 - y);
            // Red is the lowest byte, then green, then blue: a pixel ending in 3C5A28 is (40, 90,
            // 60), the backdrop's colour. The screenshot's alpha is 255 whatever the frame holds.
            ASSERT_EQ(c, (Color32{uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), 255})) << x << "," << y;
        }
    // Nothing in the scene has changed, so a full redraw in the next frame can only come from this
    // call.
    Graphics::InvalidateFrame();
    Application::Step(1);
    EXPECT_TRUE(Graphics::damage().Full());
}

// A texture's new pixels under an item that stays redraw only the screen
// box of the changed texels, under every mapping: magnified, minified,
// rotated, flipped, point-sampled, a sprite cut from a larger picture, a mask.
TEST_F(DamageTest, NewTexelsRedrawOnlyWhereTheyShowAndTheFrameStaysWhole) {
    // One sprite with its own w by h texture. A row's place in the table is also its place in
    // World::tex, which the script uses to pick the texture to stamp.
    struct Painted {
        Vector3 pos, scale;
        float angle;
        bool flipX, flipY, point;
        int w, h;
    };
    const std::vector<Painted> table = {
        {{-4.5f, 2.5f, 0}, {3, 2.5f, 1}, 0, false, false, false, 40, 30},     // magnified
        {{-0.5f, 2.2f, 0}, {2.5f, 2.5f, 1}, 30, false, false, false, 40, 30},  // rotated, over its neighbour
        {{4.5f, 2.5f, 0}, {2, -3, 1}, 0, true, false, false, 40, 30},         // flipped twice over
        {{-4, -2, 0}, {2, -1.5f, 1}, -70, false, true, true, 64, 48},          // point-sampled
        {{0, -2.5f, 0}, {0.5f, 0.5f, 1}, 10, false, false, false, 300, 200},  // minified
    };
    // Neighbouring texels get clearly different colours, so a redraw that samples even one texel
    // off is seen. The casts wrap: x = 7 gives 259, stored as 3. Alpha stays between 128 and 255,
    // so most texels let the picture beneath show through.
    auto pattern = [](int x, int y) {
        return Color32{uint8_t(x * 37), uint8_t(y * 23), uint8_t((x ^ y) * 11), uint8_t(128 + (x * y) % 128)};
    };
    // Writes a w by h block at (x0, y0) and applies it at once, so each call is a change of its
    // own. The salt shifts the pattern to make the new block differ from what the texture was
    // filled with.
    auto stamp = [&](Texture2D& t, int x0, int y0, int w, int h, int salt) {
        std::vector<Color32> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = pattern(x + salt, y * salt);
        t.SetPixels32(x0, y0, w, h, px.data());
        t.Apply();
    };
    struct World {
        std::vector<std::shared_ptr<Texture2D>> tex;
        std::shared_ptr<Texture2D> atlas, mask;
    };
    // One set of stamps a frame; the last frame is still.
    const std::vector<std::function<void(World&)>> script = {
        [](World&) {},
        [&](World& w) { stamp(*w.tex[0], 12, 9, 5, 5, 3); },                                  // inside
        [&](World& w) { stamp(*w.tex[1], 0, 0, 4, 4, 5), stamp(*w.tex[2], 36, 26, 4, 4, 7); },  // corners
        [&](World& w) { stamp(*w.tex[3], 20, 20, 3, 3, 9), stamp(*w.tex[4], 150, 100, 10, 10, 2); },
        [&](World& w) { stamp(*w.mask, 10, 12, 6, 6, 4); },
        [&](World& w) { stamp(*w.atlas, 0, 0, 20, 20, 6), stamp(*w.atlas, 45, 30, 6, 6, 8); },  // outside, edge of the cut
        [&](World& w) { stamp(*w.tex[0], 3, 3, 2, 2, 1), stamp(*w.tex[0], 30, 20, 3, 2, 2); },  // two in a frame
        [&](World& w) {
            // Twelve blocks of 2 by 2, each with its own Apply in one frame. Frame 7 is this step,
            // and there the texel damage must fall back to the box of the whole item.
            for (int i = 0; i < 12; ++i) stamp(*w.tex[1], 2 * i, i, 2, 2, i);  // more than is remembered
        },
        [&](World& w) { stamp(*w.tex[0], 39, 10, 1, 3, 4), stamp(*w.tex[3], 0, 47, 1, 1, 5); },  // last column, top row
        [](World&) {},
    };
    auto play = [&](bool damage, bool texels, std::vector<int64_t>& areas) {
        // The size is set before Reset, and the failure message further down counts on the width
        // of 480 to turn an index into x and y.
        screenW = 480, screenH = 320;
        Reset();
        // Three settings are played: texel boxes, whole item boxes, and no tracking. The last is
        // the reference for the other two.
        Graphics::damageTracking = damage;
        Graphics::texelDamage = texels;
        MakeCamera();
        MakeSprite("backdrop", {0, 0, 0}, {40, 90, 60, 255}, 1200)->sortingOrder = -10;
        World w;
        for (const Painted& p : table) {
            auto t = std::make_shared<Texture2D>(p.w, p.h);
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) t->SetPixel32(x, y, pattern(x, y));
            // Applied before the first frame, so the fill is not taken for a change in the frames
            // that are measured.
            t->Apply();
            if (p.point) t->filterMode = FilterMode::Point;
            auto* sr = MakeSprite("painted", p.pos, {255, 255, 255, 255});
            sr->sprite = Sprite::Create(t);
            sr->flipX = p.flipX;
            sr->flipY = p.flipY;
            sr->transform()->SetLocalScale(p.scale);
            sr->transform()->SetLocalEulerAngles({0, 0, p.angle});
            w.tex.push_back(t);
        }
        w.atlas = RenderTest::SolidTexture(64, 64, {200, 120, 40, 255});
        auto* cut = MakeSprite("cut", {2.5f, -0.5f, 0}, {255, 255, 255, 255});
        // The cut takes x 20 to 50 and y 12 to 30 of the atlas. One stamp covers x 0 to 20, the
        // other starts at y 30, so both end right at the border without overlapping the cut.
        cut->sprite = Sprite::Create(w.atlas, Rect{20, 12, 30, 18}, {0.5f, 0.5f}, 10);
        w.mask = RenderTest::SolidTexture(32, 32, {0, 0, 0, 90});
        auto* revealed = MakeSprite("revealed", {4.5f, -3, 0}, {255, 120, 0, 255});
        revealed->transform()->SetLocalScale({3, 2, 1});
        auto reveal = Material::Create(MaterialType::Reveal);
        // The mask is stamped like any other texture, but it reaches the screen through the
        // material and not through the sprite's own picture.
        reveal->SetTexture("_MaskTex", w.mask);
        revealed->sharedMaterial = reveal;
        std::vector<std::vector<uint32_t>> frames;
        for (auto& step : script) {
            step(w);
            Application::Step(1);
            const RenderTarget& f = Graphics::frame();
            frames.emplace_back(f.data(), f.data() + static_cast<size_t>(f.width()) * f.height());
            areas.push_back(Graphics::damage().Area());
        }
        return frames;
    };
    std::vector<int64_t> texelAreas, itemAreas, fullAreas;
    const auto texels = play(true, true, texelAreas);
    const auto items = play(true, false, itemAreas);
    const auto full = play(false, false, fullAreas);
    // Both tracked plays must match the reference in every frame, and the finer method may never
    // redraw more than the coarser one.
    for (size_t i = 0; i < full.size(); ++i) {
        size_t differing = 0, first = 0;
        for (size_t k = 0; k < full[i].size(); ++k)
            if (texels[i][k] != full[i][k] && !differing++) first = k;
        // `first` is set only while `differing` is still 0, so it keeps the earliest wrong pixel:
        // index 481 is reported as x 1, y 1.
        EXPECT_EQ(differing, 0u) << "frame " << i << ", first at x " << first % 480 << " y " << first / 480;
        EXPECT_EQ(items[i], full[i]) << "frame " << i;
        EXPECT_LE(texelAreas[i], itemAreas[i]) << "frame " << i;
    }
    // Frame 1 changes 5 by 5 texels of a 40 by 30 picture, so its box must stay below a quarter of
    // the item's box.
    EXPECT_LT(texelAreas[1] * 4, itemAreas[1]);  // a few texels of a large item
    EXPECT_LT(texelAreas[3] * 4, itemAreas[3]);
    EXPECT_EQ(texelAreas[7], itemAreas[7]);  // history lost: the whole item
    EXPECT_EQ(texelAreas.back(), 0);
}

// A window with a long wrapped text in a masked scroll view: it pops open,
// its text scrolls by fractions of a pixel and a small badge over the text
// blinks, so redrawn tiles cut through lines that did not change. Every
// damage-tracked frame equals the full redraw.
TEST_F(DamageTest, ALongWrappedTextWindowDrawsLikeItsFullRedraw) {
    auto play = [this](bool damage) {
        Reset();
        Graphics::damageTracking = damage;
        // Set before the camera and the canvas are made, so the window is laid out on the larger
        // screen in both plays.
        Screen::SetPhysicalSize(640, 400);
        Camera* camera = MakeCamera();
        camera->backgroundColor = {0.2f, 0.5f, 0.3f, 1};
        auto* canvas = MakeCanvas();
        Image* shade = MakeGraphic(canvas->transform(), "Shade", {0, 0}, {640, 400}, {0, 0, 0, 0.5f});
        Image* panel = MakeGraphic(shade->transform(), "Panel", {0, 0}, {560, 340}, {1, 0.98f, 0.93f, 1});
        Image* viewport = MakeGraphic(panel->transform(), "Scroll", {0, -10}, {500, 280}, {1, 1, 1, 0});
        // Clips the text to the viewport, which is 280 high, while the text is given 900 and may
        // run over even that.
        viewport->gameObject()->AddComponent<RectMask2D>();
        Text* text = MakeGraphic<Text>(viewport->transform(), "Text", {0, 0}, {480, 900}, {0.2f, 0.2f, 0.25f, 1});
        text->fontSize = 19;
        text->alignment = TextAnchor::UpperLeft;
        text->horizontalOverflow = HorizontalWrapMode::Wrap;
        text->verticalOverflow = VerticalWrapMode::Overflow;
        std::string body;
        for (int i = 0; i < 12; ++i)
            body += "By using this app you agree to these terms of use. Parents keep the keys, children keep "
                    "the fun, and nothing leaves the device without a grown-up's yes. ";
        text->text = body;
        Image* badge = MakeGraphic(panel->transform(), "Badge", {37, 21}, {23, 17}, {1, 0.3f, 0.2f, 1});
        auto* panelRect = static_cast<RectTransform*>(panel->transform());
        auto* textRect = static_cast<RectTransform*>(text->transform());
        std::vector<std::vector<uint32_t>> frames;
        for (int f = 0; f < 24; ++f) {
            // Grows from 0.6 by 0.1 a frame and stays at 1 from then on, so the opening frames
            // scale every glyph.
            const float open = std::min(1.0f, 0.6f + 0.1f * static_cast<float>(f));
            panelRect->SetLocalScale({open, open, 1});
            // Moves by 0.37 a frame from frame 7 on, up to 6.29 in the last one, so the lines keep
            // landing between whole pixels.
            if (f >= 6) textRect->SetAnchoredPosition({0, 0.37f * static_cast<float>(f - 6)});
            // Hidden in every third frame. In frame 6 the scale is already 1 and the text still at
            // its start, so the badge going away is the only change and the redraw cuts through
            // lines that stand still.
            badge->gameObject()->SetActive(f % 3 != 0);
            Application::Step(1);
            const RenderTarget& t = Graphics::frame();
            frames.emplace_back(t.data(), t.data() + static_cast<size_t>(t.width()) * t.height());
        }
        return frames;
    };
    auto partial = play(true);
    auto full = play(false);
    for (size_t i = 0; i < full.size(); ++i) {
        ASSERT_EQ(partial[i].size(), full[i].size()) << "frame " << i;
        size_t differing = 0;
        for (size_t k = 0; k < full[i].size(); ++k) differing += partial[i][k] != full[i][k];
        EXPECT_EQ(differing, 0u) << "frame " << i;
    }
}

TEST(DamageTracker, OrderAndContentDecideWhatIsMarked) {
    // Three items; the middle one's box alone is marked when it moves, the
    // boxes of two swapped overlapping items when their order changes.
    auto item = [](float x, float y, float size, float a = 1) {
        // Builds a square with its corners at (x, y) and (x + size, y + size). Equal arguments
        // give equal content, so repeating a list of items stands for a still frame.
        DrawItem it;
        it.count = 4;
        it.verts[0] = {x, y, 0, 0, 0, 0};
        it.verts[1] = {x + size, y, 1, 0, 1, 0};
        it.verts[2] = {x + size, y + size, 1, 1, 1, 1};
        it.verts[3] = {x, y + size, 0, 1, 0, 1};
        it.tint = {1, 1, 1, a};
        return it;
    };
    // One tracker serves all the frames below, as each is judged against the one before it. The
    // order of the calls in this test therefore matters.
    DamageTracker t;
    DrawRegion r;
    auto frame = [&](std::vector<DrawItem> items) {
        // A frame is described in this order: size, clear colour, items from back to front, and
        // then Finish, which writes the damage to `r`.
        t.Begin(256, 256);
        t.AddClear(Color::black());
        t.AddItems(items.data(), items.size());
        t.Finish(r);
    };
    frame({item(0, 0, 16), item(100, 100, 16), item(200, 200, 16)});
    // The first frame has nothing to be compared with, so all of it counts as changed.
    EXPECT_TRUE(r.Full());
    frame({item(0, 0, 16), item(100, 100, 16), item(200, 200, 16)});
    EXPECT_TRUE(r.Empty());
    frame({item(0, 0, 16), item(108, 100, 16), item(200, 200, 16)});
    // The box moved from 100..116 to 108..124. Column 100 belongs only to the old place and column
    // 123 only to the new one, so both must be marked.
    EXPECT_TRUE(r.Touches(100, 100, 101, 101));
    EXPECT_TRUE(r.Touches(123, 100, 124, 101));
    EXPECT_FALSE(r.Touches(0, 0, 16, 16));
    EXPECT_FALSE(r.Touches(200, 200, 216, 216));
    // Swapped order, same content: both places are redrawn.
    frame({item(0, 0, 16), item(200, 200, 16), item(108, 100, 16)});
    EXPECT_FALSE(r.Empty());
    // A clear colour change redraws all.
    t.Begin(256, 256);
    // The item list shrinks to one here as well, but that alone would mark only the boxes of the
    // missing items; the clear colour is what makes the region full.
    t.AddClear(Color::white());
    DrawItem same = item(0, 0, 16);
    t.AddItems(&same, 1);
    t.Finish(r);
    EXPECT_TRUE(r.Full());
    // A texture's new pixels count once applied.
    auto tex = RenderTest::SolidTexture(4, 4, {1, 2, 3, 255});
    // The item holds a plain pointer, so `tex` has to live until the last frame below.
    same.texture = tex.get();
    // The first call takes in the return to a black clear colour and the new texture; the second
    // shows that the tracker is at rest before the texels change.
    frame({same});
    frame({same});
    EXPECT_TRUE(r.Empty());
    tex->SetPixel32(1, 1, {9, 9, 9, 255});
    // The write has not been applied yet, so the frame still counts as unchanged.
    frame({same});
    EXPECT_TRUE(r.Empty());
    tex->Apply();
    frame({same});
    EXPECT_TRUE(r.Touches(0, 0, 16, 16));
    // The item covers only 0 to 16, so the new texels must not mark anything from 32 on.
    EXPECT_FALSE(r.Touches(32, 32, 256, 256));
}

}  // namespace
