#include "engine/ui/Mask.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/TestReset.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine {

namespace {

// Rects that do not meet give zero size instead of a negative one: spans 0..10 and 20..30 yield x
// 20, width 0. Intersecting that again keeps it empty, and UpdateCulling takes it as hiding the
// graphic.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Smallest axis-aligned box around the four corners, so a rotated mask clips to more than its own
// shape: a 100 x 100 square turned 45 degrees gives about 141 x 141.
Rect WorldRectOf(const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    float x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Enabled(const Component* c) { return c && c->isActiveAndEnabled(); }

}  // namespace

void RectMask2D::OnActivated() { ++MaskClipping::_activeMasks; }
// Held at zero because Uninstall clears the count while masks may still be active, and their later
// deactivation would otherwise take it negative.
void RectMask2D::OnDeactivated() { MaskClipping::_activeMasks = std::max(0, MaskClipping::_activeMasks - 1); }
void Mask::OnActivated() { ++MaskClipping::_activeMasks; }
void Mask::OnDeactivated() { MaskClipping::_activeMasks = std::max(0, MaskClipping::_activeMasks - 1); }

int MaskClipping::ActiveMasks() { return _activeMasks; }

std::optional<Rect> MaskClipping::ClipOf(const Graphic& graphic) {
    if (_activeMasks <= 0) return std::nullopt;
    std::optional<Rect> clip;
    // A Mask clips its children, not its own graphic; a RectMask2D clips
    // everything inside its rect, its own object's graphics included.
    for (GameObject* g = graphic.gameObject(); g; g = g->parentObject()) {
        auto* rt = g->rectTransform();
        if (!rt) break;
        Rect r;
        bool clips = false;
        if (Enabled(g->GetComponent<RectMask2D>())) {
            r = WorldRectOf(*rt);
            clips = true;
        }
        if (g != graphic.gameObject() && Enabled(g->GetComponent<Mask>())) {
            r = clips ? Intersect(r, WorldRectOf(*rt)) : WorldRectOf(*rt);
            clips = true;
        }
        if (clips) clip = clip ? Intersect(*clip, r) : r;
        if (auto* canvas = g->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) break;
    }
    return clip;
}

bool MaskClipping::IsHiddenMaskGraphic(const Graphic& graphic) {
    if (_activeMasks <= 0) return false;
    auto* m = graphic.GetComponent<Mask>();
    return Enabled(m) && !m->showMaskGraphic;
}

namespace {

// What one object gives the graphics on it and below it.
struct Node {
    std::optional<Rect> selfClip;  // its RectMask2D: clips its own graphics too
    std::optional<Rect> descClip;  // its RectMask2D and Mask: clips what is below
    const CanvasGroup* group = nullptr;
    bool hiddenMask = false;
};

struct GraphicsWalk {
    std::vector<CanvasGraphic>& out;
    bool masks;
    // The clips of the ancestors that have one and the enabled groups of
    // every ancestor, nearest last; each graphic combines them nearest first,
    // in the order ClipOf and GroupAlpha do, so the values are the same.
    std::vector<Rect> clips;
    std::vector<const CanvasGroup*> groups;
    // The graphics of the Masks above, nearest last.
    std::vector<const Graphic*> shapes;

    void Visit(GameObject* go, bool isRoot) {
        if (!go->activeInHierarchy()) return;
        Node n;
        const Canvas* nested = nullptr;
        const RectMask2D* rectMask = nullptr;
        const Mask* mask = nullptr;
        // One pass over the components finds each kind's first, as GetComponent would.
        for (int i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (c->isDestroyPending()) continue;
            const std::type_info& type = typeid(*c);
            if (type == typeid(Canvas)) {
                if (!nested) nested = static_cast<const Canvas*>(c);
            } else if (type == typeid(RectMask2D)) {
                if (!rectMask) rectMask = static_cast<const RectMask2D*>(c);
            } else if (type == typeid(Mask)) {
                if (!mask) mask = static_cast<const Mask*>(c);
            } else if (type == typeid(CanvasGroup)) {
                if (!n.group) n.group = static_cast<const CanvasGroup*>(c);
            }
        }
        if (!isRoot && nested && !nested->enabled()) return;
        if (n.group && !n.group->enabled()) n.group = nullptr;
        auto* rt = masks ? go->rectTransform() : nullptr;
        if (rt) {
            if (Enabled(rectMask)) n.selfClip = n.descClip = WorldRectOf(*rt);
            if (Enabled(mask)) n.descClip = n.descClip ? Intersect(*n.descClip, WorldRectOf(*rt)) : WorldRectOf(*rt);
        }
        n.hiddenMask = masks && Enabled(mask) && !mask->showMaskGraphic;
        if (n.group) groups.push_back(n.group);
        // The object's first graphic is also its Mask's picture.
        const Graphic* firstGraphic = nullptr;
        for (int i = 0; i < go->componentCount(); ++i)
            if (auto* g = Detail::CastComponent<Graphic>(go->GetComponentAt(i))) {
                if (!firstGraphic) firstGraphic = g;
                if (!g->isActiveAndEnabled()) continue;
                CanvasGraphic cg;
                cg.graphic = g;
                cg.hiddenMaskGraphic = n.hiddenMask;
                if (rt && !shapes.empty()) cg.maskShape = shapes.back();
                if (rt) {
                    cg.clip = n.selfClip;
                    for (size_t k = clips.size(); k-- > 0;) cg.clip = cg.clip ? Intersect(*cg.clip, clips[k]) : clips[k];
                }
                for (size_t k = groups.size(); k-- > 0;) {
                    cg.alpha *= groups[k]->alpha;
                    if (groups[k]->ignoreParentGroups) break;
                }
                out.push_back(cg);
            }
        // Below an object without a rect the clips of the objects above it stop.
        const size_t clipsBefore = clips.size(), shapesBefore = shapes.size();
        std::vector<Rect> hidden;
        std::vector<const Graphic*> hiddenShapes;
        if (masks && !rt) hidden.swap(clips), hiddenShapes.swap(shapes);
        if (n.descClip) clips.push_back(*n.descClip);
        if (rt && Enabled(mask) && firstGraphic && firstGraphic->isActiveAndEnabled()) shapes.push_back(firstGraphic);
        for (Transform* c : go->transform()->children()) Visit(c->gameObject(), false);
        if (masks && !rt) clips.swap(hidden), shapes.swap(hiddenShapes);
        clips.resize(clipsBefore);
        shapes.resize(shapesBefore);
        if (n.group) groups.pop_back();
    }
};

}  // namespace

void MaskClipping::CollectGraphics(const Canvas& canvas, std::vector<CanvasGraphic>& out) {
    out.clear();
    if (!canvas.isActiveAndEnabled()) return;
    GraphicsWalk walk{out, _activeMasks > 0, {}, {}, {}};
    // The groups above the canvas count as well.
    std::vector<const CanvasGroup*> above;
    for (GameObject* g = canvas.gameObject()->parentObject(); g; g = g->parentObject())
        if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) above.push_back(cg);
    walk.groups.assign(above.rbegin(), above.rend());
    walk.Visit(canvas.gameObject(), true);
}

void MaskClipping::UpdateCulling() {
    static std::vector<CanvasGraphic> graphics;
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        CollectGraphics(*canvas, graphics);
        for (const CanvasGraphic& cg : graphics) {
            bool culled = false;
            if (const auto& clip = cg.clip) {
                const Rect b = cg.graphic->WorldBounds();
                culled = clip->width <= 0 || clip->height <= 0 || b.xMax() <= clip->xMin() ||
                         b.xMin() >= clip->xMax() || b.yMax() <= clip->yMin() || b.yMin() >= clip->yMax();
            }
            cg.graphic->SetCulled(culled);
        }
    }
}

namespace {
bool g_installed = false;
SystemToken g_token = 0;
}  // namespace

void MaskClipping::Install() {
    if (g_installed) return;
    g_installed = true;
    // After the components' OnLateFrame, where scroll views move their content.
    g_token = Application::RegisterSystem(FramePhase::LateFrame, 100, [] {
        if (_activeMasks > 0) UpdateCulling();
    });
}

void MaskClipping::Uninstall() {
    _activeMasks = 0;
    if (!g_installed) return;
    Application::UnregisterSystem(g_token);
    g_installed = false;
}

// A fresh process has no mask culling until something installs it.
LUMO_TEST_RESET(Engine, MaskClipping::Uninstall);

}  // namespace Engine
