/*
 * Connects the core's interfaces to the presentation layer's managers. Registration stores a
 * builder for each manager template, readiness checks for the Loader and three adapters that
 * forward to the WindowManager. The builders run later, when a template is instantiated, and call
 * the extension lists at that moment, so an extension must be in its list before then. The
 * adapters look up WindowManager::instance on each call and can thus be installed before it
 * exists.
 */
#include "presentation/windows/PresentationSetup.h"

#include "core/LoadingOverlay.h"
#include "core/ParentalGateOpener.h"
#include "core/Loader.h"
#include "core/SettingsReceivers.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIKit.h"
#include "presentation/buttons/HomeButtonsCanvas.h"
#include "presentation/scenes/ScreenLoader.h"
#include "presentation/scenes/ScreenOrientationManager.h"
#include "presentation/windows/ClickBlockerLoadingCircle.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore {

namespace {

// Rate-the-app asks the arithmetic gate; without a window manager the answer is wrong.
class WindowManagerGate final : public ParentalGateOpener {
public:
    // True is returned on both paths and says nothing about the answer, which arrives only through
    // one of the callbacks.
    bool Open(std::function<void()> onRight, std::function<void()> onWrong) override {
        if (WindowManager::instance)
            WindowManager::instance->OpenPerentalControlWithAction(std::move(onRight), std::move(onWrong), false);
        else if (onWrong)
            onWrong();
        return true;
    }
};

class WindowManagerBackScenes final : public BackScenesReceiver {
public:
    void AddNameBackScene(const Engine::Json::Value& table) override {
        // Without a window manager the table is dropped; it is not kept for later.
        if (WindowManager::instance) WindowManager::instance->AddNameBackScene(table);
    }
};

// Both calls do nothing while there is no window manager, so a state set too early is not applied
// afterwards.
class WindowManagerOverlay final : public LoadingOverlay {
public:
    void SetBackButtonEnable(bool enable) override {
        if (WindowManager::instance) WindowManager::instance->SetIsBackButtonEnable(enable);
    }
    void ShowClickBlocker(bool show) override {
        if (!WindowManager::instance) return;
        if (show)
            WindowManager::instance->ShowClickBlocker();
        else
            WindowManager::instance->HideClickBlocker();
    }
};

void BuildWindowCanvas(Engine::GameObject& root) {
    Engine::UI::Stretch(root);
    auto* canvas = root.AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    // Windows draw above every scene canvas.
    canvas->sortingOrder = 1000;
    auto* scaler = root.AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {2048, 1024};
    // The height is matched in every screen shape, so the canvas is always 1024 units high and
    // only its width varies: about 1820 at 1920 x 1080, but 576 at 1080 x 1920. Windows have to
    // fit that narrow width too.
    scaler->matchWidthOrHeight = 1;

    Engine::GameObject* blocker = Engine::UI::StretchedChild(root.transform(), "ClickBlocker")->gameObject();
    // The shade covers the whole canvas and, unlike the circle, leaves raycastTarget alone, so it
    // is the part that catches the taps.
    auto* shade = blocker->AddComponent<Engine::Image>();
    shade->color = Engine::Color{0, 0, 0, 0.35f};
    auto* circle = Engine::GameObject::Create<Engine::RectTransform>("LoadingCircle", blocker->transform());
    auto* circleRect = circle->rectTransform();
    circleRect->SetSizeDelta({120, 120});
    auto* circleImage = circle->AddComponent<Engine::Image>();
    circleImage->color = Engine::Color{1, 1, 1, 0.9f};
    circleImage->raycastTarget = false;
    circle->AddComponent<ClickBlockerLoadingCircle>();
    // Starts hidden together with its circle, and is shown through the manager's ShowClickBlocker.
    blocker->SetActive(false);

    auto* manager = root.AddComponent<WindowManager>();
    manager->clickBlocker = blocker;
    manager->prentelControlPopUpSoundName = "Button Appears";
    manager->prentelControlHideSoundName = "Blob";
    // Runs last, so extensions find the manager with its fields set and can add to it, as the exit
    // question does by filling androidDialog.
    for (auto& extend : WindowCanvasExtensions) extend(root, *manager);
}

void BuildHomeButtonsCanvas(Engine::GameObject& root) {
    Engine::UI::Stretch(root);
    auto* canvas = root.AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    // Far below the window canvas's 1000, so an open window covers the home buttons.
    canvas->sortingOrder = 10;
    auto* scaler = root.AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
    // Authored for portrait; landscape shapes exchange width and height.
    scaler->referenceResolution = {1024, 2048};
    root.AddComponent<HomeButtonsCanvas>();
    // These extensions receive only the root; the HomeButtonsCanvas is already on it and can be
    // fetched from there.
    for (auto& extend : HomeButtonsCanvasExtensions) extend(root);
}

}  // namespace

void RegisterScenesWindowsAndButtons() {
    Engine::Templates::Register(SCREEN_LOADER_TEMPLATE,
                                [](Engine::GameObject& root) { root.AddComponent<ScreenLoader>(); });
    Engine::Templates::Register(SCREEN_ORIENTATION_MANAGER_TEMPLATE,
                                [](Engine::GameObject& root) { root.AddComponent<ScreenOrientationManager>(); });
    Engine::Templates::Register(WINDOW_MANAGER_TEMPLATE, BuildWindowCanvas);
    Engine::Templates::Register(HOME_BUTTONS_CANVAS_TEMPLATE, BuildHomeButtonsCanvas);

    // The checks are stored as functions because the managers do not exist yet; each one looks at
    // the instance when it is called.
    Loader::RegisterManager("ScreenLoader", [] { return ScreenLoader::instance != nullptr; });
    Loader::RegisterManager("WindowManager", [] { return WindowManager::instance != nullptr; });
    Loader::RegisterManager("ScreenOrientationManager", [] { return ScreenOrientationManager::Instance() != nullptr; });

    // Install takes a pointer, so the adapters are static and outlive this function. A repeated
    // call installs the same three objects again.
    static WindowManagerBackScenes backScenes;
    BackScenesReceiver::Install(&backScenes);
    static WindowManagerOverlay overlay;
    LoadingOverlay::Install(&overlay);
    static WindowManagerGate gate;
    ParentalGateOpener::Install(&gate);
}

// Passes on template names, not objects. They are the constants registered above, so a name
// changed in one place must stay equal in the other. The home buttons template is not among those
// set here.
void SetPresentationManagerTemplates(Loader& loader) {
    loader.screenLoader = SCREEN_LOADER_TEMPLATE;
    loader.windowManager = WINDOW_MANAGER_TEMPLATE;
    loader.screenOrientationManager = SCREEN_ORIENTATION_MANAGER_TEMPLATE;
}

}  // namespace LumoCore
