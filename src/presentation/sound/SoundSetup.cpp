/*
 * Connects the sound and music managers to the core through interfaces, templates and callbacks.
 * The adapters look up the manager instance on each call, and a call that comes while there is no
 * manager is dropped. RegisterSoundAndMusic installs all of it.
 */
#include "presentation/sound/SoundSetup.h"

#include "core/Loader.h"
#include "core/SettingsManager.h"
#include "core/SettingsReceivers.h"
#include "core/SoundMuting.h"
#include "core/Utils.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "presentation/sound/BackgroundMusic.h"
#include "presentation/sound/SoundManager.h"

namespace LumoCore {

namespace {

class SoundManagersMuting final : public SoundMuting {
public:
    void SetMusicMute(bool mute) override {
        if (BackgroundMusic::instance) BackgroundMusic::instance->SetMute(mute);
    }
    void SetSoundMute(bool mute, const std::vector<int>& excludeChannels) override {
        if (SoundManager::instance) SoundManager::instance->SetMute(mute, excludeChannels);
    }
};

// Reads a settings table into its record; a table that does not fit is logged and skipped.
template <class T>
bool ReadTable(const Engine::Json::Value& table, T& out, const char* name) {
    // An absent table is normal and gives false without a log entry. After a parse error the
    // record may be partly filled, so callers use it only when the result is true.
    if (table.is_null()) return false;
    try {
        Engine::Json::Read(table, out, name);
        return true;
    } catch (const Engine::Json::ParseError& e) {
        Utils::SystemLogError(std::string("Settings table ") + name + " unreadable: " + e.what());
        return false;
    }
}

class SoundManagersSettings final : public SoundSettingsReceiver {
public:
    void AddBackgroundMusics(const Engine::Json::Value& table) override {
        Name_Audio audios;
        // The instance is tested first, so without a manager the table is not even parsed.
        if (BackgroundMusic::instance && ReadTable(table, audios, "backgroundMusics")) BackgroundMusic::instance->AddAudio(audios);
    }
    void AddAudioEvents(const Engine::Json::Value& table) override {
        Name_AudioEvent events;
        if (SoundManager::instance && ReadTable(table, events, "audioEvents")) SoundManager::instance->AddAudioEvents(events);
    }
};

}  // namespace

void RegisterSoundAndMusic() {
    Engine::AudioClip::RegisterResourceLoader();

    Engine::Templates::Register(SoundManager::TEMPLATE_PATH, [](Engine::GameObject& root) {
        // The source is added before the manager, so that OnCreated finds it and does not add
        // another.
        root.AddComponent<Engine::AudioSource>();
        root.AddComponent<SoundManager>();
    });
    Engine::Templates::Register(BackgroundMusic::TEMPLATE_PATH, [](Engine::GameObject& root) {
        auto* source = root.AddComponent<Engine::AudioSource>();
        // Looping must be set here, because BackgroundMusic::OnCreated sets it only on a source it
        // adds itself.
        source->SetLoop(true);
        root.AddComponent<BackgroundMusic>();
    });

    Loader::RegisterManager("SoundManager", [] { return SoundManager::instance != nullptr; });
    Loader::RegisterManager("BackgroundMusic", [] { return BackgroundMusic::instance != nullptr; });

    // Install receives a pointer, so the receiver is static to outlive this function; the same
    // holds for the muting object below.
    static SoundManagersSettings settings;
    SoundSettingsReceiver::Install(&settings);

    static SoundManagersMuting muting;
    SoundMuting::Install(&muting);
}

}  // namespace LumoCore
