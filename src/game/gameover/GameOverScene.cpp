/*
 * Builds the end-of-play screen in code and wires it to its manager. The tick template is
 * registered first, then come the overlay canvas with its backdrop, the card with its two buttons
 * and title, and the white cover. The manager is added last and receives the finished objects
 * through SetParts. From then on the save button reaches it through GameOverManager::Instance,
 * while the card's fitting component, if added, resizes the card on its own.
 */
#include "game/gameover/GameOverScene.h"

#include <algorithm>
#include <string>

#include "engine/core/Core.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "game/gameover/GameOverManager.h"
#include "game/gameover/GameOverSceneButton.h"
#include "game/shared/GameSceneBuilder.h"
#include "presentation/localization/LocalizationSetup.h"
#include "presentation/localization/LocalizedText.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "promotions/EndSessionLayout.h"

namespace GameOver {

// Without a manager the tap does nothing. Repeated taps need no check here, as SaveScreenToGallery
// ignores them while a capture is running.
void SaveToGalleryButton::OnClick() {
    if (GameOverManager* manager = GameOverManager::Instance) manager->SaveScreenToGallery();
}

// Worked out anew on each late frame, so the card follows a change of screen shape. The unscaled
// sizeDelta is the input, so the shrinking does not build up from frame to frame.
void MakeRoomForCards::OnLateFrame() {
    auto* rect = rectTransform();
    auto* parent = rect ? rect->parentRect() : nullptr;
    if (!parent) return;
    const Engine::Vector2 room = parent->rect().size();
    const Engine::Vector2 size = rect->sizeDelta();
    // A side of zero, as before a first layout, would mean dividing by zero or scaling the card
    // away to nothing.
    if (room.x <= 0 || room.y <= 0 || size.x <= 0 || size.y <= 0) return;
    // The tightest limit wins, and 1 keeps the card from growing. A 1200 x 760 card in a 1920 x
    // 1080 room gets min(1, 432 / 760, 1766.4 / 1200), about 0.568; in a 1080 x 1920 room the
    // width decides, with about 0.828.
    const float scale = std::min({1.0f, room.y * MAX_HEIGHT_SHARE / size.y, room.x * MAX_WIDTH_SHARE / size.x});
    rect->SetLocalScale({scale, scale, 1});
    // Measured up from the parent's middle. In the 1920 x 1080 case y is 540 - 37.8 - 216 = 286.2,
    // which puts the card's top edge 37.8 below the screen's.
    rect->SetAnchoredPosition({0, room.y / 2 - room.y * TOP_MARGIN - size.y * scale / 2});
}

namespace {

void RegisterTickTemplate() {
    Engine::Templates::Register(TICK_TEMPLATE, [](Engine::GameObject& root) {
        root.name = "Tick";
        auto* rect = root.ReplaceTransform<Engine::RectTransform>();
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetSizeDelta({TICK_SIZE, TICK_SIZE});
        auto* image = root.AddComponent<Engine::Image>();
        // The tick is only for show and lets taps through.
        image->raycastTarget = false;
        image->sprite = Engine::Resources::Load<Engine::Sprite>("Art/UI/Tick");
        if (!image->sprite) Engine::Log::Error("GameOver: no tick art");
    });
}

}  // namespace

}  // namespace GameOver

void BuildGameOverScene(Engine::Scene& scene) {
    using namespace GameOver;
    RegisterTickTemplate();
    Engine::Canvas* canvas = LumoGame::CreateOverlayCanvas(scene, CANVAS_OBJECT, CANVAS_SORTING_ORDER);
    Engine::Transform* screen = canvas->transform();

    // The game beneath is paused and dimmed: it takes no taps either.
    Engine::GameObject* blocker = Engine::UI::StretchedChild(screen, BLOCKER_OBJECT)->gameObject();
    blocker->AddComponent<Engine::Image>()->color = {0.12f, 0.08f, 0.2f, 0.55f};

    // The card in the middle, with the buttons on it.
    Engine::GameObject* panel = Engine::GameObject::Create<Engine::RectTransform>(PANEL_OBJECT, screen);
    auto* panelRect = panel->rectTransform();
    // With both anchors at one point, sizeDelta is the card's actual size, which MakeRoomForCards
    // relies on when it computes the scale.
    panelRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panelRect->SetSizeDelta({PANEL_WIDTH, PANEL_HEIGHT});
    auto* panelImage = panel->AddComponent<Engine::Image>();
    panelImage->sprite = Engine::Resources::Load<Engine::Sprite>("Art/UI/EndPanel");
    if (!panelImage->sprite) Engine::Log::Error("GameOver: no panel art");
    // Right-to-left languages swap the pair of buttons.
    panel->AddComponent<LumoCore::FlipLayout>();

    // Centred pair, held apart; after a save the tick shows in the save button's place.
    const Engine::Vector2 size{LumoGame::CORNER_BUTTON_SIZE * 1.6f, LumoGame::CORNER_BUTTON_SIZE * 1.6f};
    // The button width cancels out at the inner edges: each lies 110 + 20 = 130 from the middle,
    // so the pair stands 260 apart at whatever button size.
    const float offset = TICK_SIZE / 2 + BUTTON_GAP + size.x / 2;
    Engine::GameObject* save = LumoGame::CreateCanvasButton(
        panel->transform(), SAVE_BUTTON_OBJECT, std::string(LumoGame::BUTTON_ART_FOLDER) + "SaveToGallery",
        {0.5f, 0.5f}, {-offset, 0}, size);
    save->AddComponent<SaveToGalleryButton>();

    Engine::GameObject* again = LumoGame::CreateCanvasButton(
        panel->transform(), PLAY_AGAIN_BUTTON_OBJECT, std::string(LumoGame::BUTTON_ART_FOLDER) + "PlayAgain",
        {0.5f, 0.5f}, {offset, 0}, size);
    // The game beneath stays paused while it is carried away: its unload ends the pause.
    again->AddComponent<OpenSceneButton>()->SetSceneName(PLAY_AGAIN_SCENE);

    // The title on the card's sunny band.
    Engine::GameObject* title = LumoCore::CreateLocalizedLabel(panel->transform(), "Title", "gameover_well_done",
                                                               {0.5f, 1}, {0, -14},
                                                               {PANEL_WIDTH - 2 * TITLE_SIDE_MARGIN, PANEL_BAND_HEIGHT}, 90);
    title->GetComponent<Engine::Text>()->color = {0.35f, 0.2f, 0.55f, 1};

    Engine::GameObject* cover = Engine::UI::StretchedChild(screen, WHITE_COVER_OBJECT)->gameObject();
    auto* coverImage = cover->AddComponent<Engine::Image>();
    coverImage->sprite = Engine::Resources::Load<Engine::Sprite>("Art/UI/WhiteCover");
    // The cover spans the whole screen, so as a tap target it would block the buttons during the
    // flash.
    coverImage->raycastTarget = false;
    // Starts switched off; FlashWhiteCover turns it on for the flash and off again afterwards.
    cover->SetActive(false);

    // The end-session cards come with their own canvas, below the card in the middle.
    scene.CreateGameObject("EndSessionLayout")->AddComponent<LumoCore::EndSession::EndSessionLayout>();
    // The setting is read once, while building. If it is off or there is no settings manager, the
    // card keeps its full size in the middle.
    if (auto* settings = LumoCore::SettingsManager::instance; settings && settings->ExtraSettings().useNewEndSession)
        panel->AddComponent<MakeRoomForCards>();

    GameOverManager::Parts parts;
    // The tick shows on the card, in the save button's place.
    parts.screen = panel->transform();
    parts.whiteCover = cover;
    parts.saveToGalleryButton = save;
    parts.playAgainButton = again;
    // A path is passed, not an object: the manager creates the tick from the template only after a
    // successful save.
    parts.vIconTemplate = TICK_TEMPLATE;
    parts.canvas = canvas;
    parts.backdrop = blocker;
    parts.panel = panel;
    // Comes last because SetParts needs the objects above to exist. The end-session layout is not
    // among the parts; the manager finds it through its own Instance.
    scene.CreateGameObject("GameOverManager")->AddComponent<GameOverManager>()->SetParts(parts);
}
