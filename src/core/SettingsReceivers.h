#pragma once
// Where the extra settings' tables go once the settings manager has read them:
// managers of the presentation layer, each installed by its own set-up. With
// nothing installed a table goes nowhere (the managers are not part of the run).
#include "core/Installed.h"
#include "engine/util/JsonFwd.h"

namespace LumoCore {

struct GameLocalizationSettings;

// The scenes the back key returns from (the window manager).
class BackScenesReceiver : public Installed<BackScenesReceiver> {
public:
    virtual ~BackScenesReceiver() = default;
    virtual void AddNameBackScene(const Engine::Json::Value& table) {}
};

// The music tracks and the sound events (the background music and the sound manager).
class SoundSettingsReceiver : public Installed<SoundSettingsReceiver> {
public:
    virtual ~SoundSettingsReceiver() = default;
    virtual void AddBackgroundMusics(const Engine::Json::Value& table) {}
    virtual void AddAudioEvents(const Engine::Json::Value& table) {}
};

// The languages' fonts and texts (the localization manager).
class LocalizationSettingsReceiver : public Installed<LocalizationSettingsReceiver> {
public:
    virtual ~LocalizationSettingsReceiver() = default;
    virtual void InitSettings(const GameLocalizationSettings& settings) {}
};

}  // namespace LumoCore
