/*
 * Puts the end-session canvas on the end-of-play screen and swaps its carousel when the screen
 * changes shape. The layout instantiates the canvas when it starts, and its show, hide and clear
 * calls go through a reference that may still be empty, so it also keeps what was asked in flags.
 * The canvas settles in OnCreated whether it carries the carousel or the older widget areas, and
 * its later steps branch on that choice. The cards come in OnStarted, after the carousel exists.
 */
#include "promotions/EndSessionLayout.h"

#include "core/GameModeFlags.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/ui/Canvas.h"
#include "promotions/EndSessionCards.h"
#include "promotions/EndSessionData.h"

namespace LumoCore::EndSession {

// ---------------------------------------------------------------- layout

void EndSessionLayout::OnCreated() { Instance = this; }

void EndSessionLayout::OnDestroyed() {
    // Another layout may have taken Instance since, and its registration must survive this one's
    // end.
    if (Instance == this) Instance = nullptr;
}

void EndSessionLayout::OnStarted() {
    Engine::GameObject* copy = Engine::Instantiate(templatePath);
    if (!copy) return;
    // A root lands in the active scene, which is the game beneath: the cards live and go with this screen.
    Engine::SceneManager::MoveGameObjectToScene(copy, gameObject()->scene());
    _canvas = copy->GetComponent<EndSessionCanvas>();
    // Hide may have been called before the canvas existed; the remembered flag is applied now.
    if (!_shown) Hide();
}

EndSessionCardsController* EndSessionLayout::CardsController() const {
    EndSessionCanvas* canvas = _canvas.Get();
    return canvas ? canvas->MyCardsController() : nullptr;
}

void EndSessionLayout::Show() {
    _shown = true;
    if (EndSessionCanvas* canvas = _canvas.Get()) canvas->SetVisible(true);
}

void EndSessionLayout::Hide() {
    _shown = false;
    if (EndSessionCanvas* canvas = _canvas.Get()) canvas->SetVisible(false);
}

void EndSessionLayout::ClearBottomLeft() {
    IsClearBottomLeftCalled = true;
    if (EndSessionCanvas* canvas = _canvas.Get()) canvas->ClearBottomLeft();
}

void EndSessionLayout::HideAndDestroy() {
    if (EndSessionCanvas* canvas = _canvas.Get()) Engine::Destroy(canvas->gameObject());
    _canvas.Reset();
    Engine::Destroy(gameObject());
}

// ---------------------------------------------------------------- canvas

void EndSessionCanvas::OnCreated() {
    // With no settings manager the older layout is chosen.
    _useNewEndSession = SettingsManager::instance && SettingsManager::instance->ExtraSettings().useNewEndSession;
    SceneButtonsCanvasBase::OnCreated();
    if (_useNewEndSession) {
        CreateCardsController();
    } else {
        if (const Engine::Template* holder = Engine::Templates::Find(_creativeWidgetsAreaTemplate)) {
            // The holder is built once and each of its areas copied under this canvas.
            Engine::GameObject* built = Engine::Instantiate(*holder, transform());
            if (built) {
                // The children are held in a separate list because the loop moves them out of the
                // holder.
                std::vector<Engine::Transform*> areas = built->transform()->children();
                for (Engine::Transform* area : areas) area->SetParent(transform(), false);
                Engine::DestroyImmediate(built);
            }
        }
        FitCanvasScalerToScreen(true);
    }
}

EndSessionCardsController* EndSessionCanvas::MyCardsController() const { return _cardsController.Get(); }

void EndSessionCanvas::CreateCardsController() {
    // Recorded before the carousel is built, so a shape whose template fails is not tried again on
    // the next frame.
    _screenType = Utils::GetScreenType();
    // RegisterEndSessionTemplates builds its keys by the same expression; the two must stay alike.
    const std::string path = CONTROLLER_TEMPLATE_PREFIX + Engine::EnumToString(_screenType);
    if (Engine::GameObject* controller = Engine::Instantiate(path, transform()))
        _cardsController = controller->GetComponent<EndSessionCardsController>();
    FitCanvasScalerToScreen(false);
}

void EndSessionCanvas::OnLateFrame() {
    if (!_useNewEndSession || Utils::GetScreenType() == _screenType) return;
    EndSessionCardsController* old = _cardsController.Get();
    if (!old) {
        CreateCardsController();
        return;
    }
    // The same cards on the new shape's carousel (an answer still on its way finds the new one).
    const bool wasDefault = old->IsInitedDefault();
    // Taken out of the old carousel before it is destroyed, to be handed to its successor.
    std::optional<std::vector<CardsModel>> models = old->ShownModels();
    Engine::Destroy(old->gameObject());
    // If the new carousel can't be built, callers then get null and not the discarded one.
    _cardsController.Reset();
    CreateCardsController();
    EndSessionCardsController* controller = _cardsController.Get();
    if (!controller) return;
    if (wasDefault)
        controller->InitDefault();
    else if (models)
        controller->Init(*models);
}

void EndSessionCanvas::OnStarted() {
    if (!_useNewEndSession) {
        CreateAndFitDefaultButtons();
    } else if (EndSessionCardsController* controller = _cardsController.Get()) {
        // During a review the default card stands in for the data-driven ones.
        if (GameModeFlags::IsGameInReview())
            controller->InitDefault();
        else
            controller->InitWithSimpleData();
    }
    _isReady = true;
}

void EndSessionCanvas::CreateDefaultButtons() {
    EndSessionLayout* layout = EndSessionLayout::Instance;
    // A clear request can come before the button is made; without this check the button would
    // appear after it.
    if (layout && layout->IsClearBottomLeftCalled) return;
    _moreGamesButton = CreateButton(MORE_GAMES_BUTTON);
}

LUMO_TEST_RESET(Promotions, EndSessionLayout::ResetForTests);

}  // namespace LumoCore::EndSession
