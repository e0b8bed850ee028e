/*
 * Boots the app in two phases around a name-keyed registry of checks that tell whether a manager
 * exists. OnCreated applies the frame rate and sleep settings, then walks CreationOrder and hands
 * each step to CreateManager, which consults the registry before it instantiates a template.
 * OnStarted runs afterwards and relies on the settings manager made in the first phase. Managers
 * have to register before OnCreated, since a name that is not found is passed over.
 */
#include "core/Loader.h"

#include <map>

#include "core/AppLifecycleListener.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/core/Screen.h"

namespace LumoCore {

namespace {
// A function-local static is built on first use, so a manager may register from another file's
// static initialiser whatever the initialisation order.
std::map<std::string, std::function<bool()>>& Registry() {
    static std::map<std::string, std::function<bool()>> r;
    return r;
}
// try_emplace leaves an existing entry alone, so repeated calls are harmless and a check
// registered earlier under the same name wins.
void RegisterBuiltIns() {
    auto& r = Registry();
    r.try_emplace("SettingsManager", [] { return SettingsManager::instance != nullptr; });
    r.try_emplace("AppLifecycleListener", [] { return AppLifecycleListener::Instance != nullptr; });
}
}  // namespace

void Loader::RegisterManager(const std::string& managerName, std::function<bool()> hasInstance) {
    Registry()[managerName] = std::move(hasInstance);
}

bool Loader::IsManagerRegistered(const std::string& managerName) {
    RegisterBuiltIns();
    return Registry().count(managerName) > 0;
}

// Each step holds a pointer to a member, not a path, so the static list serves whichever Loader
// walks it. With only the Android flag set it has 2 + 3 + 16 = 21 steps, with only the iOS flag 2
// + 1 + 16 = 19.
std::vector<Loader::Step> Loader::CreationOrder() {
    std::vector<Step> order = {
        {"SettingsManager", &Loader::settingsManager, nullptr},
        {"FileManager", &Loader::fileManager, nullptr},
    };
    if (Utils::IsIOS) order.push_back({"NativeEventsReceiver", &Loader::nativeEventsReceiver, "NativeEventsReceiver"});
    if (Utils::IsAndroid) {
        order.push_back({"AndroidZoveZivirOnDeviceGetter", &Loader::androidZoveZivirOnDeviceGetter, nullptr});
        // The maker's Android library answers to objects of exactly these names.
        order.push_back({"AndroidFileManager", &Loader::androidFileManager, "AndroidFileManager"});
        order.push_back({"AndroidKeycainManager", &Loader::androidKeycainManager, "AndroidKeycainManager"});
    }
    const Step rest[] = {
        {"LumoCloudManager", &Loader::lumoCloudManager, nullptr},
        {"LumoGameModeManager", &Loader::lumoGameModeManager, nullptr},
        {"AnalyticsManager", &Loader::analyticsManager, nullptr},
        {"RemoteTexturesManager", &Loader::remoteTexturesManager, nullptr},
        {"LibraryDataManager", &Loader::libraryDataManager, nullptr},
        {"AppLifecycleListener", &Loader::appLifecycleListener, nullptr},
        {"BackgroundMusic", &Loader::backgroundMusic, nullptr},
        {"LocalizationManager", &Loader::localizationManager, nullptr},
        {"ScreenLoader", &Loader::screenLoader, nullptr},
        {"SoundManager", &Loader::soundManager, nullptr},
        {"WindowManager", &Loader::windowManager, nullptr},
        {"CreativeManager", &Loader::creativeManager, nullptr},
        {"EndSessionDataManager", &Loader::endSessionDataManager, nullptr},
        {"DeepLinkManager", &Loader::deepLinkManager, nullptr},
        {"GameUpdateManager", &Loader::gameUpdateManager, nullptr},
        {"ScreenOrientationManager", &Loader::screenOrientationManager, nullptr},
    };
    order.insert(order.end(), std::begin(rest), std::end(rest));
    return order;
}

void Loader::OnCreated() {
    Engine::Time::targetFrameRate = TARGET_FRAME_RATE;
    Engine::Screen::sleepTimeout = SLEEP_TIMEOUT_NEVER;
    Utils::SetMainThreadID();
    RegisterBuiltIns();
    for (const Step& step : CreationOrder()) CreateManager(step);
}

void Loader::CreateManager(const Step& step) {
    auto it = Registry().find(step.managerName);
    if (it == Registry().end()) return;  // that manager is not part of this build yet
    // An empty check counts as "no instance yet", so the template is still created.
    if (it->second && it->second()) return;
    const std::string& path = this->*step.templateField;
    if (path.empty()) return;
    Engine::GameObject* copy = Engine::Instantiate(path);
    if (copy && step.objectName) copy->name = step.objectName;
}

void Loader::OnStarted() {
    // These objects are created in whichever scene is active; the launch count and the scene
    // change below need build index 0.
    if (SettingsManager::instance)
        for (const std::string& path : SettingsManager::instance->ExtraSettings().persistentObjects) Engine::Instantiate(path);
    if (Engine::SceneManager::GetActiveScene().buildIndex() != 0) return;
    Utils::IncrementPrefsInt(LAUNCH_COUNTER_KEY);
    // The launch is already counted here, so a handler that takes over does not lose it.
    if (!OverrideLoadCompanySplash.Empty() && OverrideLoadCompanySplash.Invoke()) return;
    Engine::SceneManager::LoadScene(1, Engine::LoadSceneMode::Single);
}

void Loader::ResetForTests() {
    OverrideLoadCompanySplash.Clear();
    Registry().clear();
}

LUMO_TEST_RESET(Core, Loader::ResetForTests);

}  // namespace LumoCore
