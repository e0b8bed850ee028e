#pragma once
// A UI image filled from a remote picture through the image cache, with a
// loading placeholder that shows only when loading takes longer than 0.1 s
// and a 0.3 s fade-in. While it shows a picture it holds a reference on it,
// so the library keeps that picture alive outside its own scene
// (OutsideSceneTextureRefs).
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "presentation/media/MediaControls.h"

namespace LumoCore::MediaGeneric {

class TextureComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(TextureComponent)
    Engine::Ref<Engine::Image> _image;
    Engine::Ref<TextureLoading> _textureLoading;
    std::string _textureName;

    void LoadTexture(const std::string& textureUrl);
    void FadeOut(std::function<void()> onFinish);

    void OnCreated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

private:
    void FadeIn();
    void SetAlpha(float alpha);
    float GetAlpha() const;
    void Report(const std::string& url, bool success, uint64_t load);

    Engine::RoutineHandle _placeholderTimer;
    // Each LoadTexture numbers its load: a late answer of an older one is dropped.
    uint64_t _loadSerial = 0;
};

}  // namespace LumoCore::MediaGeneric
