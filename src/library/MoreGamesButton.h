#pragma once
// The way into the games library from the app's own screens: shows the
// featured game's round icon, slides in once the library data is ready, and
// opens the library screen (in place of the current scene or over it).
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "presentation/buttons/ButtonBase.h"

namespace Engine {
class CanvasGroup;
class Image;
class Sprite;
}  // namespace Engine

namespace LumoCore {

class TextureLoading;

class MoreGamesButton final : public ButtonBase {
public:
    ENGINE_CLONEABLE(MoreGamesButton)
    enum class Type : int { ChangeScene = 0, AdditiveScene = 1 };
    static constexpr float SLIDE_DURATION = 0.25f;
    static constexpr float SLIDE_DELAY = 0.5f;

    Type type = Type::AdditiveScene;
    Engine::Ref<Engine::Image> moreGamesImage;
    Engine::Vector2 animateInOffset;
    Engine::Ref<TextureLoading> textureLoading;
    Engine::Ref<Engine::Image> _logo;
    std::shared_ptr<Engine::Sprite> _moreGamesLogo;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;

    static inline Engine::Event<> OnClickAction;

    const std::string& usedTextureName() const { return _usedTextureName; }
    int gameId() const { return _gameId; }

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    void OnClick() override;

private:
    Engine::Routine SlideIn();
    Engine::Routine LoadIcon();
    void SetAlpha(float alpha);
    void StartSlideIn();

    bool _initOnStarted = true;
    std::string _usedTextureName;
    int _gameId = 0;
    Engine::EventToken _layoutToken = 0;
};

}  // namespace LumoCore
