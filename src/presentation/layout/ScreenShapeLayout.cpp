/*
 * Positions and scales objects by screen shape, from values held per shape or from measured sizes.
 * PlaceFollowingScreen is the common path: it records the authored transform once, restores it on
 * later runs, then calls the component's own Place. The first run also registers a screen handler
 * that comes back to the same method. The ApplyValues methods go through it and raise
 * OnApplyCompleted afterwards. Place methods write through the ScreenShapeLayout helpers or set
 * the local scale directly.
 */
#include "presentation/layout/ScreenShapeLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using Engine::Vector2;
using Engine::Vector3;

namespace LumoCore {

void ScreenShapeLayout::SetPosition(Engine::Transform* t, Vector2 position) {
    if (!t) return;
    // UI elements are placed relative to their anchors, other objects by local position, where z
    // becomes 0.
    if (auto* rt = t->rectTransform()) rt->SetAnchoredPosition(position);
    else t->SetLocalPosition({position.x, position.y, 0});
}

// A scale of zero or less means no change, so a field left at 0 keeps the scale the object has.
void ScreenShapeLayout::SetUniformScale(Engine::Transform* t, float scale) {
    if (t && scale > 0) t->SetLocalScale({scale, scale, scale});
}

void ScreenShapeComponent::PlaceFollowingScreen() {
    Engine::Transform* t = transform();
    auto* rect = t->rectTransform();
    // The first run finds the transform as authored and must record it before Place changes it.
    // Later runs go back to that record, since a Place that multiplies or measures would otherwise
    // build on its own last result.
    if (!_authored.captured) {
        _authored.captured = true;
        _authored.localPosition = t->localPosition();
        _authored.localScale = t->localScale();
        if (rect) _authored.anchoredPosition = rect->anchoredPosition();
        Engine::Ref<ScreenShapeComponent> self(this);
        // Set once, on the first run. The handler calls this method directly, so a screen change
        // places the object again without raising OnApplyCompleted.
        _screenHandler.Set([self] {
            if (self) self->PlaceFollowingScreen();
        });
    } else {
        t->SetLocalScale(_authored.localScale);
        if (rect) rect->SetAnchoredPosition(_authored.anchoredPosition);
        else t->SetLocalPosition(_authored.localPosition);
        // Measures taken from the screen's rectangles see the new size, not the last frame's.
        if (auto* canvas = GetComponentInParent<Engine::Canvas>()) canvas->rootCanvas()->UpdateLayout();
    }
    Place();
}

namespace {
void LogNoCase(ScreenType type) {
    Utils::SystemLogError("No case found for screenType[" + Engine::EnumToString(type) + "]");
}
}  // namespace

void PositionToLandscapeScreen::ApplyValuesForCurrentScreen() {
    PlaceFollowingScreen();
    OnApplyCompleted.Raise();
}

// Has values for the landscape shapes only. A portrait shape is logged and the position stays as
// it was before the call.
void PositionToLandscapeScreen::Place() {
    switch (ScreenType type = Utils::GetScreenType()) {
    case ScreenType::LandscapeTablet: ScreenShapeLayout::SetPosition(transform(), _tablet); break;
    case ScreenType::Wide: ScreenShapeLayout::SetPosition(transform(), _wide); break;
    case ScreenType::VeryWide: ScreenShapeLayout::SetPosition(transform(), _veryWide); break;
    default: LogNoCase(type); break;
    }
}

void PositionToPortraitScreen::ApplyValuesForCurrentScreen() {
    PlaceFollowingScreen();
    OnApplyCompleted.Raise();
}

// The portrait counterpart: a landscape shape is logged and moves nothing.
void PositionToPortraitScreen::Place() {
    switch (ScreenType type = Utils::GetScreenType()) {
    case ScreenType::PortraitTablet: ScreenShapeLayout::SetPosition(transform(), _tablet); break;
    case ScreenType::Tall: ScreenShapeLayout::SetPosition(transform(), _tall); break;
    case ScreenType::VeryTall: ScreenShapeLayout::SetPosition(transform(), _veryTall); break;
    default: LogNoCase(type); break;
    }
}

// Returns pointers to the fields, so that Place can read and the editor save can write through the
// same mapping.
std::pair<float*, Vector2*> UniversalRectTransfromToScreen::FieldsFor(ScreenType type) {
    switch (type) {
    case ScreenType::LandscapeTablet: return {&_scaleLandscape, &_positionLandscape};
    case ScreenType::Wide: return {&_scaleWide, &_positionWide};
    case ScreenType::VeryWide: return {&_scaleVeryWide, &_positionVeryWide};
    case ScreenType::PortraitTablet: return {&_scalePortrait, &_positionPortrait};
    case ScreenType::Tall: return {&_scaleTall, &_positionTall};
    case ScreenType::VeryTall: return {&_scaleVeryTall, &_positionVeryTall};
    }
    // Reached only by a value outside the listed shapes; it keeps the returned pointers valid for
    // callers, which dereference them unchecked.
    return {&_scaleLandscape, &_positionLandscape};
}

void UniversalRectTransfromToScreen::ApplyValuesForCurrentScreen() {
    PlaceFollowingScreen();
    OnApplyCompleted.Raise();
}

// A stored scale of 0 leaves the scale alone, but the position is always applied, (0, 0) included.
void UniversalRectTransfromToScreen::Place() {
    auto [scale, position] = FieldsFor(Utils::GetScreenType());
    ScreenShapeLayout::SetUniformScale(transform(), *scale);
    ScreenShapeLayout::SetPosition(transform(), *position);
}

void UniversalRectTransfromToScreen::Editor_SaveValuesForCurrentScreen() {
    Engine::Ref<UniversalRectTransfromToScreen> self(this);
    // Shape and transform are read when the delayed call runs, not when it is requested. The Ref
    // covers a component destroyed in between. Only the x scale is stored, as Place applies one
    // uniform value.
    Utils::ExecuteNextFrame(this, [self] {
        if (!self) return;
        auto [scale, position] = self->FieldsFor(Utils::GetScreenType());
        *scale = self->transform()->localScale().x;
        if (auto* rt = self->rectTransform()) *position = rt->anchoredPosition();
        else *position = self->transform()->localPosition().xy();
    });
}

void UniversalRectTransfromToScreen::Editor_ApplyValuesForCurrentScreen() {
    Engine::Ref<UniversalRectTransfromToScreen> self(this);
    Utils::ExecuteNextFrame(this, [self] {
        if (self) self->ApplyValuesForCurrentScreen();
    });
}

void TransformScaler::SetScale(float scale) { ScreenShapeLayout::SetUniformScale(transform(), scale); }

void TransformScaler::ScaleBy(float scale) {
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(scale > 0)) return;
    transform()->SetLocalScale(transform()->localScale() * scale);
}

// Sets the default for the orientation, then multiplies by at most one shape factor: a default of
// 1.2 with a very wide factor of 0.5 gives 0.6. SetScale has to come first, because ScaleBy works
// on the current scale. A square screen matches neither branch and keeps its scale.
void TransformScaler::Place() {
    const int w = Engine::Screen::width(), h = Engine::Screen::height();
    if (h < w) {
        SetScale(_scaleDefaultLandscape);
        if (Utils::IsVeryWideScreen()) ScaleBy(_scaleVeryWide);
        else if (Utils::IsWideScreen()) ScaleBy(_scaleWide);
    } else if (w < h) {
        SetScale(_scaleDefaultPortrait);
        if (Utils::IsVeryTallScreen()) ScaleBy(_scaleVeryTall);
        else if (Utils::IsTallScreen()) ScaleBy(_scaleTall);
    }
}

}  // namespace LumoCore

namespace ScreenScripts {

using LumoCore::ScreenShapeLayout;
using LumoCore::Utils;

// Whatever is neither very wide nor wide, portrait shapes included, gets the _ipad position.
void PositionPerScreen::Place() {
    if (Utils::IsVeryWideScreen()) ScreenShapeLayout::SetPosition(transform(), _veryWide);
    else if (Utils::IsWideScreen()) ScreenShapeLayout::SetPosition(transform(), _wide);
    else ScreenShapeLayout::SetPosition(transform(), _ipad);
}

// An X of 0 marks a pair as unset, and the choice falls through to the next test that holds; with
// no usable pair the scale is untouched. Only X is tested, so a pair with a nonzero X is applied
// with whatever Y it has. The z scale becomes 1.
void ScalePerScreen::Place() {
    float x = 0, y = 0;
    if (Utils::IsVeryWideScreen() && _veryWideX != 0) x = _veryWideX, y = _veryWideY;
    else if (Utils::IsWideScreen() && _wideX != 0) x = _wideX, y = _wideY;
    else if (_ipadX != 0) x = _ipadX, y = _ipadY;
    else return;
    transform()->SetLocalScale({x, y, 1});
}

// Two separate ways: a UI rectangle is measured against the _screen rectangle and scaled
// uniformly, anything else needs a main camera and a sprite renderer and may be scaled per axis.
void FitToScreen::Place() {
    if (auto* rt = rectTransform()) {
        Engine::RectTransform* screen = _screen.Get();
        if (!screen) {
            Utils::SystemLogError("FitToScreen: " + gameObject()->name + " has no screen rectangle");
            return;
        }
        const float W = screen->rect().width, H = screen->rect().height;
        const float w = rt->rect().width, h = rt->rect().height;
        // A rectangle without size gives nothing to scale by.
        if (!(w > 0) || !(h > 0) || !(W > 0) || !(H > 0)) return;
        float s = 1;
        // Y matches the height, up or down. X only enlarges: W = 800 with w = 1000 gives 1. XY
        // covers both sides: H = 1000 and h = 500 give 2, but with W = 900 and w = 300 the width
        // would reach only 600, so s becomes 3.
        switch (_effectType) {
        case EffectType::Y: s = H / h; break;
        case EffectType::X: s = W > w ? W / w : 1.0f; break;
        case EffectType::XY:
            s = H / h;
            if (W > s * w) s = W / w;
            break;
        }
        ScreenShapeLayout::SetUniformScale(rt, s);
        return;
    }
    // A sprite in the scene: fill what the main camera sees.
    Engine::Camera* cam = Engine::Camera::main();
    auto* sprite = GetComponent<Engine::SpriteRenderer>();
    if (!cam || !sprite) return;
    const Vector3 corner = cam->ScreenToWorldPoint(
        {static_cast<float>(Engine::Screen::width()), static_cast<float>(Engine::Screen::height()), 0});
    const Vector3 camPos = cam->transform()->position();
    // Distance from the camera's centre to the screen's far corner, which is half of the view;
    // hence the factor 2 in the ratios below.
    const float X = corner.x - camPos.x, Y = corner.y - camPos.y;
    Engine::Vector2 corners[4];
    if (!sprite->WorldCorners(corners)) return;
    // Takes the extremes of all four corners, as a rotated sprite has no fixed corner that is
    // leftmost or lowest.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (auto& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    const float bx = x1 - x0, by = y1 - y0;
    // A flat or empty box would mean a division by zero.
    if (!(bx > 0) || !(by > 0)) return;
    const float gx = 2 * X / bx, gy = 2 * Y / by;
    const Vector3 s = transform()->localScale();
    switch (_effectType) {
    case EffectType::XY:
        // The larger ratio serves both axes, so 2.5 and 1.5 give 2.5 twice and the picture is not
        // stretched. _keepAspectRatio counts for XY only; X and Y change one axis and keep the
        // other.
        if (_keepAspectRatio) {
            const float m = std::max(gx, gy);
            transform()->SetLocalScale({m, m, s.z});
        } else {
            transform()->SetLocalScale({gx, gy, s.z});
        }
        break;
    case EffectType::X: transform()->SetLocalScale({gx, s.y, s.z}); break;
    case EffectType::Y: transform()->SetLocalScale({s.x, gy, s.z}); break;
    }
}

}  // namespace ScreenScripts
