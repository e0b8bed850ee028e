#pragma once
// Automatic layout of UI rects: layout groups that place (and optionally size)
// their children, LayoutElement overrides of a rect's sizes, and
// ContentSizeFitter that sizes a rect to its content.
//
// Each rect has three sizes per axis: min, preferred and flexible. They come
// from an enabled LayoutElement where it sets them (values >= 0), else from a
// layout group on the object (computed from its children), else from the
// first graphic's preferredSize (min 0, flexible 0).
//
// The layout pass runs every frame before rendering: widths first, then
// heights (a wrapped text's height depends on its width); on each axis
// controllers apply from the top of the hierarchy down. Children placed by a
// group get top-left anchors, like hand-placed rects inset from that corner.
// ForceRebuildLayoutImmediate runs the same pass under one rect at once.
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutElement final : public Component {
public:
    ENGINE_CLONEABLE(LayoutElement)
    bool ignoreLayout = false;  // a parent group leaves this rect alone
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

// Base of the three groups.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Active children with a rect that do not ignore layout, in sibling order.
    std::vector<RectTransform*> rectChildren() const;

    // Sizes the group asks for on an axis (0 x, 1 y).
    virtual float MinSize(int axis) const = 0;
    virtual float PreferredSize(int axis) const = 0;
    virtual float FlexibleSize(int axis) const { return 0; }
    // Places (and sizes, where controlled) the children on one axis.
    virtual void SetLayout(int axis) = 0;

    void OnActivated() override;
    void OnDeactivated() override;

protected:
    // Offset from the padded start edge (left or top) that aligns content of this size.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    // Puts the child `pos` from the parent's left (axis 0) or top (axis 1) edge; size < 0 keeps its size.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int axis) const override;
    void SetLayout(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    struct Totals {
        float min = 0, preferred = 0, flexible = 0;
    };
    Totals Calc(int axis) const;
    void ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
    bool _vertical;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    ENGINE_CLONEABLE(HorizontalLayoutGroup)
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    ENGINE_CLONEABLE(VerticalLayoutGroup)
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup final : public LayoutGroup {
public:
    ENGINE_CLONEABLE(GridLayoutGroup)
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    void SetLayout(int axis) override;

private:
    void Counts(int& minCount, int& preferredCount, int axis) const;
};

class ContentSizeFitter final : public Component {
public:
    ENGINE_CLONEABLE(ContentSizeFitter)
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(int axis);
    void OnActivated() override;
    void OnDeactivated() override;
};

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
};

class LayoutRebuilder {
public:
    // Every active group and fitter, laid out now (the per-frame pass).
    static void RebuildAll();
    // Groups and fitters at or below `root`.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace Engine
