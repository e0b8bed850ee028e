/*
 * Feeds pointer input into the UI event system and checks which objects receive which handler
 * calls, and in what order. Recorder components append "name:event" strings to one shared log, and
 * the expected lists are compared with it as a whole, so a surplus or misplaced event fails a test
 * too. Input queued through TestInput is acted on when Application::Step runs a frame, so the way
 * steps are placed between inputs is part of what is tested. The raycast tests skip input and read
 * the hit list at a point through HitNames. Points are pixels on a 320 x 200 screen: {160, 100} is
 * its middle, where centred graphics and sprites at the world origin coincide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RenderFixtures.h"
#include "engine/physics/Collider2D.h"
#include "engine/ui/Selectable.h"

using namespace Engine;

namespace {

// The list is a function-local static: it is built on first use and outlives a single test, which
// is why SetUp has to clear it.
std::vector<std::string>& Log() {
    static std::vector<std::string> l;
    return l;
}

// Records every pointer event it receives.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    ENGINE_CLONEABLE(Recorder)
    bool noThreshold = false;
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    // Leaves no entry in the log, so the expected lists do not show this call. It changes the
    // event itself, which is passed by reference; the setting then applies to the drag that may
    // follow.
    void OnInitializePotentialDrag(PointerEventData& e) override {
        if (noThreshold) e.useDragThreshold = false;
    }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }

private:
    // The object's name goes in front, so one log can tell several recorders apart and still keep
    // the order of their events.
    void Note(const char* what) { Log().push_back(name() + ":" + what); }
};

class EventSystemTest : public RenderTest::Fixture {
protected:
    // The base SetUp goes first because the helpers build on the fixture it prepares. Canvases are
    // left to the tests, since some need several with different sorting orders.
    void SetUp() override {
        RenderTest::Fixture::SetUp();
        Log().clear();
        MakeEventSystem();
        MakeCamera();
    }
    // Keeps the order in which RaycastAllAt returns its results, so comparing with a list checks
    // front-to-back order as well as membership. The result is empty when nothing is hit.
    std::vector<std::string> HitNames(Vector2 screen) {
        std::vector<std::string> names;
        for (auto& r : EventSystem::RaycastAllAt(screen)) names.push_back(r.gameObject->name);
        return names;
    }
    using V = std::vector<std::string>;
};

TEST_F(EventSystemTest, TapSendsDownUpClickInOrder) {
    auto* canvas = MakeCanvas();
    auto* img = MakeGraphic(canvas->transform(), "button", {0, 0}, {100, 60});
    img->gameObject()->AddComponent<Recorder>();
    // The button spans x 110 to 210 and y 70 to 130, so the tap lands in its middle. The exit at
    // the end comes from lifting the pointer, not from moving it off the button.
    Tap({160, 100});
    EXPECT_EQ(Log(), (V{"button:enter", "button:down", "button:up", "button:click", "button:exit"}));
}

TEST_F(EventSystemTest, PressDragReleaseOrdersUpClickEndDrag) {
    auto* canvas = MakeCanvas();
    auto* img = MakeGraphic(canvas->transform(), "handle", {0, 0}, {200, 150});
    img->gameObject()->AddComponent<Recorder>();
    TestInput::Press({160, 100});
    Application::Step(1);
    TestInput::Move({164, 100});  // under the 10 px threshold: no drag yet
    Application::Step(1);
    EXPECT_EQ(Log(), (V{"handle:enter", "handle:down"}));
    // Now 20 px from the press, so the threshold is passed: this frame gives both the begin and
    // the first drag, and the move to 190 gives the second drag.
    TestInput::Move({180, 100});
    Application::Step(1);
    TestInput::Move({190, 100});
    Application::Step(1);
    // The handle spans x 60 to 260, so the release is still over it. That is why a click arrives
    // even after a drag, between the up and the end.
    TestInput::Release({190, 100});
    Application::Step(1);
    EXPECT_EQ(Log(), (V{"handle:enter", "handle:down", "handle:begin", "handle:drag", "handle:drag", "handle:up",
                        "handle:click", "handle:end", "handle:exit"}));
}

TEST_F(EventSystemTest, DragThresholdIsSetPerEvent) {
    auto* canvas = MakeCanvas();
    auto* img = MakeGraphic(canvas->transform(), "h", {0, 0}, {200, 150});
    // Set before the press is queued, so that the recorder's potential-drag handler already finds
    // it when the event reaches it.
    img->gameObject()->AddComponent<Recorder>()->noThreshold = true;
    TestInput::Press({160, 100});
    Application::Step(1);
    // A move of 1 px is enough to begin the drag here; with the threshold left on, the 4 px move
    // in the test above gives nothing.
    TestInput::Move({161, 100});
    Application::Step(1);
    EXPECT_EQ(Log(), (V{"h:enter", "h:down", "h:begin", "h:drag"}));
}

TEST_F(EventSystemTest, ReleaseOutsideGivesNoClick) {
    auto* canvas = MakeCanvas();
    // Centred 100 px left of the middle, it covers x 20 to 100 and y 60 to 140, so {60, 100} is
    // inside and {300, 100} outside.
    auto* a = MakeGraphic(canvas->transform(), "a", {-100, 0}, {80, 80});
    a->gameObject()->AddComponent<Recorder>();
    TestInput::Press({60, 100});
    Application::Step(1);
    // No move is queued before this. The 240 px jump of the release itself passes the threshold,
    // so begin and drag are sent in this frame, ahead of the up.
    TestInput::Release({300, 100});
    Application::Step(1);
    // The press keeps its object: up and end drag go to it, the click does not.
    EXPECT_EQ(Log(), (V{"a:enter", "a:down", "a:begin", "a:drag", "a:up", "a:end", "a:exit"}));
}

TEST_F(EventSystemTest, RaycastOrderOfOverlappingUiAndWorldTargets) {
    // World: two overlapping colliders, sorted by layer then order.
    SortingLayer::Add("Front");
    auto* back = MakeSprite("worldBack", {0, 0, 0}, {255, 0, 0, 255});
    back->sortingOrder = 5;
    back->gameObject()->AddComponent<BoxCollider2D>();
    auto* front = MakeSprite("worldFront", {0, 0, 0}, {0, 255, 0, 255});
    // This sprite is given no sortingOrder, yet it must come before the ones with 5 and 7: the
    // layer is compared first, and the order counts within a layer.
    front->sortingLayerName = "Front";
    front->gameObject()->AddComponent<BoxCollider2D>();
    // Order 7 puts it before worldBack with 5. Its circle collider also shows that hits are sorted
    // across collider shapes.
    auto* mid = MakeSprite("worldMid", {0, 0, 0}, {0, 0, 255, 255});
    mid->sortingOrder = 7;
    mid->gameObject()->AddComponent<CircleCollider2D>();

    // UI: a low canvas with two siblings, a higher canvas on top.
    auto* low = MakeCanvas(0, "low");
    // Both siblings have the same rect, so just their place in the hierarchy can separate them:
    // the later one lies on top and is hit first.
    MakeGraphic(low->transform(), "lowFirst", {0, 0}, {100, 100});
    MakeGraphic(low->transform(), "lowSecond", {0, 0}, {100, 100});
    auto* high = MakeCanvas(3, "high");
    MakeGraphic(high->transform(), "highOnly", {0, 0}, {100, 100});

    // Canvas order 3 comes before 0, and both canvases come before the world sprites.
    EXPECT_EQ(HitNames({160, 100}), (V{"highOnly", "lowSecond", "lowFirst", "worldFront", "worldMid", "worldBack"}));
}

TEST_F(EventSystemTest, BlockedInactiveAndDisabledTargetsAreSkipped) {
    struct Case {
        const char* name;
        std::function<void(Image* top, CanvasGroup* group)> change;
        V expected;
    };
    // The last two rows belong together: the same blocksRaycasts = false hides "top" while the
    // group is enabled and has no effect once the group is disabled.
    const Case cases[] = {
        {"all live", [](Image*, CanvasGroup*) {}, {"top", "under"}},
        {"top not a raycast target", [](Image* t, CanvasGroup*) { t->raycastTarget = false; }, {"under"}},
        {"top disabled", [](Image* t, CanvasGroup*) { t->SetEnabled(false); }, {"under"}},
        {"top inactive", [](Image* t, CanvasGroup*) { t->gameObject()->SetActive(false); }, {"under"}},
        {"group lets rays through", [](Image*, CanvasGroup* g) { g->blocksRaycasts = false; }, {"under"}},
        {"group ignored when disabled", [](Image*, CanvasGroup* g) { g->blocksRaycasts = false; g->SetEnabled(false); }, {"top", "under"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* canvas = MakeCanvas();
        MakeGraphic(canvas->transform(), "under", {0, 0}, {100, 100});
        // The group sits on a parent of "top" alone, so a change to it cannot affect "under",
        // which hangs directly on the canvas.
        auto* holder = GameObject::Create<RectTransform>("holder", canvas->transform());
        auto* group = holder->AddComponent<CanvasGroup>();
        auto* top = MakeGraphic(holder->transform(), "top", {0, 0}, {50, 50});
        c.change(top, group);
        EXPECT_EQ(HitNames({160, 100}), c.expected);
        // Removed at once, so that the next case's raycast does not also find this case's
        // graphics.
        DestroyImmediate(canvas->gameObject());
    }
    // A disabled canvas takes no hits at all.
    auto* canvas = MakeCanvas();
    MakeGraphic(canvas->transform(), "x", {0, 0}, {100, 100});
    canvas->SetEnabled(false);
    EXPECT_TRUE(HitNames({160, 100}).empty());
}

TEST_F(EventSystemTest, GraphicShrunkToNothingTakesNoHits) {
    // A big button waiting at scale 0 to appear covers nothing, not every point near the canvas's origin.
    auto* canvas = MakeCanvas();
    auto* big = MakeGraphic(canvas->transform(), "big", {0, 0}, {300, 300});
    // A zero on one axis already flattens the rect to a line. At full scale it would span x 10 to
    // 310 and y -50 to 250, so both points below would hit it; the misses come from the scale
    // alone.
    for (Vector3 scale : {Vector3{0, 0, 1}, Vector3{1, 0, 1}, Vector3{0, 1, 1}}) {
        big->transform()->SetLocalScale(scale);
        EXPECT_TRUE(HitNames({20, 20}).empty());
        EXPECT_TRUE(HitNames({160, 100}).empty());
    }
    big->transform()->SetLocalScale({1, 1, 1});
    EXPECT_EQ(HitNames({160, 100}), V{"big"});
}

TEST_F(EventSystemTest, DisabledAndTriggerColliders) {
    auto* s = MakeSprite("solid", {0, 0, 0}, {255, 0, 0, 255});
    auto* box = s->gameObject()->AddComponent<BoxCollider2D>();
    auto* t = MakeSprite("trigger", {0, 0, 0}, {255, 0, 0, 255});
    t->sortingOrder = 1;
    // A trigger takes pointer hits like a solid collider, and its higher sortingOrder puts it
    // first.
    t->gameObject()->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    EXPECT_EQ(HitNames({160, 100}), (V{"trigger", "solid"}));
    // The sprite stays enabled and visible; without its collider it is no longer a target.
    box->SetEnabled(false);
    EXPECT_EQ(HitNames({160, 100}), (V{"trigger"}));
    // Outside the box (1 x 1 unit = 20 px at ortho size 5 on a 200 px screen).
    EXPECT_TRUE(HitNames({200, 100}).empty());
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhenInteractable) {
    auto* canvas = MakeCanvas();
    auto* img = MakeGraphic(canvas->transform(), "b", {0, 0}, {100, 60});
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Tap({160, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), img->gameObject());

    button->SetInteractable(false);
    Tap({160, 100});
    EXPECT_EQ(clicks, 1);
    Application::Step(1);
    EXPECT_EQ(img->crossFadeColor(), button->colors.disabledColor);

    // The button's own switch goes back on first, so that the group on the canvas above it is the
    // one thing left that can stop the click.
    button->SetInteractable(true);
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({160, 100});
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    Tap({160, 100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ButtonTintFollowsPress) {
    auto* canvas = MakeCanvas();
    auto* img = MakeGraphic(canvas->transform(), "b", {0, 0}, {100, 60});
    auto* button = img->gameObject()->AddComponent<Button>();
    TestInput::Press({160, 100});
    Application::Step(1);
    EXPECT_EQ(img->crossFadeColor(), button->colors.pressedColor);
    TestInput::Release({160, 100});
    Application::Step(1);
    // The tint does not return to the normal colour, because the press has also selected the
    // button and it stays selected after the release.
    EXPECT_EQ(img->crossFadeColor(), button->colors.selectedColor);
}

TEST_F(EventSystemTest, TapInOneFrameStillSeenAsDownThenUp) {
    auto* canvas = MakeCanvas();
    MakeGraphic(canvas->transform(), "b", {0, 0}, {100, 60})->gameObject()->AddComponent<Recorder>();
    TestInput::Press({160, 100});
    TestInput::Release({160, 100});
    // Both inputs are queued before this frame, but it handles the press alone. The release waits
    // for the next step, so code that looks once per frame can still see the pointer down.
    Application::Step(1);
    EXPECT_EQ(Log(), (V{"b:enter", "b:down"}));
    Application::Step(1);
    EXPECT_EQ(Log(), (V{"b:enter", "b:down", "b:up", "b:click", "b:exit"}));
}

}  // namespace
