#include "game/selection/SceneSelectionScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Core.h"
#include "engine/resources/Resources.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CircularScrollList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "presentation/localization/LocalizationSetup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "game/selection/SceneSelectionButton.h"
#include "game/selection/SceneSelectionManager.h"
#include "game/shared/GameSceneBuilder.h"
#include "game/shared/LevelData.h"
#include "game/shared/OpenSceneButton.h"

using namespace SceneSelection;

namespace {

// Grey and half clear: a tile whose letter cannot be played.
const Engine::Color UNPLAYABLE_TILE_COLOR{0.55f, 0.55f, 0.55f, 0.5f};

}  // namespace

void BuildSceneSelectionScene(Engine::Scene& scene) {
    LumoGame::GameSceneOptions options;
    options.background = "Art/Backgrounds/SceneSelection";
    options.finishButton = false;
    LumoGame::GameSceneParts parts = LumoGame::BuildGameScene(scene, options);
    Engine::Transform* screen = parts.homeButton ? parts.homeButton->transform()->parent() : nullptr;
    if (!screen) screen = LumoGame::CreateSceneScreen(scene, options.canvasSortingOrder);

    Engine::GameObject* title = LumoCore::CreateLocalizedLabel(screen, "Title", "selection_title", {0.5f, 1}, {0, -60}, {1200, 180}, 104);
    // The home title's navy: white would vanish on the pale sky.
    title->GetComponent<Engine::Text>()->color = {0.22f, 0.25f, 0.42f, 1};

    // The list: a wide strip across the middle that takes drags between the tiles too.
    Engine::RectTransform* listRect = Engine::UI::NewRect(screen, LIST_OBJECT);
    listRect->SetAnchors({0, 0.5f}, {1, 0.5f});
    listRect->SetSizeDelta({0, 520});
    listRect->SetAnchoredPosition({0, -40});
    auto* strip = listRect->gameObject()->AddComponent<Engine::Image>();
    strip->color = {1, 1, 1, 0};
    auto* list = listRect->gameObject()->AddComponent<Engine::CircularScrollList>();
    list->boxSpacing = TILE_SPACING;
    // Box order runs Z to A and the boxes lie right to left, so the list reads A to Z from left to
    // right: the first visit centres the last box (A) and each visit after it the box before (B, C ...).
    list->rightToLeft = true;
    list->positionCurve = [](float d) {
        const float a = std::min(std::fabs(d), 3.0f);
        return Engine::Vector2{d * TILE_SPACING, -28.0f * a * a};
    };
    list->scaleCurve = [](float d) {
        const float t = std::min(1.0f, std::fabs(d));
        return CENTRE_SCALE + (SIDE_SCALE - CENTRE_SCALE) * t;
    };

    SceneSelectionManager::Parts managerParts;
    for (char16_t letter = u'Z'; letter >= u'A'; --letter) {
        const std::string text(1, static_cast<char>(letter));
        Engine::RectTransform* tile = Engine::UI::NewRect(listRect, TILE_OBJECT_PREFIX + text);
        tile->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        tile->SetSizeDelta({300, 360});
        auto* image = tile->gameObject()->AddComponent<Engine::Image>();
        image->sprite = Engine::Resources::Load<Engine::Sprite>("Art/Carousel/Tile" + text);
        if (!image->sprite) Engine::Log::Error("SceneSelection: no tile art for " + text);
        tile->gameObject()->AddComponent<Engine::Button>();
        managerParts.buttons.push_back(tile->gameObject()->AddComponent<SceneSelectionButton>());
    }
    list->Init();
    for (size_t i = 0; i < managerParts.buttons.size(); ++i) {
        const char16_t letter = static_cast<char16_t>(u'Z' - i);
        managerParts.buttons[i]->Setup(list->box(static_cast<int>(i)), SceneName::FirstGamePlay, letter);
        // A letter whose level data was refused stays on the carousel, greyed out.
        if (!LumoGame::IsLetterPlayable(std::string(1, static_cast<char>(letter)))) {
            managerParts.buttons[i]->playable = false;
            if (auto* image = managerParts.buttons[i]->GetComponent<Engine::Image>()) image->color = UNPLAYABLE_TILE_COLOR;
        }
    }

    // The introduction: a dimming panel and the mascot, above the tiles and below the home button.
    Engine::RectTransform* panel = Engine::UI::NewRect(screen, DARK_PANEL_OBJECT);
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetSizeDelta({0, 0});
    auto* panelImage = panel->gameObject()->AddComponent<Engine::Image>();
    panelImage->sprite = Engine::Resources::Load<Engine::Sprite>("Art/UI/DarkPanel");
    if (!panelImage->sprite) panelImage->color = {0, 0, 0, 0.6f};
    // While the bunny talks, the tiles beneath take no taps or drags.
    panel->gameObject()->SetActive(false);

    Engine::RectTransform* bunnyRect = Engine::UI::NewRect(screen, BUNNY_OBJECT);
    bunnyRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    bunnyRect->SetAnchoredPosition({0, 120});
    auto* bunny = bunnyRect->gameObject()->AddComponent<Engine::Skeletal::SkeletonGraphic>();
    bunny->raycastTarget = false;
    bunny->instance().skeletonDataPath = BUNNY_SKELETON;
    bunny->Initialize();
    bunnyRect->gameObject()->SetActive(false);

    // Draw order: tiles, then the introduction, then the corner buttons.
    listRect->SetAsFirstSibling();
    panel->SetSiblingIndex(1);
    bunnyRect->SetSiblingIndex(2);

    managerParts.circularList = list;
    managerParts.canvas = parts.canvas;
    managerParts.camera = parts.camera;
    managerParts.bunnySkeleton = bunny;
    managerParts.bunny = bunnyRect->gameObject();
    managerParts.darkPanel = panel->gameObject();
    if (parts.homeButton) managerParts.homeButton = parts.homeButton->GetComponent<Engine::Button>();

    Engine::GameObject* managers = parts.managers ? parts.managers : scene.CreateGameObject("Managers");
    managers->AddComponent<SceneSelectionManager>()->SetParts(managerParts);
}
