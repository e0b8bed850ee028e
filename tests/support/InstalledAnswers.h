#pragma once
// Answers a test installs (Interface::Install(&answers)) in place of the
// higher layers' ones; each leaves its place when it is destroyed.
#include <utility>
#include <vector>

#include "core/CloudEnvironmentSource.h"
#include "core/GameModeFlags.h"
#include "core/LibraryState.h"
#include "core/LoadingOverlay.h"
#include "core/ParentsArea.h"
#include "core/SoundMuting.h"

namespace TestAnswers {

template <class Interface>
struct Scoped : Interface {
    Scoped() = default;
    ~Scoped() override {
        if (&Interface::Get() == this) Interface::Uninstall();
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};

struct CloudEnvironment final : Scoped<LumoCore::CloudEnvironmentSource> {
    explicit CloudEnvironment(LumoCore::EnvType env) : env(env) {}
    LumoCore::EnvType Environment() const override { return env; }
    LumoCore::EnvType env;
};

// A fresh install's flags until a test changes them.
struct GameMode final : Scoped<LumoCore::GameModeFlags> {
    bool GameInReview() const override { return inReview; }
    bool SendAnalyticsEvents() const override { return sendAnalytics; }
    bool inReview = true;
    bool sendAnalytics = false;
};

// Records the sound mutes: whether muted, and the channels left sounding.
struct SoundMutes final : Scoped<LumoCore::SoundMuting> {
    struct Mute {
        bool mute;
        std::vector<int> except;
        bool operator==(const Mute&) const = default;
    };
    void SetSoundMute(bool mute, const std::vector<int>& except) override { sound.push_back({mute, except}); }
    std::vector<bool> Muted() const {
        std::vector<bool> out;
        for (const Mute& m : sound) out.push_back(m.mute);
        return out;
    }
    std::vector<Mute> sound;
};

}  // namespace TestAnswers
