/*
 * Loads the two configuration assets when the component is created, keeps one instance as the
 * source of settings, and on start passes the extra tables to whichever receivers are installed.
 * Loading belongs to OnCreated and the hand-over to OnStarted, so the tables are complete before a
 * receiver sees them.
 */
#include "core/SettingsManager.h"

#include "core/SettingsReceivers.h"

#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/util/Log.h"

namespace LumoCore {

void SettingsManager::OnCreated() {
    // A second component destroys its whole game object and returns before loading, so the first
    // one's settings stay in force.
    if (instance && instance != this) {
        Engine::Destroy(gameObject());
        Engine::Log::Warning("A previously awakened Settings component exists!");
        return;
    }
    instance = this;
    Engine::DontDestroyOnLoad(gameObject());
    LoadAssets();
}

void SettingsManager::LoadAssets() {
    // A missing or broken asset is logged by the loaders; the fresh defaults serve.
    std::shared_ptr<GameSettings> settings;
    // The member is assigned only after a successful load, so a failed one leaves the
    // default-constructed values.
    if (Utils::TryLoadSerializableClassFromResources(settingsPath, settings)) _settings = *settings;
    std::shared_ptr<GameExtraSettings> extra;
    if (Utils::TryLoadSerializableClassFromResources(extraSettingsPath, extra)) _extraSettings = *extra;
    // The scene after the splash must be a scene past the start-up ones (build indices 0 and 1),
    // or start-up would load itself again and again.
    const std::string first = _extraSettings.sceneMap.GetFirstGameSceneName(Analytics::SceneName::Home);
    // IndexOf is negative for an unknown name, so one test catches -1, 0 and 1. An empty scene
    // list skips the check, as there is nothing to compare with.
    if (!first.empty() && Engine::SceneList::Count() > 0 && Engine::SceneList::IndexOf(first) <= 1) {
        Engine::Log::Error(std::string("GameExtraSettings: sceneMap sends Home to [") + first + "], " +
                           (Engine::SceneList::IndexOf(first) < 0 ? "an unknown scene" : "a start-up scene") +
                           "; using the built-in scene map");
        _extraSettings.sceneMap = Analytics::SceneMap();
    }
}

void SettingsManager::SetSettings(GameSettings settings, GameExtraSettings extraSettings) {
    _settings = std::move(settings);
    _extraSettings = std::move(extraSettings);
}

void SettingsManager::OnStarted() {
    // A rejected duplicate must not hand over its unloaded defaults.
    if (instance == this) InitExtraSettings();
}

const GameSettings& SettingsManager::CurrentMainSettings() {
    // Static, so the returned reference stays valid after the call.
    static const GameSettings defaults;
    return instance ? instance->MainSettings() : defaults;
}

void SettingsManager::InitExtraSettings() {
    Engine::Input::multiTouchEnabled = _extraSettings.multiTouchEnabled;
    BackScenesReceiver::Get().AddNameBackScene(_extraSettings.nameBackScene);
    SoundSettingsReceiver::Get().AddBackgroundMusics(_extraSettings.backgroundMusics);
    SoundSettingsReceiver::Get().AddAudioEvents(_extraSettings.audioEvents);
    LocalizationSettingsReceiver::Get().InitSettings(_extraSettings.localizationSettings);
}

void SettingsManager::OnDestroyed() {
    // A duplicate being destroyed leaves the surviving instance registered.
    if (instance == this) instance = nullptr;
}

void SettingsManager::ResetForTests() {
    instance = nullptr;
}

LUMO_TEST_RESET(Core, SettingsManager::ResetForTests);
LUMO_TEST_RESET(Core, BackScenesReceiver::Uninstall);
LUMO_TEST_RESET(Core, SoundSettingsReceiver::Uninstall);
LUMO_TEST_RESET(Core, LocalizationSettingsReceiver::Uninstall);

}  // namespace LumoCore
