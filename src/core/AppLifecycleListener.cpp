/*
 * Receives the engine's pause and quit callbacks and passes pauses and resumes on through static
 * hooks and events. On pause the event is raised before the managers are called; on resume it
 * comes after them, so its listeners find managers that have already refreshed. While the scene
 * named Start is active nothing is passed on, though the counter still moves.
 */
#include "core/AppLifecycleListener.h"

#include "core/PersistentInstance.h"
#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"

namespace LumoCore {

namespace {
// A hook nobody has set is an empty std::function, and calling one throws std::bad_function_call.
void Call(const std::function<void()>& f) {
    if (f) f();
}
}  // namespace

void AppLifecycleListener::OnCreated() {
    if (!LumoCore::KeepFirstInstance(Instance, this)) return;
}

void AppLifecycleListener::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

bool AppLifecycleListener::IsInStartScene() { return Engine::SceneManager::GetActiveScene().name() == "Start"; }

void AppLifecycleListener::OnAppPause(bool paused) {
    if (Instance != this) return;
    // Counts both directions: one pause and its resume add 2.
    ++ApplicationPauseCounter;
    Utils::SystemLog(std::string("OnAppPause[") + (paused ? "True" : "False") + "] Count[" + std::to_string(ApplicationPauseCounter) + "]");
    if (paused)
        PauseFanOut();
    else
        ResumeFanOut();
}

void AppLifecycleListener::PauseFanOut() {
    if (IsInStartScene()) return;
    OnGamePauseAction.Raise();
    Call(hooks.lumoCloudManagerOnGamePause);
    Call(hooks.analyticsManagerOnGamePause);
}

void AppLifecycleListener::ResumeFanOut() {
    if (IsInStartScene()) return;
    Call(hooks.localizationInfoOnGameResume);
    Call(hooks.keychainManagerOnGameResume);
    Call(hooks.fileManagerOnGameResume);
    // RegisterDeviceManagers sets these two hooks on every platform, so the platform test has to
    // stand here.
    if (Utils::IsAndroid) {
        Call(hooks.androidZoveZivirOnDeviceGetterOnGameResume);
        Call(hooks.androidFileManagerOnGameResume);
    }
    Call(hooks.lumoCloudManagerOnGameResume);
    Call(hooks.lumoGameModeManagerOnGameResume);
    Call(hooks.libraryDataManagerOnGameResume);
    Call(hooks.analyticsManagerOnGameResume);
    OnGameResumeAction.Raise();
}

void AppLifecycleListener::OnAppQuit() { IsApplicationQuitting = true; }

void AppLifecycleListener::ResetForTests() {
    Instance = nullptr;
    IsApplicationQuitting = false;
    ApplicationPauseCounter = 0;
    OnGamePauseAction.Clear();
    OnGameResumeAction.Clear();
    // Also drops the hooks set by RegisterDeviceManagers, which must run again before managers
    // hear of a resume.
    hooks = {};
}

}  // namespace LumoCore
