/*
 * Builds the parents' scene object by object and connects the area to the rest of the app.
 * RegisterParents registers the window and manager templates, gives the loader a readiness check
 * and installs a bridge, through which code that knows only the ParentsArea interface can open and
 * steer the scene. The bridge keeps no state of its own and goes through ForParentsManager's
 * static members on every call. SetParentsManagerTemplates gives the loader the same template path
 * that RegisterParents registers, so the two must stay in step.
 */
#include "parents/ParentsSetup.h"

#include "presentation/windows/WindowTemplates.h"

#include "core/Loader.h"
#include "core/ParentsArea.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/ClientMessage.h"
#include "parents/ForParentsManager.h"
#include "parents/GameUpdateManager.h"
#include "parents/GameUpdateWindow.h"
#include "parents/ReactScreenScaler.h"
#include "parents/SupportForms.h"
#include "presentation/windows/ClickBlockerLoadingCircle.h"
#include "presentation/windows/WindowManager.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIKit.h"

namespace LumoCore::ForParents {

namespace {

class ForParentsArea final : public ParentsArea {
public:
    // Both must hold: the flag alone doesn't prove that there is a manager to talk to.
    bool IsOpen() const override { return ForParentsManager::IsSceneOpen && ForParentsManager::Instance != nullptr; }
    void ShowSpinner(bool show) override {
        // Without a manager the request is dropped, not kept for when the scene opens.
        if (!ForParentsManager::Instance) return;
        if (show)
            ForParentsManager::Instance->ShowLoading();
        else
            ForParentsManager::Instance->HideLoading();
    }
    void ShowInWebView(const std::string& path) override {
        if (ForParentsManager::Instance) ForParentsManager::Instance->ReturnToWebView(path);
    }
    // Unlike the calls above, this one needs no manager, since it is what brings the scene up. The
    // result says that the request was passed on, not that the scene has finished loading.
    bool OpenAt(const std::string& path) override {
        ForParentsManager::OpenScene(path);
        return true;
    }
};
}  // namespace

// Fills the given scene with a canvas, its event system and the manager. The scaler component
// comes after CanvasScaler because ReactScreenScaler looks for one on its own object when it is
// created.
void BuildForParentsScene(Engine::Scene& scene) {
    Engine::GameObject* root = scene.CreateGameObject("ForParentsCanvas");
    Engine::UI::Stretch(*root);
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    root->AddComponent<Engine::CanvasScaler>();
    root->AddComponent<ReactScreenScaler>();

    Engine::GameObject* background = Engine::GameObject::Create<Engine::RectTransform>("Background", root->transform());
    Engine::UI::Stretch(*background);
    auto* bg = background->AddComponent<Engine::Image>();
    bg->color = {0.96f, 0.95f, 0.99f, 1};
    bg->raycastTarget = true;

    Engine::GameObject* title = Engine::GameObject::Create<Engine::RectTransform>("Title", root->transform());
    auto* titleRect = title->rectTransform();
    titleRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    titleRect->SetSizeDelta({320, 60});
    titleRect->SetAnchoredPosition({0, -60});
    auto* label = title->AddComponent<Engine::Text>();
    label->fontSize = 32;
    UseScriptFont(label, true);
    label->color = {0.27f, 0.22f, 0.35f, 1};
    label->alignment = Engine::TextAnchor::MiddleCenter;
    // Title, spinner and button labels don't take taps, so they can't block what lies under them.
    label->raycastTarget = false;
    LocalizeLabel(label, "parents_title");

    Engine::GameObject* loading = Engine::GameObject::Create<Engine::RectTransform>("Loading", root->transform());
    auto* loadingRect = loading->rectTransform();
    loadingRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    loadingRect->SetSizeDelta({48, 48});
    auto* spinner = loading->AddComponent<Engine::Image>();
    spinner->color = {0.45f, 0.38f, 0.62f, 1};
    spinner->raycastTarget = false;
    loading->AddComponent<ClickBlockerLoadingCircle>();

    // Below the page: the support windows, opened by name.
    Engine::GameObject* bar = Engine::GameObject::Create<Engine::RectTransform>("SupportBar", root->transform());
    auto* barRect = bar->rectTransform();
    // The bar's height comes from the anchors alone, as the size delta is zero. SUPPORT_BAR_HEIGHT
    // is therefore a fraction of the canvas height, not a number of pixels.
    barRect->SetAnchors({0, 0}, {1, ForParentsManager::SUPPORT_BAR_HEIGHT});
    barRect->SetSizeDelta({0, 0});
    auto* barImage = bar->AddComponent<Engine::Image>();
    barImage->color = {0.33f, 0.43f, 0.48f, 1};
    // The two arrays are read with the same index, so their order must match. A new entry also
    // means changing the loop bound and the divisor of the anchors.
    const char* names[] = {Constants::WindowsNames::CONTACT_US, Constants::WindowsNames::FEEDBACK,
                           Constants::WindowsNames::PRIVACY_POLICY, Constants::WindowsNames::TERMS_OF_USE};
    const char* labels[] = {"parents_contact_us", "parents_feedback", "parents_privacy", "parents_terms"};
    for (int i = 0; i < 4; ++i) {
        Engine::GameObject* go = Engine::GameObject::Create<Engine::RectTransform>(std::string(names[i]) + "Button", bar->transform());
        auto* rect = go->rectTransform();
        // Each button takes a quarter of the bar: for i = 1 the anchors run from 0.25 to 0.5.
        rect->SetAnchors({i / 4.0f, 0}, {(i + 1) / 4.0f, 1});
        rect->SetSizeDelta({0, 0});
        auto* hit = go->AddComponent<Engine::Image>();
        // Fully transparent: the picture gives the button an area to hit, not something to see.
        hit->color = {1, 1, 1, 0};
        auto* text = Engine::GameObject::Create<Engine::RectTransform>("Label", go->transform())->AddComponent<Engine::Text>();
        auto* textRect = text->rectTransform();
        textRect->SetAnchors({0, 0}, {1, 1});
        // On stretched anchors a negative delta is a margin: the label is 8 units narrower and
        // lower than its button.
        textRect->SetSizeDelta({-8, -8});
        text->fontSize = 13;
        UseScriptFont(text, true);
        text->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
        text->color = {1, 1, 1, 1};
        text->alignment = Engine::TextAnchor::MiddleCenter;
        text->raycastTarget = false;
        LocalizeLabel(text, labels[i]);
        // The callback keeps its own copy of the name, since the loop's variables are gone by the
        // time of a tap. The window manager, by contrast, is looked up at the tap.
        const std::string name = names[i];
        go->AddComponent<Engine::Button>()->onClick.Add([name] {
            if (WindowManager::instance) WindowManager::instance->OpenWindow(name);
        });
    }

    scene.CreateGameObject("EventSystem")->AddComponent<Engine::EventSystem>();
    Engine::GameObject* managerObject = scene.CreateGameObject("ForParentsManager");
    auto* manager = managerObject->AddComponent<ForParentsManager>();
    // Set only after AddComponent has returned, so nothing the manager does while being added can
    // count on it.
    manager->_loading = loading;
}

void RegisterParents() {
    Engine::Templates::Register(GameUpdate::GameUpdateManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<GameUpdate::GameUpdateManager>(); });
    // The manager counts as ready once its Instance is set.
    Loader::RegisterManager("GameUpdateManager", [] { return GameUpdate::GameUpdateManager::Instance != nullptr; });
    GameUpdate::GameUpdateWindow::RegisterTemplates();
    RegisterSupportWindows();
    // Install receives a pointer, so the bridge must outlive this call; static storage keeps it
    // until the program ends, and a repeated call installs the same object.
    static ForParentsArea area;
    ParentsArea::Install(&area);
}

void SetParentsManagerTemplates(Loader& loader) { loader.gameUpdateManager = GameUpdate::GameUpdateManager::TEMPLATE_PATH; }

}  // namespace LumoCore::ForParents
