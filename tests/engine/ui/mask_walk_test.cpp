// The one walk down a canvas that carries clips and group alphas must give
// every graphic what the walk up from it gives: the same clip rectangle to
// the bit, the same alpha, the same hidden-mask answer, in draw order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ui/Mask.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

class MaskWalkTest : public RenderTest::Fixture {
protected:
    // Compares the walk with the per-graphic answers over every root canvas.
    void ExpectWalkMatchesLookUps(const char* when) {
        SCOPED_TRACE(when);
        for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
            std::vector<CanvasGraphic> walked;
            MaskClipping::CollectGraphics(*canvas, walked);
            const std::vector<Graphic*> order = canvas->GraphicsInDrawOrder();
            ASSERT_EQ(walked.size(), order.size());
            for (size_t i = 0; i < order.size(); ++i) {
                const Graphic& g = *order[i];
                SCOPED_TRACE(g.gameObject()->name);
                EXPECT_EQ(walked[i].graphic, &g);
                const auto clip = MaskClipping::ClipOf(g);
                ASSERT_EQ(walked[i].clip.has_value(), clip.has_value());
                if (clip) {
                    EXPECT_EQ(std::memcmp(&*walked[i].clip, &*clip, sizeof(Rect)), 0);
                }
                const float alpha = CanvasGroup::GroupAlpha(g.gameObject());
                EXPECT_EQ(std::memcmp(&walked[i].alpha, &alpha, sizeof alpha), 0);
                EXPECT_EQ(walked[i].hiddenMaskGraphic, MaskClipping::IsHiddenMaskGraphic(g));
            }
        }
    }
};

TEST_F(MaskWalkTest, ClipsAlphasAndHiddenMasksMatchTheLookUpsFromEachGraphic) {
    MakeCamera();
    auto* outer = GameObject::Create("Outer");  // a plain object above the canvas, with a group
    outer->AddComponent<CanvasGroup>()->alpha = 0.9f;
    Canvas* canvas = MakeCanvas();
    canvas->transform()->SetParent(outer->transform(), false);
    canvas->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.7f;

    // A viewport with a RectMask2D (its own graphic clipped too), a rotated
    // Mask inside it that hides its graphic, and rows under both.
    auto* view = MakeGraphic(canvas->transform(), "View", {13.3f, -7.1f}, {201.7f, 99.3f});
    view->gameObject()->AddComponent<RectMask2D>();
    auto* round = MakeGraphic(view->transform(), "Round", {30.1f, 10.7f}, {80.3f, 60.9f});
    auto* roundMask = round->gameObject()->AddComponent<Mask>();
    roundMask->showMaskGraphic = false;
    round->transform()->SetLocalEulerAngles({0, 0, 17});
    auto* both = MakeGraphic(round->transform(), "Both", {-3.3f, 2.9f}, {50.1f, 40.7f});
    both->gameObject()->AddComponent<RectMask2D>();
    both->gameObject()->AddComponent<Mask>();
    auto* deep = MakeGraphic(both->transform(), "Deep", {900, 0}, {20, 20});  // wholly outside
    deep->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.3f;
    auto* ignoring = MakeGraphic(deep->transform(), "Ignoring", {1, 1}, {10, 10});
    auto* ignore = ignoring->gameObject()->AddComponent<CanvasGroup>();
    ignore->alpha = 0.6f;
    ignore->ignoreParentGroups = true;
    MakeGraphic(ignoring->transform(), "UnderIgnoring", {2, 2}, {5, 5});
    // An object without a rect inside the canvas: the clips above it stop there.
    auto* plain = GameObject::Create("Plain", view->transform());
    MakeGraphic(plain->transform(), "UnderPlain", {0, 0}, {10, 10});
    auto* plainMasked = MakeGraphic(plain->transform(), "PlainMasked", {5, 5}, {30, 30});
    plainMasked->gameObject()->AddComponent<RectMask2D>();
    MakeGraphic(plainMasked->transform(), "UnderPlainMasked", {1, 1}, {50, 50});
    // A nested canvas (switched off below), an inactive branch, a disabled
    // mask and group, a mask being destroyed, and a second of each kind on one object.
    auto* nestedGo = GameObject::Create<RectTransform>("Nested", round->transform());
    auto* nested = nestedGo->AddComponent<Canvas>();
    MakeGraphic(nestedGo->transform(), "InNested", {3, 3}, {30, 30});
    auto* off = MakeGraphic(view->transform(), "Off", {0, 0}, {10, 10});
    MakeGraphic(off->transform(), "UnderOff", {0, 0}, {10, 10});
    auto* disabledMask = MakeGraphic(view->transform(), "DisabledMask", {-40, 0}, {30, 30});
    disabledMask->gameObject()->AddComponent<RectMask2D>()->SetEnabled(false);
    disabledMask->gameObject()->AddComponent<CanvasGroup>()->SetEnabled(false);
    MakeGraphic(disabledMask->transform(), "UnderDisabledMask", {0, 0}, {60, 60});
    auto* dying = MakeGraphic(view->transform(), "Dying", {40, 0}, {30, 30});
    dying->gameObject()->AddComponent<Mask>();
    MakeGraphic(dying->transform(), "UnderDying", {0, 0}, {60, 60});
    auto* twice = MakeGraphic(canvas->transform(), "Twice", {-100, 50}, {40, 40});
    twice->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    twice->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.25f;
    auto* firstMask = twice->gameObject()->AddComponent<Mask>();
    twice->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    MakeGraphic(twice->transform(), "UnderTwice", {5, 5}, {60, 60});
    // A second root canvas without masks of its own.
    Canvas* other = MakeCanvas(1, "Other");
    MakeGraphic(other->transform(), "OtherGraphic", {0, 0}, {50, 50});

    Application::Step(1);
    ExpectWalkMatchesLookUps("everything on");
    off->gameObject()->SetActive(false);
    nested->SetEnabled(false);
    Engine::Destroy(dying->GetComponent<Mask>());
    ExpectWalkMatchesLookUps("branch off, nested canvas off, a mask being destroyed");
    Application::Step(1);
    firstMask->SetEnabled(false);
    roundMask->showMaskGraphic = true;
    ExpectWalkMatchesLookUps("after the frame, the first mask of two off");
    view->gameObject()->GetComponent<RectMask2D>()->SetEnabled(false);
    round->GetComponent<Mask>()->SetEnabled(false);
    both->GetComponent<RectMask2D>()->SetEnabled(false);
    both->GetComponent<Mask>()->SetEnabled(false);
    plainMasked->GetComponent<RectMask2D>()->SetEnabled(false);
    for (Mask* m : twice->GetComponents<Mask>()) m->SetEnabled(false);
    ASSERT_EQ(MaskClipping::ActiveMasks(), 0);
    ExpectWalkMatchesLookUps("no mask anywhere");
}

}  // namespace
