/*
 * Pairs a sprite with a separate paint canvas and links the two through a cloned material. The
 * scene data comes in by constructor or SetSceneData; OnCreated hooks the sound callbacks to the
 * canvas, and OnStarted runs SetUp, which prepares canvas, brush, colour and material in one pass.
 * Later colour, erase and texture calls are passed on to the canvas and do nothing when it is
 * missing.
 */
#include "paint/PaintablePiece.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/util/Log.h"
#include "paint/PaintablePieceToSlider.h"

namespace Paint {

using Engine::Log;
using LumoPaint::PaintableTexture;

PaintablePiece::PaintablePiece(PaintableTexture* paintableTexture, Engine::SpriteRenderer* sprite,
                               std::shared_ptr<Engine::Texture2D> brush, std::shared_ptr<Engine::Material> material)
    : _paintableTexture(paintableTexture), _sprite(sprite), _brush(std::move(brush)), _material(std::move(material)) {}

void PaintablePiece::SetSceneData(PaintableTexture* paintableTexture, Engine::SpriteRenderer* sprite,
                                  std::shared_ptr<Engine::Texture2D> brush,
                                  std::shared_ptr<Engine::Material> material) {
    _paintableTexture = paintableTexture;
    _sprite = sprite;
    _brush = std::move(brush);
    _material = std::move(material);
    // Data given late finds OnCreated already past, so the binding is done here. Binding the same
    // canvas again just overwrites its two callbacks.
    if (started() || isActiveAndEnabled()) BindSoundCallbacks();
}

void PaintablePiece::OnCreated() { BindSoundCallbacks(); }

void PaintablePiece::BindSoundCallbacks() {
    auto* canvas = _paintableTexture.Get();
    if (!canvas) return;
    // The canvas is a separate component and may still hold these callbacks when the piece is
    // gone, so they look the piece up on each call instead of keeping a bare pointer.
    Engine::Ref<PaintablePiece> self(this);
    canvas->StartPaintSoundLoopAction = [self] {
        if (auto* piece = self.Get()) piece->StartPaintSoundLoop();
    };
    canvas->StopSoundLoopAction = [self] {
        if (auto* piece = self.Get()) piece->StopSoundLoop();
    };
}

void PaintablePiece::OnStarted() { StartRoutine(SetUp()); }

Engine::Routine PaintablePiece::SetUp() {
    // A device build has no authoring editor: the scene never runs without the
    // framework's scene loader, so there is no "Start" scene to load first.
    auto* canvas = _paintableTexture.Get();
    auto* sprite = _sprite.Get();
    if (!canvas || !sprite || !sprite->sprite || !sprite->sprite->texture()) {
        Log::Error("PaintablePiece: " + name() + " needs its paintable texture and a sprite with a texture");
        co_return;
    }
    const auto& pieceTexture = sprite->sprite->texture();
    const int w = pieceTexture->width();
    const int h = pieceTexture->height();
    OnSpriteSize(w, h);

    // The size has to come before SetColor, which refuses to work at width 0 and creates the
    // canvas texture at this size.
    canvas->SetSize(w, h);
    canvas->SetMode(PaintableTexture::Mode::PaintColor);
    canvas->SetBrush(_brush.get(), 0.75f, 0.0f);
    canvas->SetColor({255, 255, 255, 255});

    if (!_material) {
        Log::Error("PaintablePiece: " + name() + " has no reveal material");
        co_return;
    }
    // The mask set below belongs to this piece alone, so it goes on a copy and not on a material
    // that others may share.
    _material = _material->Clone();
    sprite->sharedMaterial = _material;
    std::shared_ptr<Engine::Texture2D> mask;
    // Read after SetColor, because that call is what creates the canvas texture and puts it into
    // this sprite.
    if (auto* canvasRenderer = canvas->GetComponent<Engine::SpriteRenderer>(); canvasRenderer && canvasRenderer->sprite)
        mask = canvasRenderer->sprite->texture();
    else
        Log::Error("PaintablePiece: the paintable texture of " + name() + " shows no sprite");
    _material->SetTexture("_MaskTex", mask);
    _isReady = true;

    co_await Engine::Wait::Frame();
}

void PaintablePiece::SetColor(Engine::Color color) {
    auto* canvas = _paintableTexture.Get();
    if (!canvas) return;
    canvas->SetMode(PaintableTexture::Mode::PaintColor);
    canvas->SetColor({LumoPaint::FloatToByteTruncated(color.r), LumoPaint::FloatToByteTruncated(color.g),
                      LumoPaint::FloatToByteTruncated(color.b), LumoPaint::FloatToByteTruncated(color.a)});
}

void PaintablePiece::Erase() {
    if (auto* canvas = _paintableTexture.Get()) canvas->SetMode(PaintableTexture::Mode::Erase);
}

void PaintablePiece::SetTexture(const Engine::Texture2D* texture) {
    auto* canvas = _paintableTexture.Get();
    if (!canvas) return;
    // SetMode drops the current picture, so it has to run before SetTexture.
    canvas->SetMode(PaintableTexture::Mode::PaintTexture);
    canvas->SetTexture(texture);
}

void PaintablePieceToSlider::OnSpriteSize(int width, int height) {
    Log::Info(std::to_string(width) + "   " + std::to_string(height));
}

}  // namespace Paint
