#pragma once
// Rate-the-app: the window where a parent picks an emoji face (a high rating
// goes to the store's review, a low one hides every rate-us prompt for good),
// the home screen's heart button and the cat widget that open it behind the
// arithmetic gate.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "presentation/windows/Window.h"

namespace Engine {
class Graphic;
class Image;
class RectTransform;
namespace Skeletal {
class SkeletonGraphic;
}
}  // namespace Engine

namespace LumoCore {

class WindowWithCat;

class RateUs final : public Window {
public:
    ENGINE_CLONEABLE(RateUs)
    // Faces above this rating go to the store's review.
    static constexpr int HIGHEST_LOW_RATING = 2;

    Engine::Ref<WindowWithCat> _windowWithCat;
    // Raised once when the window closes, always with false: the store's review, if any, reports nothing back.
    Engine::Event<bool> OnButtonClick;
    // The user declined for good: every rate-us button and widget alive goes.
    static inline Engine::Event<> HideRateUsForeverHandler;

    // The window that opened (a rate-us window, or whatever the template held); null when none.
    static Window* OpenWindow();
    // What a face does, without the window: the store's review, or hiding rate-us for good.
    static void ApplyRating(int number);

    void OnEmojiClick(int number);
    void OnCloseButtonClick();
    void CloseWindow() override;
    // Each orientation has a window of its own: the new one's takes this one's place and its listeners.
    void OnScreenShapeChanged() override;

    void OnCreated() override;
    void OnStarted() override;

    static void ResetForTests() { HideRateUsForeverHandler.Clear(); }
};

// The home screen's heart button: a shine sweeps over it and the heart beats
// every 3 s; a tap starts the rate flow behind the gate.
class RateUsButton final : public Engine::Selectable, public Engine::IPointerClickHandler {
public:
    ENGINE_CLONEABLE(RateUsButton)
    static constexpr float SHINE_X = 130, SHINE_Y = 20;

    Engine::Ref<Engine::RectTransform> _shine;
    Engine::Ref<Engine::Image> _heart;
    // Its place against its anchors, taken once it sits in the canvas (template).
    std::optional<Engine::Vector2> _anchoredPlace;

    void HideRateUsButton();

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    void OnLateFrame() override;
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnPointerClick(Engine::PointerEventData& e) override;

private:
    Engine::Routine AttentionLoop();
    void ApplyHeartTransition();

    Engine::EventToken _hideToken = 0;
    std::optional<bool> _heartPressed;
};

// The same prompt with an animated cat.
class RateUsWidget final : public Engine::Selectable, public Engine::IPointerClickHandler {
public:
    ENGINE_CLONEABLE(RateUsWidget)
    static constexpr const char* CAT_ANIMATION = "Button";

    Engine::Ref<Engine::Skeletal::SkeletonGraphic> _cat;
    std::vector<Engine::Ref<Engine::Graphic>> _graphics;

    void HideRateUsButton();

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    void OnLateFrame() override;
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnPointerUp(Engine::PointerEventData& e) override;
    void OnPointerClick(Engine::PointerEventData& e) override;

private:
    void ApplyGraphicsTransition();

    Engine::EventToken _hideToken = 0;
    std::optional<bool> _pressedShown;
};

void RegisterRateUs();

}  // namespace LumoCore
