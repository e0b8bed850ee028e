#pragma once
// The shipped clip-name table, read from the app's own settings file the way
// the sound manager reads it at start-up, for tests that run without the loader.
#include <string>

#include "engine/util/Files.h"
#include "engine/util/JsonRecord.h"
#include "presentation/sound/AudioRecords.h"
#include "presentation/sound/SoundManager.h"

namespace TestGameClips {

inline LumoCore::AudioClipPaths Load() {
    LumoCore::AudioClipPaths paths;
    const auto text = Engine::Files::ReadAll(std::string(LUMO_ASSETS_DIR) + "/Config/GameExtraSettings.json");
    if (!text) return paths;
    const auto settings = Engine::Json::Value::parse(*text, nullptr, false);
    if (settings.is_discarded() || !settings.contains("audiolClipPaths")) return paths;
    Engine::Json::Read(settings.at("audiolClipPaths"), paths, "audiolClipPaths");
    return paths;
}

// Gives `sound` every clip the game plays; false when the table could not be read.
inline bool AddTo(LumoCore::SoundManager& sound) {
    LumoCore::AudioClipPaths paths = Load();
    if (paths.paths.empty()) return false;
    sound.AddAudioClipPaths(paths);
    return true;
}

}  // namespace TestGameClips
