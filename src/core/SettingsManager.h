#pragma once
// Holds the two configuration assets and hands their tables to the managers.
#include <functional>
#include <string>

#include "core/GameExtraSettings.h"
#include "core/GameSettings.h"
#include "engine/core/Component.h"

namespace LumoCore {

class SettingsManager : public Engine::Component {
public:
    static inline SettingsManager* instance = nullptr;

    static constexpr const char* GAME_SETTINGS_PATH = "Config/GameSettings";
    static constexpr const char* GAME_EXTRA_SETTINGS_PATH = "Config/GameExtraSettings";

    const GameSettings& MainSettings() const { return _settings; }
    const GameExtraSettings& ExtraSettings() const { return _extraSettings; }
    // The loaded game settings, or the built-in defaults while no manager exists.
    static const GameSettings& CurrentMainSettings();

    // Resource paths of the two assets (the template may point elsewhere).
    std::string settingsPath = GAME_SETTINGS_PATH;
    std::string extraSettingsPath = GAME_EXTRA_SETTINGS_PATH;


    // Tests and tools: replace the loaded assets.
    void SetSettings(GameSettings settings, GameExtraSettings extraSettings);

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(SettingsManager)

    static void ResetForTests();

private:
    void LoadAssets();
    void InitExtraSettings();

    GameSettings _settings;
    GameExtraSettings _extraSettings;
};

}  // namespace LumoCore
