#pragma once
// The scene list and the code templates of the app, registered in one place.
namespace LumoApp {

constexpr const char* START_SCENE = "Start";
constexpr const char* SPLASH_SCENE = "CompanySplash";

// Template paths of the managers built so far.
constexpr const char* SETTINGS_MANAGER_TEMPLATE = "LumoCore/Managers/SettingsManager";
constexpr const char* APP_LIFECYCLE_LISTENER_TEMPLATE = "LumoCore/Managers/AppLifecycleListener";

void RegisterScenes();
void RegisterTemplates();

}  // namespace LumoApp
