#pragma once
// The update prompt: a cover picture and an update button that leads to this
// app's store page behind the arithmetic gate. A required update has no close
// button and comes back after every try at the store.
#include <string>
#include <vector>

#include "core/Utils.h"
#include "engine/core/Object.h"
#include "presentation/windows/Window.h"

namespace Engine {
class GameObject;
class ParticleSystem;
}  // namespace Engine

namespace LumoCore {
class WindowWithCat;
namespace MediaGeneric {
class TextureComponent;
}
}  // namespace LumoCore

namespace LumoCore::GameUpdate {

class GameUpdateWindow final : public Window {
public:
    // "GameUpdate/GameUpdate_" + the shape's name.
    static std::string WindowName(ScreenType type);

    Engine::Ref<WindowWithCat> _windowWithCat;
    Engine::Ref<MediaGeneric::TextureComponent> _textureComponent;
    Engine::Ref<Engine::GameObject> _closeButton;
    std::vector<Engine::Ref<Engine::ParticleSystem>> _burstParticleSystems;
    std::string _coverUrl;
    bool _isRequired = false;

    static void Open(const std::string& coverUrl, bool isRequired, bool isReopening);
    void Init(const std::string& coverUrl, bool isRequired);
    void CloseWindow() override;
    // Each shape has a prompt of its own: the new shape's takes this one's place.
    void OnScreenShapeChanged() override;
    void OnCTAClick();

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(GameUpdateWindow)

    static void Build(Engine::GameObject& root, ScreenType screenType);
    static void RegisterTemplates();

private:
    // The store try ended while this window was still on its way out: open again once it is gone.
    bool _reopenWhenDestroyed = false;
};

}  // namespace LumoCore::GameUpdate
