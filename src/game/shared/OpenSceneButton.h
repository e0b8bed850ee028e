#pragma once
// Button that loads a scene. One whose target is "Home" also answers the back
// key, unless something covers it on screen.
#include <string>

#include "presentation/buttons/ButtonBase.h"
#include "presentation/windows/BackButtonActionChain.h"

class OpenSceneButton : public LumoCore::ButtonBase {
public:
    ENGINE_CLONEABLE(OpenSceneButton)
    static constexpr const char* HOME_SCENE = "Home";

    const std::string& sceneName() const { return _sceneName; }
    void SetSceneName(std::string sceneName) { _sceneName = std::move(sceneName); }

    void OnCreated() override;
    void OnDestroyed() override;
    // Stops channel 0, plays "Blob", loads the target scene.
    void OnClick() override;
    // Back-key handler: false when the target is not "Home"; otherwise clicks
    // when uncovered, and answers true either way.
    bool OnBackButton();
    // True only when the topmost UI hit at the button's screen point is this object.
    bool IsObjectRaycastNotBlocked() const;

private:
    std::string _sceneName;
    LumoCore::BackButtonActionChain::Token _backToken = 0;
};
