#pragma once
// A sprite hidden until painted over: its reveal material takes the canvas of
// a sprite-display PaintableTexture as "_MaskTex", so the piece shows
// wherever paint lands. The tracing scenes paint the canvas through the API.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "paint/PaintableTexture.h"

namespace Paint {

class PaintablePiece : public Engine::Component {
public:
    PaintablePiece() = default;
    // Scene data; given before OnCreated so the sound callbacks can be bound there.
    PaintablePiece(LumoPaint::PaintableTexture* paintableTexture, Engine::SpriteRenderer* sprite,
                   std::shared_ptr<Engine::Texture2D> brush, std::shared_ptr<Engine::Material> material);

    // For objects built inactive: may be called before or after OnCreated.
    void SetSceneData(LumoPaint::PaintableTexture* paintableTexture, Engine::SpriteRenderer* sprite,
                      std::shared_ptr<Engine::Texture2D> brush, std::shared_ptr<Engine::Material> material);

    void OnCreated() override;
    void OnStarted() override;

    // For buttons wired in the scene data.
    void SetColor(Engine::Color color);
    void Erase();
    void SetTexture(const Engine::Texture2D* texture);

    // Strokes on a piece play no loop sound.
    void StartPaintSoundLoop() {}
    void StopSoundLoop() {}

    LumoPaint::PaintableTexture* GetPaintableTexture() const { return _paintableTexture.Get(); }
    // The piece's own copy once started.
    const std::shared_ptr<Engine::Material>& GetMaterial() const { return _material; }
    bool IsReady() const { return _isReady; }


protected:
    // The size log of the slider twin.
    virtual void OnSpriteSize(int width, int height) {}

private:
    void BindSoundCallbacks();
    Engine::Routine SetUp();

    Engine::Ref<LumoPaint::PaintableTexture> _paintableTexture;
    Engine::Ref<Engine::SpriteRenderer> _sprite;
    std::shared_ptr<Engine::Texture2D> _brush;
    std::shared_ptr<Engine::Material> _material;
    bool _isReady = false;
};

}  // namespace Paint
