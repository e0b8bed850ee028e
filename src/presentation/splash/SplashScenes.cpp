/*
 * Builds the two splash scenes object by object in code. Each builder adds a camera, a canvas and
 * the scene's parts, then hands those parts to the manager component that plays the splash.
 * AddCanvas also reports the canvas size in its own units, which the company splash uses to keep
 * the cat on screen. The animation, the sounds and the change of scene belong to the managers;
 * here only the starting state is set, with hidden cat and paws, unlit letters and a transparent
 * cover.
 */
#include "presentation/splash/SplashScenes.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/core/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "presentation/splash/CompanySplashManager.h"
#include "presentation/splash/LumoMiniSplash.h"

namespace LumoCore {

namespace {

const Engine::Color BACKGROUND{0.99f, 0.96f, 0.91f, 1};
// Letters wait in a soft grey until the cat lights them.
const Engine::Color LETTER_UNLIT{0.62f, 0.58f, 0.70f, 0.55f};
// Applies to the sprite's own size, so a letter 300 wide takes 240 canvas units.
constexpr float LETTER_SCALE = 0.8f;

void AddCamera(Engine::Scene& scene) {
    Engine::GameObject* go = scene.CreateGameObject("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition({0, 0, -10});
    auto* camera = go->AddComponent<Engine::Camera>();
    camera->orthographicSize = 5;
    // The mini splash has no background image, so this colour is its backdrop. The company splash
    // covers the screen with an image of the same colour.
    camera->backgroundColor = BACKGROUND;
}

// A screen canvas authored at 2048 x 1024 for landscape and 1024 x 2048 for portrait.
Engine::Canvas* AddCanvas(Engine::Scene& scene, Engine::Vector2& size) {
    Engine::GameObject* go = scene.CreateGameObject("Canvas");
    Engine::UI::EnsureRect(*go);
    auto* canvas = go->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    auto* scaler = go->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
    // At least 1, so that a screen reporting zero size cannot cause a division by zero below.
    const float w = std::max(1.0f, static_cast<float>(Engine::Screen::width()));
    const float h = std::max(1.0f, static_cast<float>(Engine::Screen::height()));
    if (w >= h) {
        scaler->referenceResolution = {2048, 1024};
        scaler->matchWidthOrHeight = 1;
        // Matching the height fixes it at 1024 units and lets the width follow the screen: 1920 x
        // 1080 gives about 1820 x 1024. The size is worked out here by the same rule the scaler is
        // set to, so the two must change together.
        size = {1024 * w / h, 1024};
    } else {
        scaler->referenceResolution = {1024, 2048};
        scaler->matchWidthOrHeight = 0;
        // The mirror case, with the width fixed: 1080 x 1920 gives 1024 x about 1820.
        size = {1024, 1024 * h / w};
    }
    canvas->UpdateLayout();
    return canvas;
}

}  // namespace

void BuildCompanySplashScene(Engine::Scene& scene) {
    AddCamera(scene);
    scene.CreateGameObject("EventSystem")->AddComponent<Engine::EventSystem>();
    Engine::Vector2 size;
    Engine::Canvas* canvas = AddCanvas(scene, size);

    // The whole screen takes the skipping tap.
    Engine::RectTransform* screen = Engine::UI::StretchedChild(canvas->transform(), "Screen");
    // This image gives the button its area to be tapped. The cat, the letters and the paws turn
    // raycastTarget off, so a tap on them still reaches it.
    auto* background = screen->gameObject()->AddComponent<Engine::Image>();
    background->color = BACKGROUND;
    auto* tap = screen->gameObject()->AddComponent<Engine::Button>();
    // The button's graphic is the whole backdrop, which must not change its look when pressed.
    tap->transition = Engine::Transition::None;

    // Behind the letters: the cat starts peeking up at the bottom right.
    const float halfW = size.x / 2, halfH = size.y / 2;
    // The rect is 300 x 340, so its lower edge lies on the screen's bottom and at least 20 units
    // stay free on the right. With a canvas 1024 wide, halfW is 512, x is 342 and the right edge
    // is at 492. From a half width of 770 on, x stays at 600.
    Engine::RectTransform* catRect = Engine::UI::Centered(screen, "Cat", {std::min(600.0f, halfW - 170), -halfH + 170}, {300, 340});
    auto* cat = catRect->gameObject()->AddComponent<Engine::Image>();
    cat->raycastTarget = false;
    // No sprite is set yet, and an image without one draws as a plain rectangle, as the background
    // does. It stays off until there is a frame to show.
    cat->SetEnabled(false);

    std::array<Engine::Graphic*, 4> letters{};
    float total = 0;
    std::array<std::shared_ptr<Engine::Sprite>, 4> sprites;
    const char* names[4] = {"LetterL", "LetterU", "LetterM", "LetterO"};
    // The first pass loads and measures, because the row can be centred only once its full width
    // is known. A missing sprite is logged and counted as 200 x 300, so the other letters keep
    // sensible places.
    for (int i = 0; i < 4; ++i) {
        sprites[i] = Engine::Resources::Load<Engine::Sprite>(std::string(SPLASH_ART_FOLDER) + names[i]);
        if (!sprites[i]) Engine::Log::Error("Splash: no art for " + std::string(names[i]));
        total += (sprites[i] ? sprites[i]->rect().width : 200) * LETTER_SCALE + (i ? 16 : 0);
    }
    // x is the left edge of the next letter, with gaps of 16 between letters. With four letters of
    // 200, total is 4 * 160 + 3 * 16 = 688; x starts at -344, the first centre is -264 and the
    // second is -88.
    float x = -total / 2;
    for (int i = 0; i < 4; ++i) {
        const float w = (sprites[i] ? sprites[i]->rect().width : 200) * LETTER_SCALE;
        const float h = (sprites[i] ? sprites[i]->rect().height : 300) * LETTER_SCALE;
        Engine::RectTransform* rect = Engine::UI::Centered(screen, names[i], {x + w / 2, -120}, {w, h});
        auto* image = rect->gameObject()->AddComponent<Engine::Image>();
        image->sprite = sprites[i];
        image->color = LETTER_UNLIT;
        image->raycastTarget = false;
        letters[i] = image;
        x += w + 16;
    }

    // The paws rest on the letters' top edge next to the cat and reach down onto them.
    Engine::RectTransform* pawsRect = Engine::UI::Centered(screen, "CatPaws", {196, -34}, {220, 90});
    auto* paws = pawsRect->gameObject()->AddComponent<Engine::Image>();
    paws->raycastTarget = false;
    paws->SetEnabled(false);
    // An empty rect that only marks a position for the manager; nothing is drawn for it.
    Engine::RectTransform* target = Engine::UI::Centered(screen, "PawsTarget", {150, -60}, {10, 10});

    auto* manager = scene.CreateGameObject("CompanySplashManager")->AddComponent<CompanySplashManager>();
    // Parts are set before the manager's routine begins: it waits 0.14 s before it needs any.
    manager->catImage = cat;
    manager->catPawsImage = paws;
    manager->pawsTarget = target;
    manager->cateAtlasPath = CAT_FRAMES_ATLAS;
    manager->screen = screen;
    manager->logoLetter1Full = letters[0];
    manager->logoLetter2Full = letters[1];
    manager->logoLetter3Full = letters[2];
    manager->logoLetter4Full = letters[3];
    // The handler keeps a Ref and tests it on each tap, so a tap that comes after the manager is
    // gone does nothing.
    Engine::Ref<CompanySplashManager> ref(manager);
    tap->onClick.Add([ref] {
        if (ref) ref->MoveToTheNextScreen();
    });
}

// Unlike the company splash, this scene gets no EventSystem, as it holds no UI button.
void BuildLumoMiniSplashScene(Engine::Scene& scene) {
    AddCamera(scene);
    // The character's origin is the cat's middle (its skeleton stands on a child), so the move and
    // shrink at the end take the whole cat up to the top left.
    Engine::GameObject* character = scene.CreateGameObject("LumoMiniSplashSkeleton");
    Engine::GameObject* body = Engine::GameObject::Create("Cat", character->transform());
    body->transform()->SetLocalPosition({0, -2.2f, 0});
    auto* skeleton = body->AddComponent<Engine::Skeletal::SkeletonAnimation>();
    skeleton->instance().skeletonDataPath = MINI_SPLASH_SKELETON;
    // The data path has to be set before this call, which builds the skeleton from it.
    skeleton->Initialize();
    auto* item = character->AddComponent<LumoMiniSplash::LumoMiniSplashSkeleton>();

    Engine::Vector2 size;
    Engine::Canvas* canvas = AddCanvas(scene, size);
    Engine::RectTransform* coverRect = Engine::UI::StretchedChild(canvas->transform(), "WhiteCover");
    auto* cover = coverRect->gameObject()->AddComponent<Engine::Image>();
    // White with zero alpha: present from the start but invisible until the manager's fade.
    cover->color = {1, 1, 1, 0};
    cover->raycastTarget = false;

    Engine::GameObject* go = scene.CreateGameObject("LumoMiniSplashManager");
    auto* manager = go->AddComponent<LumoMiniSplash::LumoMiniSplashManager>();
    // Both references are filled after AddComponent returns, so manager code that runs inside that
    // call cannot count on them.
    manager->_skeleton = item;
    manager->_whiteCover = cover;
}

}  // namespace LumoCore
