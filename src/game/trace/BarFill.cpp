/*
 * Setup keeps the full picture and shifts the object so that its position marks the bar's left
 * end. Apply then runs every late frame, measures the distance to the knob in whole texels and
 * swaps in a sprite cut from the same texture. Until Setup has supplied a knob and a picture,
 * Apply changes nothing.
 */
#include "game/trace/BarFill.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace SecondGamePlay {

void BarFill::Setup(Engine::GameObject* knob) {
    _knob = knob;
    auto* renderer = GetComponent<Engine::SpriteRenderer>();
    _full = renderer ? renderer->sprite : nullptr;
    if (!_full) return;
    // Pivot on the left end: the cut picture keeps that end where the full one had it.
    const Engine::Vector2 size = _full->size();
    const Engine::Vector2 pivot = _full->pivot();
    Engine::Vector3 at = transform()->localPosition();
    transform()->SetLocalPosition({at.x - pivot.x * size.x, at.y + (0.5f - pivot.y) * size.y, at.z});
    // This value lies outside the clamped range, so the Apply below cannot stop at its
    // unchanged-width test.
    _shownTo = -1e30f;
    Apply();
}

float BarFill::FillEndX() const {
    auto* renderer = GetComponent<Engine::SpriteRenderer>();
    if (!renderer || !renderer->sprite) return transform()->position().x;
    return transform()->position().x + renderer->sprite->size().x * transform()->lossyScale().x;
}

void BarFill::Apply() {
    Engine::GameObject* knob = _knob.Get();
    auto* renderer = GetComponent<Engine::SpriteRenderer>();
    if (!knob || !renderer || !_full || !_full->texture()) return;
    const float scale = transform()->lossyScale().x;
    if (scale <= 0) return;
    const Engine::Rect full = _full->rect();
    const float units = (knob->transform()->position().x - transform()->position().x) / scale;
    // At scale 1 and 100 pixels per unit, a knob 1.5 units from the left end gives 150 texels.
    // Rounding means smaller movements create no new sprite.
    const float texels = std::clamp(std::round(units * _full->pixelsPerUnit()), 0.0f, full.width);
    if (texels == _shownTo) return;
    _shownTo = texels;
    if (texels <= 0) {
        renderer->sprite = nullptr;
        return;
    }
    renderer->sprite = Engine::Sprite::Create(_full->texture(), {full.x, full.y, texels, full.height}, {0, 0.5f},
                                              _full->pixelsPerUnit());
}

}  // namespace SecondGamePlay
