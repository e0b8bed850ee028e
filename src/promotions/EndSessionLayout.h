#pragma once
// The end-of-play screen's cards: the layout (one per end-of-play scene) puts
// the end-session canvas on screen and shows or hides it when the screen asks;
// the canvas carries the card carousel, or the older creative widget areas
// with a more-games button.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "presentation/buttons/SceneButtonsCanvasBase.h"

namespace LumoCore::EndSession {

class EndSessionCanvas;
class EndSessionCardsController;

class EndSessionLayout final : public Engine::Component {
public:
    ENGINE_CLONEABLE(EndSessionLayout)
    static inline EndSessionLayout* Instance = nullptr;
    static constexpr const char* CANVAS_TEMPLATE = "LumoCore/EndSession/EndSessionCanvas";

    std::string templatePath = CANVAS_TEMPLATE;
    bool IsClearBottomLeftCalled = false;

    EndSessionCanvas* MyEndSessionCanvas() const { return _canvas.Get(); }
    EndSessionCardsController* CardsController() const;

    void Show();
    void Hide();
    // What the end-of-play screen last asked for.
    bool shown() const { return _shown; }
    void ClearBottomLeft();
    void HideAndDestroy();

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Ref<EndSessionCanvas> _canvas;
    bool _shown = true;
};

class EndSessionCanvas final : public SceneButtonsCanvasBase {
public:
    ENGINE_CLONEABLE(EndSessionCanvas)
    static constexpr const char* CONTROLLER_TEMPLATE_PREFIX = "LumoCore/EndSession/EndSessionCardsController_";
    static constexpr const char* MORE_GAMES_BUTTON = "MoreGamesButtonBottomLeft";

    // Set by the template: a holder whose children are creative widget areas (older layout).
    std::string _creativeWidgetsAreaTemplate;
    Engine::Ref<Engine::GameObject> _rateUsWidget;

    EndSessionCardsController* MyCardsController() const;
    bool UsesNewEndSession() const { return _useNewEndSession; }
    Engine::GameObject* moreGamesButton() const { return _moreGamesButton.Get(); }

    void CreateDefaultButtons() override;
    void ClearBottomLeft() { DestroyButtonIfExists(_moreGamesButton); }

    void OnCreated() override;
    void OnStarted() override;
    // A new screen shape (the window resized, the device turned) takes that shape's carousel.
    void OnLateFrame() override;

private:
    void CreateCardsController();

    Engine::Ref<EndSessionCardsController> _cardsController;
    ScreenType _screenType = ScreenType::LandscapeTablet;
    Engine::Ref<Engine::GameObject> _moreGamesButton;
    bool _useNewEndSession = false;
};

}  // namespace LumoCore::EndSession
