#pragma once
// Fixed answers a test installs (Interface::Install(&answers)) in place of the
// higher layers' ones; each leaves its place when it is destroyed.
#include "core/CloudEnvironmentSource.h"
#include "core/GameModeFlags.h"

namespace TestAnswers {

template <class Interface>
struct Scoped : Interface {
    Scoped() = default;
    ~Scoped() {
        if (Interface::Current() == this) Interface::Uninstall();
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

}  // namespace TestAnswers
