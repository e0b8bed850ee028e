/*
 * Fills the engine's two registries at start-up: templates that are looked up by path, and scenes
 * that are loaded by index. Both hold functions, so objects are created later, when a template is
 * used or a scene is loaded. The two meet in scene 0, whose Loader component is given the template
 * paths of the managers. AppOptions must be set before either function is called, since the
 * options decide on the creatives and on the splash.
 */
#include "app/Scenes.h"

#include "app/AppOptions.h"
#include "core/AppLifecycleListener.h"
#include "core/DeviceManagers.h"
#include "core/Loader.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/resources/Resources.h"
#include "game/LetterGameScenes.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "library/LibraryTemplates.h"
#include "presentation/localization/LanguagePicker.h"
#include "presentation/localization/LocalizationSetup.h"
#include "presentation/localization/LocalizationInfo.h"
#include "online/LumoCloudManager.h"
#include "online/OnlineSetup.h"
#include "online/analytics/AnalyticsManager.h"
#include "parents/ForParentsManager.h"
#include "parents/ParentsSetup.h"
#include "presentation/sound/BackgroundMusic.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/sound/SoundSetup.h"
#include "presentation/splash/SplashScenes.h"
#include "presentation/windows/AndroidDialog.h"
#include "presentation/windows/PresentationSetup.h"
#include "presentation/windows/WindowTemplates.h"
#include "promotions/creative/CreativeManager.h"
#include "promotions/PromotionsSetup.h"

namespace LumoApp {


// Registers the templates behind the managers, windows and other modules. The current options are
// read during this call, so changing `creatives` afterwards has no effect until it runs again.
void RegisterTemplates() {
    // Code templates load by path like any other resource (a copy: re-registration never leaves a dangling one).
    static bool resourcesHooked = false;
    // The hook is added once per process, while the registrations below are repeated on each call.
    if (!resourcesHooked) {
        resourcesHooked = true;
        Engine::Resources::RegisterCodeLoader<Engine::Template>([](const std::string& path) -> std::shared_ptr<Engine::Template> {
            const Engine::Template* t = Engine::Templates::Find(path);
            // An unknown path gives null. The caller owns a separate Template, so replacing the
            // registered one leaves its copy usable.
            return t ? std::make_shared<Engine::Template>(*t) : nullptr;
        });
    }
    // The function receives the root object and adds the component to it, so the whole template is
    // one object with one manager on it.
    Engine::Templates::Register(SETTINGS_MANAGER_TEMPLATE,
                                [](Engine::GameObject& root) { root.AddComponent<LumoCore::SettingsManager>(); });
    Engine::Templates::Register(APP_LIFECYCLE_LISTENER_TEMPLATE,
                                [](Engine::GameObject& root) { root.AddComponent<LumoCore::AppLifecycleListener>(); });
    // Each manager's template (each also registers with Loader::RegisterManager).
    LumoCore::RegisterSoundAndMusic();
    LumoCore::RegisterDeviceManagers();
    LumoCore::RegisterScenesWindowsAndButtons();
    LumoCore::RegisterLocalization();
    LumoCore::RegisterWindowTemplates();
    LumoCore::RegisterAndroidDialog();
    LumoCore::LumoCloud::RegisterCloudManager();
    LumoCore::Library::RegisterLibrary();
    // The game carries the creatives but does not start them unless asked to.
    LumoCore::Creative::RegisterCreatives(AppOptions::Current().creatives);
    LumoCore::RegisterPromotions();
    LumoCore::ForParents::RegisterParents();
}

// Binds each scene index and name to a builder. Indexes are what a load by number uses, as StartUp
// does with scene 0, so renumbering an entry changes which scene such a load opens.
void RegisterScenes() {
    // The start scene holds a single object, the Loader; everything else comes from the templates
    // named on it.
    Engine::SceneList::Register(0, START_SCENE, [](Engine::Scene& scene) {
        Engine::GameObject* go = scene.CreateGameObject("Loader");
        auto* loader = go->AddComponent<LumoCore::Loader>();
        // The fields take template paths, not live managers, so the paths must match those
        // registered in RegisterTemplates.
        loader->settingsManager = SETTINGS_MANAGER_TEMPLATE;
        loader->appLifecycleListener = APP_LIFECYCLE_LISTENER_TEMPLATE;
        loader->backgroundMusic = LumoCore::BackgroundMusic::TEMPLATE_PATH;
        loader->soundManager = LumoCore::SoundManager::TEMPLATE_PATH;
        // Each of these helpers is passed the loader and sets the paths for its own module, which
        // keeps those template names out of this function.
        LumoCore::SetPresentationManagerTemplates(*loader);
        LumoCore::SetDeviceManagerTemplates(*loader);
        LumoCore::SetLocalizationManagerTemplate(*loader);
        LumoCore::LumoCloud::SetOnlineManagerTemplates(*loader);
        LumoCore::ForParents::SetParentsManagerTemplates(*loader);
        loader->libraryDataManager = LumoCore::Library::LibraryDataManager::TEMPLATE_PATH;
        loader->creativeManager = LumoCore::Creative::CreativeManager::TEMPLATE_PATH;
        LumoCore::SetPromotionsManagerTemplates(*loader);
    });
    // The splash scene's content decides which splash a run shows.
    Engine::SceneList::Register(1, SPLASH_SCENE, [](Engine::Scene& scene) {
        // Checked when the scene is built, not when it is registered. Any value other than "mini",
        // a misspelt one included, shows the company splash.
        if (AppOptions::Current().splash == "mini")
            LumoCore::BuildLumoMiniSplashScene(scene);
        else
            LumoCore::BuildCompanySplashScene(scene);
    });
    // Letter game scenes (game/LetterGameScenes.h).
    Engine::SceneList::Register(2, "Home", LumoGame::HomeSceneBuilder());
    // The game's functions are called here and return the builder to store, whereas the languages,
    // library and parents entries below pass the building function itself.
    Engine::SceneList::Register(3, "SceneSelection", LumoGame::SceneSelectionBuilder());
    Engine::SceneList::Register(4, "FirstGamePlay", LumoGame::FirstGamePlayBuilder());
    Engine::SceneList::Register(5, "SecondGamePlay", LumoGame::SecondGamePlayBuilder());
    Engine::SceneList::Register(6, "ThirdGamePlay", LumoGame::ThirdGamePlayBuilder());
    Engine::SceneList::Register(7, "GameOver", LumoGame::GameOverBuilder());
    Engine::SceneList::Register(8, LumoCore::LANGUAGES_SCENE, LumoCore::BuildLanguagesScene);
    Engine::SceneList::Register(9, "Library", LumoCore::Library::BuildLibraryScene);
    Engine::SceneList::Register(10, LumoCore::ForParents::ForParentsManager::SCENE_NAME, LumoCore::ForParents::BuildForParentsScene);
}

}  // namespace LumoApp
