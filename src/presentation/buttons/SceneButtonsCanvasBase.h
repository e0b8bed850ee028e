#pragma once
// Per-scene overlay canvas with corner buttons made from the framework's button
// templates: fits its scaler to the screen shape and pushes the buttons outward
// on very wide and very tall screens. When the shape changes (a device turned,
// a window resized) it fits again and makes its buttons anew, as a canvas made
// in that shape would be.
#include <optional>
#include <string>
#include <vector>

#include "core/Utils.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/core/Screen.h"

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
    // Each fit starts from the scaler's authored values (fitting exchanges the reference's sides).
    void FitCanvasScalerToScreen(bool changeMatchWidthOrHeightForIpad);
    void FitButtonsToScreen(ScreenType screenType);
    // CreateDefaultButtons, then FitButtonsToScreen for the current shape; a new shape repeats both.
    void CreateAndFitDefaultButtons();
    // "LumoCore/Templates/" + templateName as a child of the canvas; null when there is no such template.
    Engine::GameObject* CreateButton(const std::string& templateName);
    void DestroyButtonIfExists(Engine::Ref<Engine::GameObject>& button);

    Engine::Ref<Engine::Canvas> _canvas;
    bool _isReady = false;

private:
    void OnScreenChanged();
    static void PushChildren(Engine::Transform* canvas, ScreenType screenType, float push);

    static inline Engine::Ref<SceneButtonsCanvasBase> _current;
    std::optional<Engine::Vector2> _authoredReference;
    std::optional<bool> _fittedWithIpadMatch;
    std::optional<ScreenType> _buttonsFittedFor;
    std::vector<Engine::Ref<Engine::GameObject>> _createdButtons;
    Engine::ScreenSizeHandler _screenHandler;
};

}  // namespace LumoCore
