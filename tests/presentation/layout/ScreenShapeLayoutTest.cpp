// Layout components per screen shape, and the inner scroll view that hands
// cross-axis drags to the outer one.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/ScrollRect.h"
#include "engine/util/Log.h"
#include "presentation/layout/InnerScrollRect.h"
#include "presentation/layout/ScreenShapeLayout.h"
#include "support/RenderFixtures.h"

using namespace Engine;
using namespace LumoCore;

namespace {

// Each test builds its world from engine objects and reads the result back from the transforms.
// The canvas is created on first use, so tests of plain scene objects run without one.
class ScreenShapeLayoutTest : public RenderTest::Fixture {
protected:
    void SetUp() override {
        // The base fixture is set up first and the capture opened last, so Errors() holds what the
        // test itself logs, not messages from the setup.
        RenderTest::Fixture::SetUp();
        Graphics::renderingEnabled = false;
        capture = std::make_unique<ScopedLogCapture>();
    }
    void TearDown() override {
        // Reverse order of SetUp: the capture ends before the base fixture takes the world down.
        capture.reset();
        RenderTest::Fixture::TearDown();
    }
    // Inside the fixture this method's name hides the engine class of the same name, so the class
    // has to be written with its namespace.
    void Screen(int w, int h) { Engine::Screen::SetPhysicalSize(w, h); }
    RectTransform* UiObject(const std::string& name, Vector2 size = {100, 100}) {
        // The pointer is kept between calls, so code that resets the application must also set it
        // to null. Otherwise new rects would be parented to a canvas of the old world.
        if (!canvas) canvas = MakeCanvas();
        auto* go = GameObject::Create<RectTransform>(name, canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta(size);
        return rt;
    }
    std::vector<std::string> Errors() { return capture->Sink().Texts(LogLevel::Error); }

    Canvas* canvas = nullptr;
    std::unique_ptr<ScopedLogCapture> capture;
};

TEST_F(ScreenShapeLayoutTest, UniversalRectTakesTheCurrentShapesPair) {
    struct Case {
        int w, h;
        float scale;
        Vector2 position;
    };
    // Width over height is 1.33, 1.78 and 2.22 for the landscape cases, and the portrait cases are
    // the same sizes turned round. Each shape has its own scale and position, so picking a
    // neighbour's pair fails both checks.
    for (Case c : {Case{1024, 768, 1.1f, {1, 0}}, Case{1920, 1080, 1.2f, {2, 0}}, Case{2400, 1080, 1.3f, {3, 0}},
                   Case{768, 1024, 1.4f, {4, 0}}, Case{1080, 1920, 1.5f, {5, 0}}, Case{1080, 2400, 1.6f, {6, 0}}}) {
        // Each case needs a fresh world. The old canvas is forgotten with it, and the screen size
        // is set before UiObject builds the next one.
        Application::ResetForTests();
        canvas = nullptr;
        Screen(c.w, c.h);
        auto* rt = UiObject("Panel");
        auto* u = rt->gameObject()->AddComponent<UniversalRectTransfromToScreen>();
        // The values are filled in after AddComponent and still count, because the component
        // applies them during the frame stepped below.
        u->_scaleLandscape = 1.1f, u->_positionLandscape = {1, 0};
        u->_scaleWide = 1.2f, u->_positionWide = {2, 0};
        u->_scaleVeryWide = 1.3f, u->_positionVeryWide = {3, 0};
        u->_scalePortrait = 1.4f, u->_positionPortrait = {4, 0};
        u->_scaleTall = 1.5f, u->_positionTall = {5, 0};
        u->_scaleVeryTall = 1.6f, u->_positionVeryTall = {6, 0};
        int applied = 0;
        u->OnApplyCompleted.Add([&] { ++applied; });
        Application::Step(1);
        EXPECT_FLOAT_EQ(rt->localScale().x, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(rt->anchoredPosition(), c.position) << c.w << "x" << c.h;
        // Exactly one call after one frame, so applying the pair twice would fail here even though
        // the transform would look right.
        EXPECT_EQ(applied, 1);
    }
}

TEST_F(ScreenShapeLayoutTest, AZeroScaleKeepsTheScaleButStillMoves) {
    Screen(1920, 1080);
    auto* rt = UiObject("Panel");
    // Start values that differ from both the engine defaults and the unset fields, so "kept" and
    // "moved" can be told apart.
    rt->SetLocalScale({0.7f, 0.7f, 0.7f});
    rt->SetAnchoredPosition({40, 40});
    rt->gameObject()->AddComponent<UniversalRectTransfromToScreen>();  // nothing stored
    Application::Step(1);
    EXPECT_FLOAT_EQ(rt->localScale().x, 0.7f);
    // A stored zero scale means "leave the scale", while a zero position is a real target: the
    // rect moves from (40, 40) to the origin.
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{0, 0}));
}

TEST_F(ScreenShapeLayoutTest, PositionComponentsRefuseTheOtherOrientation) {
    // 2400x1080 is a landscape shape, so the portrait component has no case for it and the
    // landscape one reads its very wide field.
    Screen(2400, 1080);
    auto* portrait = GameObject::Create("Sprite")->AddComponent<PositionToPortraitScreen>();
    portrait->transform()->SetLocalPosition({9, 9, 9});
    int applied = 0;
    portrait->OnApplyCompleted.Add([&] { ++applied; });
    auto* landscape = GameObject::Create("Other")->AddComponent<PositionToLandscapeScreen>();
    landscape->_veryWide = {3, 4};
    Application::Step(1);
    // Comparing the whole list proves there was one error in all: the portrait component logged it
    // and the landscape component logged none.
    EXPECT_EQ(Errors(), std::vector<std::string>{"No case found for screenType[VeryWide]"});
    // Completion is raised even when no case matched, so listeners can't take it as a sign that
    // the object moved.
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(portrait->transform()->localPosition(), (Vector3{9, 9, 9}));
    EXPECT_EQ(landscape->transform()->localPosition(), (Vector3{3, 4, 0}));  // a scene object: local position
}

TEST_F(ScreenShapeLayoutTest, VeryWideScreensTakeTheWideValuesWhereTheirOwnAreMissing) {
    Screen(2400, 1080);
    auto* go = GameObject::Create("Scaled");
    auto* perScreen = go->AddComponent<ScreenScripts::ScalePerScreen>();
    // Only wide and iPad values are set. On this very wide screen the wide pair is taken, the 2
    // stays unused, and z keeps its 1.
    perScreen->_wideX = 1.1f, perScreen->_wideY = 0.9f, perScreen->_ipadX = 2;
    Application::Step(1);
    EXPECT_EQ(go->transform()->localScale(), (Vector3{1.1f, 0.9f, 1}));

    auto* scaled = GameObject::Create("Scaler");
    auto* scaler = scaled->AddComponent<TransformScaler>();  // fixed at creation, with the defaults
    scaler->_scaleDefaultLandscape = 2, scaler->_scaleVeryWide = 0.5f, scaler->_scaleWide = 3;
    // The new field values have no effect until FixScale runs again, since the pass at creation
    // has already used the defaults.
    scaler->FixScale();
    EXPECT_FLOAT_EQ(scaled->transform()->localScale().x, 1.0f);  // 2 x 0.5, never x 3
    scaler->ScaleBy(0);  // not > 0: no change
    EXPECT_FLOAT_EQ(scaled->transform()->localScale().y, 1.0f);

    auto* pos = GameObject::Create("Placed")->AddComponent<ScreenScripts::PositionPerScreen>();
    // This component has a very wide field of its own, which wins over the wide and iPad ones.
    pos->_veryWide = {1, 1}, pos->_wide = {2, 2}, pos->_ipad = {3, 3};
    Application::Step(1);
    EXPECT_EQ(pos->transform()->localPosition(), (Vector3{1, 1, 0}));
}

TEST_F(ScreenShapeLayoutTest, FitToScreenScalesUiRectsByEffect) {
    Screen(1280, 720);
    auto* screen = UiObject("Screen", {1280, 720});
    struct Case {
        ScreenScripts::EffectType effect;
        Vector2 size;
        float scale;
    };
    // On a 1280x720 screen, Y gives 720 / 360 = 2 and X gives 1280 / 640 = 2. A 2000 wide rect
    // would get 0.64, but X doesn't shrink it. XY compares 1280 / 400 = 3.2 with 720 / 360 = 2 and
    // takes 3.2.
    for (Case c : {Case{ScreenScripts::EffectType::Y, {400, 360}, 2.0f},
                   Case{ScreenScripts::EffectType::X, {2000, 100}, 1.0f},  // wider than the screen: left at 1
                   Case{ScreenScripts::EffectType::X, {640, 100}, 2.0f},
                   Case{ScreenScripts::EffectType::XY, {400, 360}, 3.2f},  // covers: the larger ratio
                   Case{ScreenScripts::EffectType::XY, {400, 0}, 1.0f}}) {  // no height: nothing to scale by
        auto* rt = UiObject("Fit", c.size);
        auto* fit = rt->gameObject()->AddComponent<ScreenScripts::FitToScreen>();
        fit->_effectType = c.effect;
        fit->_screen = Ref<RectTransform>(screen);
        // Called directly with no frame stepped, so the effect and the screen reference must both
        // be set before this line.
        fit->Fit();
        EXPECT_FLOAT_EQ(rt->localScale().x, c.scale) << c.size.x << "x" << c.size.y;
        // The rect without height would divide 720 by 0. The check on y makes sure no infinity
        // reaches the transform.
        EXPECT_TRUE(std::isfinite(rt->localScale().y));
    }
}

TEST_F(ScreenShapeLayoutTest, FitToScreenStretchesASceneSpriteOverTheView) {
    Screen(1280, 720);
    MakeCamera(5.0f);  // 10 units tall, 17.78 wide
    auto* go = GameObject::Create("Background");
    // The 200x100 texture covers 2x1 world units, which is why the expected x scale below is the
    // view width divided by 2.
    go->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(RenderTest::SolidTexture(200, 100, {1, 2, 3, 255}));
    auto* fit = go->AddComponent<ScreenScripts::FitToScreen>();
    // Leaves the fitting to the explicit Fit calls, with the settings each of them is meant to
    // test.
    fit->_initiateInStart = false;
    fit->Fit();
    EXPECT_NEAR(go->transform()->localScale().x, 17.7778f / 2, 1e-3f);
    EXPECT_NEAR(go->transform()->localScale().y, 10.0f, 1e-3f);
    // Back to 1 so that the second fit can't pass on values left by the first.
    go->transform()->SetLocalScale({1, 1, 1});
    fit->_keepAspectRatio = true;
    fit->Fit();
    EXPECT_NEAR(go->transform()->localScale().y, 10.0f, 1e-3f);
    // With the aspect kept, both axes take the larger of 8.89 and 10. The sprite becomes 20 units
    // wide and overlaps the 17.78 wide view instead of leaving a gap.
    EXPECT_NEAR(go->transform()->localScale().x, 10.0f, 1e-3f);
}

// A vertical page of 1000 with a horizontal strip of 600 inside, in a 300x200 view.
class InnerScrollRectTest : public RenderTest::Fixture {
protected:
    void SetUp() override {
        RenderTest::Fixture::SetUp();
        Graphics::renderingEnabled = false;
        MakeEventSystem();
        MakeCamera();
        auto* canvas = MakeCanvas();
        auto* view = MakeGraphic(canvas->transform(), "Page", {0, 0}, {300, 200}, {1, 1, 1, 0.1f});
        outer = view->gameObject()->AddComponent<ScrollRect>();
        outer->horizontal = false;
        // Without inertia the content rests where the drag left it, so positions can be compared
        // after the release.
        outer->inertia = false;
        page = MakeGraphic(view->transform(), "PageContent", {0, 0}, {300, 1000}, {1, 1, 1, 0.1f})->rectTransform();
        // Anchored and pivoted at the top, the page is at y 0 when unscrolled, and y grows as it
        // is dragged up. The same idea on the left edge makes the strip's x go negative.
        page->SetAnchors({0.5f, 1}, {0.5f, 1});
        page->SetPivot({0.5f, 1});
        page->SetAnchoredPosition({0, 0});
        outer->content = Ref(page);
    }
    // Works under the page or under any other transform. The strip field points at the content
    // made last, so a test that adds two strips loses the first.
    InnerScrollRect* AddStrip(Transform* parent) {
        auto* stripView = MakeGraphic(parent, "Strip", {0, -100}, {300, 100}, {1, 1, 1, 0.1f});
        stripView->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
        // Set again after the anchors changed, so that the 100 is measured down from the parent's
        // top edge.
        stripView->rectTransform()->SetAnchoredPosition({0, -100});
        auto* inner = stripView->gameObject()->AddComponent<InnerScrollRect>();
        inner->vertical = false;
        inner->inertia = false;
        strip = MakeGraphic(stripView->transform(), "StripContent", {0, 0}, {600, 100}, {1, 1, 1, 0.1f})
                    ->rectTransform();
        strip->SetAnchors({0, 0.5f}, {0, 0.5f});
        strip->SetPivot({0, 0.5f});
        strip->SetAnchoredPosition({0, 0});
        inner->content = Ref(strip);
        return inner;
    }
    void Swipe(Vector2 from, Vector2 to) {
        TestInput::Press(from);
        Application::Step(1);
        // Eight equal moves with a frame after each, so the scroll views see a gradual drag. From
        // (160, 100) to (150, 180) each step is (-1.25, 10), which keeps the main axis clear from
        // the first move.
        for (int i = 1; i <= 8; ++i) {
            TestInput::Move(from + (to - from) * (i / 8.0f));
            Application::Step(1);
        }
        TestInput::Release(to);
        Application::Step(1);
    }

    ScrollRect* outer = nullptr;
    RectTransform* page = nullptr;
    RectTransform* strip = nullptr;
};

TEST_F(InnerScrollRectTest, CrossAxisSwipesGoToTheOuterView) {
    AddStrip(page);
    // The strip sits at screen y 100 (bottom-left origin) in the middle of the view.
    Swipe({160, 60 + 40}, {150, 100 + 80});  // mostly up: the page scrolls
    EXPECT_GT(page->anchoredPosition().y, 30);
    EXPECT_EQ(strip->anchoredPosition().x, 0);
    // The strip travelled up with the page, so the second swipe is shifted by the same amount to
    // start on it again.
    const float pageY = page->anchoredPosition().y;
    Swipe({200, 100 + pageY}, {80, 110 + pageY});  // mostly left: the strip scrolls
    EXPECT_LT(strip->anchoredPosition().x, -50);
    EXPECT_NEAR(page->anchoredPosition().y, pageY, 0.01f);
}

TEST_F(InnerScrollRectTest, WithoutAnOuterViewTheDragStaysInside) {
    auto* canvas = MakeCanvas(5, "Alone");
    auto* inner = AddStrip(canvas->transform());
    // No scroll view sits above this strip, so there is nothing to hand the drag to.
    EXPECT_FALSE(inner->_parentScrollRect);
    Swipe({160, 140}, {150, 190});  // mostly vertical on a horizontal strip
    EXPECT_EQ(page->anchoredPosition().y, 0);
    // With no outer view, the 10 units of sideways travel still scroll the strip, although the
    // swipe is mostly vertical.
    EXPECT_NE(strip->anchoredPosition().x, 0);
}

}  // namespace
