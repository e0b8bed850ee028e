#pragma once
// Per-scene overlay canvas with corner buttons made from the framework's button
// templates: fits its scaler to the screen shape and pushes the buttons outward
// on very wide and very tall screens.
#include <string>

#include "core/Utils.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Canvas;
class GameObject;
}  // namespace Engine

namespace LumoCore {

class SceneButtonsCanvasBase : public Engine::Component {
public:
    static constexpr const char* TEMPLATES_FOLDER = "LumoCore/Templates/";
    static constexpr float EXTREME_SCREEN_PUSH = 60.0f;

    static SceneButtonsCanvasBase* Current() { return _current.Get(); }
    static bool IsReady();

    // Shows or hides every button of the canvas.
    void SetVisible(bool visible);
    bool isReady() const { return _isReady; }

    // Overrides call this first (or after reading their own settings).
    void OnCreated() override;
    void OnDestroyed() override;
    virtual void CreateDefaultButtons() {}

    static void ResetForTests() { _current.Reset(); }

protected:
    void FitCanvasScalerToScreen(bool changeMatchWidthOrHeightForIpad);
    void FitButtonsToScreen(ScreenType screenType);
    // "LumoCore/Templates/" + templateName as a child of the canvas; null when there is no such template.
    Engine::GameObject* CreateButton(const std::string& templateName);
    void DestroyButtonIfExists(Engine::Ref<Engine::GameObject>& button);

    Engine::Ref<Engine::Canvas> _canvas;
    bool _isReady = false;

private:
    static inline Engine::Ref<SceneButtonsCanvasBase> _current;
};

}  // namespace LumoCore
