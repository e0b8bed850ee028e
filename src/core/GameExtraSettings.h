#pragma once
// Tables and feature switches (assets/Config/GameExtraSettings.json).
// The tables owned by later managers (back scenes, music, sound events,
// clip paths) are kept as JSON here; each manager reads its own
// record out of its table when it is handed over.
#include <string>
#include <vector>

#include "core/GameLocalizationSettings.h"
#include "core/SceneMap.h"
#include "engine/util/JsonRecord.h"

namespace LumoCore {

struct GameExtraSettings {
    std::string defaultCloseWindowSound;
    Engine::Json::Value nameBackScene;          // Name_Back_Scene
    Engine::Json::Value backgroundMusics;       // Name_Audio
    Engine::Json::Value audioEvents;            // Name_AudioEvent
    std::vector<std::string> persistentObjects; // template paths
    GameLocalizationSettings localizationSettings;
    Engine::Json::Value audiolClipPaths;        // AudioClipPaths
    bool multiTouchEnabled = false;
    Analytics::SceneMap sceneMap;
    bool useCloudGameData = false;
    int gameDataVersion = 0;
    bool useNewEndSession = false;
    bool useAnalytics = false;
    LUMO_RECORD_FIELDS(defaultCloseWindowSound, nameBackScene, backgroundMusics, audioEvents, persistentObjects,
                       localizationSettings, audiolClipPaths, multiTouchEnabled, sceneMap, useCloudGameData, gameDataVersion,
                       useNewEndSession, useAnalytics)
};

}  // namespace LumoCore
