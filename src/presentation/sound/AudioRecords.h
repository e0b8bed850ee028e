#pragma once
// Settings records of sound events, per-scene music and clip paths, as they
// stand in GameExtraSettings.json.
#include <map>
#include <string>
#include <vector>

#include "engine/util/RecordFields.h"

namespace LumoCore {

// One step of a sound event.
struct AudioConfig {
    std::string audioClipId;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool forceKeepReference = false;
    LUMO_RECORD_FIELDS(audioClipId, volume, pitch, forceKeepReference)
};

// One voice of an event: alternative steps taken in turn.
struct AudioStepConfigCollection {
    std::vector<AudioConfig> stepConfigs;
    LUMO_RECORD_FIELDS(stepConfigs)
};

// One sound event: voices that sound together.
struct AudioSimultaneousConfigCollection {
    std::vector<AudioStepConfigCollection> simultaneousConfigs;
    LUMO_RECORD_FIELDS(simultaneousConfigs)
};

// One scene's music. `audioClip` is the clip's resource path.
struct BackgroundMusicConfig {
    std::string audioClip;
    float volume = 1.0f;
    float pitch = 1.0f;
    LUMO_RECORD_FIELDS(audioClip, volume, pitch)
};

struct AudioClipPath {
    std::string name;
    std::string path;
    LUMO_RECORD_FIELDS(name, path)
};

struct AudioClipPaths {
    std::vector<AudioClipPath> paths;
    LUMO_RECORD_FIELDS(paths)
};

// Event name -> event.
using Name_AudioEvent = std::map<std::string, AudioSimultaneousConfigCollection>;
// Scene name -> music.
using Name_Audio = std::map<std::string, BackgroundMusicConfig>;

}  // namespace LumoCore
