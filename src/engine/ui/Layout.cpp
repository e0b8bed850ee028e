/*
 * Sizes and places UI rects from a shared registry of active layout groups and size fitters.
 * Controllers enter the registry when activated and leave when deactivated, and the first one to
 * enter also hooks the pass into the render phase. A pass collects the live controllers, sorts
 * them by depth and calls SetLayout on each for x, then on each for y. Groups and fitters ask
 * LayoutUtility for sizes, and LayoutUtility may ask a nested group, so size queries climb up from
 * the children while placement goes down from the parents.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine {

namespace {

struct Registry {
    bool installed = false;
    std::vector<Ref<Component>> controllers;  // groups and fitters, active ones
};
// The registry is built on first use, so it exists whenever the first controller activates.
Registry& R() {
    static Registry r;
    return r;
}

void Install() {
    if (R().installed) return;
    R().installed = true;
    // Before the renderer's own work in the render phase.
    Application::RegisterSystem(FramePhase::Render, -100, [] { LayoutRebuilder::RebuildAll(); });
}

// The duplicate check keeps a controller that activates again from being laid out twice in a pass.
// Registration order matters too: it decides between controllers of equal depth.
void Add(Component* c) {
    Install();
    Ref<Component> r(c);
    auto& v = R().controllers;
    if (std::find(v.begin(), v.end(), r) == v.end()) v.push_back(r);
}

void Remove(Component* c) { std::erase(R().controllers, Ref<Component>(c)); }

// A group counts only while active and enabled, whereas ElementOn and GraphicOn test just the
// component's own enabled flag.
LayoutGroup* GroupOn(const GameObject* go) {
    for (int i = 0; i < go->componentCount(); ++i)
        if (auto* g = dynamic_cast<LayoutGroup*>(go->GetComponentAt(i)); g && g->isActiveAndEnabled()) return g;
    return nullptr;
}

const LayoutElement* ElementOn(const GameObject* go) {
    for (int i = 0; i < go->componentCount(); ++i)
        if (auto* e = dynamic_cast<LayoutElement*>(go->GetComponentAt(i)); e && e->enabled()) return e;
    return nullptr;
}

const Graphic* GraphicOn(const GameObject* go) {
    for (int i = 0; i < go->componentCount(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(go->GetComponentAt(i)); g && g->enabled()) return g;
    return nullptr;
}

int Depth(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
    return d;
}

// A transform counts as being under itself, so a rebuild rooted at a rect includes the controllers
// on that rect.
bool IsUnder(const Transform* t, const Transform* root) {
    for (; t; t = t->parent())
        if (t == root) return true;
    return false;
}

Vector2 Size(const RectTransform* r) {
    Rect rc = r->rect();
    return {rc.width, rc.height};
}
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// A parent must run before its children because a child group divides the size its parent has just
// given it. The sort is stable, so controllers on the same object keep their registration order.
// The axis loop is the outer one: every width in the list is settled before the first height is
// computed.
void Run(std::vector<Component*> list) {
    std::stable_sort(list.begin(), list.end(),
                     [](Component* a, Component* b) { return Depth(a->transform()) < Depth(b->transform()); });
    for (int axis = 0; axis < 2; ++axis) {
        for (Component* c : list) {
            if (auto* f = dynamic_cast<ContentSizeFitter*>(c))
                f->SetLayout(axis);
            else if (auto* g = dynamic_cast<LayoutGroup*>(c))
                g->SetLayout(axis);
        }
    }
}

// A null `under` selects the whole registry. The result is a separate list, so sorting it leaves
// the registry's order alone.
std::vector<Component*> Live(const Transform* under) {
    std::vector<Component*> out;
    for (auto& r : R().controllers) {
        Component* c = r.Get();
        // Entries whose component is gone or inactive are passed over here, not erased.
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!c->rectTransform()) continue;
        if (under && !IsUnder(c->transform(), under)) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- sizes

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    const GameObject* go = rect->gameObject();
    if (const LayoutElement* e = ElementOn(go)) {
        float v = axis == 0 ? e->minWidth : e->minHeight;
        // Negative means unset and falls through to the group, while an explicit 0 is a real
        // answer and stops the search.
        if (v >= 0) return v;
    }
    if (const LayoutGroup* g = GroupOn(go)) return g->MinSize(axis);
    return 0;
}

// The result is never below the minimum: with minWidth 50 and preferredWidth 30 it is 50. The
// groups rely on this when they interpolate from min to preferred.
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    const GameObject* go = rect->gameObject();
    float min = GetMinSize(rect, axis);
    if (const LayoutElement* e = ElementOn(go)) {
        float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        if (v >= 0) return std::max(min, v);
    }
    if (const LayoutGroup* g = GroupOn(go)) return std::max(min, g->PreferredSize(axis));
    if (const Graphic* gr = GraphicOn(go)) return std::max(min, Axis(gr->preferredSize(), axis));
    return min;
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    const GameObject* go = rect->gameObject();
    if (const LayoutElement* e = ElementOn(go)) {
        float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0) return v;
    }
    if (const LayoutGroup* g = GroupOn(go)) return g->FlexibleSize(axis);
    return 0;
}

// ---------------------------------------------------------------- groups

void LayoutGroup::OnActivated() { Add(this); }
void LayoutGroup::OnDeactivated() { Remove(this); }

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        auto* r = t->rectTransform();
        if (!r || !r->gameObject()->activeInHierarchy()) continue;
        // A disabled LayoutElement is not found by ElementOn, so its ignoreLayout has no effect.
        if (const LayoutElement* e = ElementOn(r->gameObject()); e && e->ignoreLayout) continue;
        out.push_back(r);
    }
    return out;
}

// Reads the anchor as a 3 by 3 grid, column = value % 3 and row = value / 3, and turns each into
// 0, 0.5 or 1. Value 5 gives 1 horizontally (right) and 0.5 vertically (middle).
float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// With width 200, padding 10 on both sides and content 100, the surplus is 80, so centered content
// starts at 10 + 40 = 50. When the content is too big the surplus is negative, and any alignment
// but left or top moves the start back past the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = Axis(Size(rectTransform()), axis);
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    // The current size has to be read before the anchors change, since a stretched child's rect
    // depends on them.
    if (size < 0) size = Axis(Size(child), axis);
    Vector2 amin = child->anchorMin(), amax = child->anchorMax();
    Vector2 sd = child->sizeDelta();
    Vector2 ap = child->anchoredPosition();
    Vector2 pivot = child->pivot();
    if (axis == 0) {
        // With both anchors on one edge the parent's size drops out, and sizeDelta is the child's
        // actual size on this axis.
        amin.x = amax.x = 0;
        sd.x = size;
        ap.x = pos + size * pivot.x;
    } else {
        amin.y = amax.y = 1;
        sd.y = size;
        // Local y points up while `pos` counts down from the top, hence the signs. With pos 10,
        // size 40 and pivot 0.5 the pivot lands at -10 - 20 = -30.
        ap.y = -pos - size * (1 - pivot.y);
    }
    child->SetAnchors(amin, amax);
    child->SetSizeDelta(sd);
    child->SetAnchoredPosition(ap);
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (control) {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // A child the group may not resize reports its current size as both min and preferred, so
        // its slot can't shrink below it.
        min = preferred = Axis(Size(child), axis);
        flexible = 0;
    }
    // Expanding gives each child a weight of at least 1, so children without a flexible size share
    // the surplus equally. For an uncontrolled child only the slot grows.
    if (expand) flexible = std::max(flexible, 1.0f);
}

HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::Calc(int axis) const {
    float pad = axis == 0 ? float(padding.horizontal()) : float(padding.vertical());
    // True for x in a horizontal group and for y in a vertical one. Children add up along this
    // axis; across it the largest one decides.
    bool main = (axis == 1) == _vertical;
    Totals t{pad, pad, 0};
    auto kids = rectChildren();
    for (RectTransform* c : kids) {
        float mn, pr, fl;
        ChildSizes(c, axis, mn, pr, fl);
        if (main) {
            t.min += mn + spacing;
            t.preferred += pr + spacing;
            t.flexible += fl;
        } else {
            t.min = std::max(t.min, mn + pad);
            t.preferred = std::max(t.preferred, pr + pad);
            t.flexible = std::max(t.flexible, fl);
        }
    }
    // The loop adds spacing after every child, so the last one is taken back. Three children of 50
    // with spacing 10 and padding 20 give 20 + 180 - 10 = 190.
    if (main && !kids.empty()) {
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

float HorizontalOrVerticalLayoutGroup::MinSize(int axis) const { return Calc(axis).min; }
float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) const { return Calc(axis).preferred; }
float HorizontalOrVerticalLayoutGroup::FlexibleSize(int axis) const { return Calc(axis).flexible; }

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    RectTransform* self = rectTransform();
    if (!self) return;
    const float size = Axis(Size(self), axis);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool main = (axis == 1) == _vertical;
    const float alignment = AlignmentOnAxis(axis);
    auto kids = rectChildren();
    if (!main) {
        float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* c : kids) {
            float mn, pr, fl;
            ChildSizes(c, axis, mn, pr, fl);
            // With size 100 and inner 80, a child preferring 50 gets 50, or 80 if it is flexible.
            // A minimum above the inner space wins and the child overflows. The inner std::max
            // keeps the upper bound from falling below the lower, which std::clamp requires.
            float required = std::clamp(inner, mn, std::max(mn, fl > 0 ? size : pr));
            float start = GetStartOffset(axis, required);
            if (control)
                SetChildAlongAxis(c, axis, start, required);
            else
                SetChildAlongAxis(c, axis, start + (required - Axis(Size(c), axis)) * alignment);
        }
        return;
    }
    Totals t = Calc(axis);
    float pos = axis == 0 ? float(padding.left) : float(padding.top);
    float flexMultiplier = 0;
    float surplus = size - t.preferred;
    if (surplus > 0) {
        // With no flexible child to take the surplus, the row or column is aligned as one block.
        // The totals include padding and GetStartOffset adds it again, so it is subtracted first.
        if (t.flexible == 0)
            pos = GetStartOffset(axis, t.preferred - (axis == 0 ? padding.horizontal() : padding.vertical()));
        else
            flexMultiplier = surplus / t.flexible;
    }
    float lerp = 0;
    // Between the two totals, all children grow from min to preferred by the same fraction: min
    // 100, preferred 200 and size 150 give 0.5. Below the minimum it stays 0 and the children
    // overflow. The test avoids dividing by zero when the totals are equal.
    if (t.min != t.preferred) lerp = std::clamp((size - t.min) / (t.preferred - t.min), 0.0f, 1.0f);
    for (RectTransform* c : kids) {
        float mn, pr, fl;
        ChildSizes(c, axis, mn, pr, fl);
        // Either the lerp or the flexible term does the work, as flexMultiplier is nonzero only
        // once the preferred sizes fit. With preferred 50, weight 2 and a surplus of 60 over a
        // total weight of 3, the child gets 50 + 2 * 20 = 90.
        float childSize = mn + (pr - mn) * lerp + fl * flexMultiplier;
        if (control)
            SetChildAlongAxis(c, axis, pos, childSize);
        else
            SetChildAlongAxis(c, axis, pos + (childSize - Axis(Size(c), axis)) * alignment);
        // Advances by the slot, not by the child's own size, so an uncontrolled child that is
        // smaller or larger than its slot doesn't shift the next ones.
        pos += childSize + spacing;
    }
}

void GridLayoutGroup::Counts(int& minCount, int& preferredCount, int axis) const {
    const int n = static_cast<int>(rectChildren().size());
    // At least 1, because it is used as a divisor. The (n + k - 1) / k below rounds up: 7 children
    // in 3 columns need 3 rows.
    const int k = std::max(1, constraintCount);
    if (axis == 0) {
        if (constraint == Constraint::FixedColumnCount)
            minCount = preferredCount = k;
        else if (constraint == Constraint::FixedRowCount)
            minCount = preferredCount = (n + k - 1) / k;
        else {
            minCount = 1;
            // Aims for a roughly square grid: 10 children prefer 4 columns.
            preferredCount = static_cast<int>(std::ceil(std::sqrt(double(n))));
        }
        return;
    }
    if (constraint == Constraint::FixedColumnCount)
        minCount = (n + k - 1) / k;
    else if (constraint == Constraint::FixedRowCount)
        minCount = k;
    else {
        // The row count follows from the current width, so this answer is right only after the x
        // pass has set it.
        float width = Size(rectTransform()).x;
        // A row of c cells has c - 1 gaps, so one gap is added to the width before dividing: 320
        // wide with cells of 100 and gaps of 10 gives 330 / 110 = 3. The 0.001 keeps rounding
        // error from losing a column that fits exactly.
        int columns = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                              std::max(0.001f, cellSize.x + spacing.x))));
        minCount = (n + columns - 1) / columns;
    }
    preferredCount = minCount;
}

float GridLayoutGroup::MinSize(int axis) const {
    int mn, pr;
    Counts(mn, pr, axis);
    float cell = axis == 0 ? cellSize.x : cellSize.y, gap = axis == 0 ? spacing.x : spacing.y;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    // Three cells of 100 with gaps of 10 take 320. The clamp stops a count of zero from
    // subtracting a gap from the padding.
    return pad + std::max(0.0f, (cell + gap) * mn - gap);
}

float GridLayoutGroup::PreferredSize(int axis) const {
    int mn, pr;
    Counts(mn, pr, axis);
    float cell = axis == 0 ? cellSize.x : cellSize.y, gap = axis == 0 ? spacing.x : spacing.y;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    return pad + std::max(0.0f, (cell + gap) * pr - gap);
}

void GridLayoutGroup::SetLayout(int axis) {
    RectTransform* self = rectTransform();
    if (!self) return;
    auto kids = rectChildren();
    const int n = static_cast<int>(kids.size());
    // From here n is at least 1, which the clamps to the range 1..n below depend on.
    if (n == 0) return;
    const Vector2 size = Size(self);
    const int k = std::max(1, constraintCount);
    int countX = 1, countY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        countX = k;
        if (n > countX) countX = k, countY = (n + k - 1) / k;
    } else if (constraint == Constraint::FixedRowCount) {
        countY = k;
        if (n > countY) countX = (n + k - 1) / k;
    } else {
        auto fit = [](float avail, float cell, float gap) {
            if (cell + gap <= 0) return INT_MAX;
            return std::max(1, static_cast<int>(std::floor((avail + gap + 0.001f) / (cell + gap))));
        };
        countX = fit(size.x - padding.horizontal(), cellSize.x, spacing.x);
        countY = fit(size.y - padding.vertical(), cellSize.y, spacing.y);
    }
    // The corner's low bit means right and its high bit means bottom: LowerLeft is 2, which gives
    // 0 and 1.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMain = std::max(1, countX);
        // Only columns in use count: with room for 5 columns but 3 children this is 3, so
        // alignment centers the cells that are filled.
        actualX = std::clamp(countX, 1, n);
        actualY = std::clamp(countY, 1, (n + perMain - 1) / perMain);
    } else {
        perMain = std::max(1, countY);
        actualY = std::clamp(countY, 1, n);
        actualX = std::clamp(countX, 1, (n + perMain - 1) / perMain);
    }
    float required = axis == 0 ? actualX * cellSize.x + (actualX - 1) * spacing.x
                               : actualY * cellSize.y + (actualY - 1) * spacing.y;
    float start = GetStartOffset(axis, required);
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (startAxis == Axis::Horizontal) {
            px = i % perMain;
            py = i / perMain;
        } else {
            px = i / perMain;
            py = i % perMain;
        }
        // Mirrors the column within those in use: of 3 columns, column 0 becomes 2. The first
        // child then sits at the starting corner while the block itself stays where it is.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        if (axis == 0)
            SetChildAlongAxis(kids[static_cast<size_t>(i)], 0, start + (cellSize.x + spacing.x) * px, cellSize.x);
        else
            SetChildAlongAxis(kids[static_cast<size_t>(i)], 1, start + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// ---------------------------------------------------------------- fitter

void ContentSizeFitter::OnActivated() { Add(this); }
void ContentSizeFitter::OnDeactivated() { Remove(this); }

// Works on the object's own rect, using the sizes its element, group or graphic reports. Deeper
// controllers run later on the same axis, so they already see the new size.
void ContentSizeFitter::SetLayout(int axis) {
    auto* rect = rectTransform();
    if (!rect) return;
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

// ---------------------------------------------------------------- passes

void LayoutRebuilder::RebuildAll() {
    auto list = Live(nullptr);
    // With no live controllers, the canvases are not updated from here either.
    if (list.empty()) return;
    Canvas::ForceUpdateCanvases();
    Run(std::move(list));
}

// Controllers above `root` don't run, so the root keeps its size unless a fitter sits on it.
// Unlike RebuildAll, this doesn't update the canvases first.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    Run(Live(root));
}

}  // namespace Engine
