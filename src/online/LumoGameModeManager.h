#pragma once
// Two per-install flags the server may switch remotely: whether the app is in
// store review, and whether analytics events may be uploaded. They start from
// the saved settings (a fresh install is in review and sends nothing) and are
// asked of the cloud ("gameMode") at start and on every resume.
#include "core/LifecycleParticipant.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace LumoCore::LumoCloud {

class LumoGameModeManager : public Engine::Component, public LifecycleParticipant {
public:
    static inline LumoGameModeManager* Instance = nullptr;
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/LumoGameModeManager";

    struct Keys {
        static constexpr const char* IS_GAME_IN_REVIEW = "LumoCore_LumoGameMode_IsGameInReview";
        static constexpr const char* SHOULD_SEND_ANALYTICS_EVENTS = "LumoCore_LumoGameMode_ShouldSendAnalyticsEvents";
    };

    bool IsGameInReview() const { return _isGameInReview; }
    bool ShouldSendAnalyticsEvents() const { return _shouldSendAnalyticsEvents; }
    bool IsRequestInProgress() const { return _isRequestInProgress; }

    // The flags as every reader asks for them; before the manager exists, what a
    // fresh install assumes (in review, no analytics).
    static bool GameInReview() { return Instance ? Instance->IsGameInReview() : true; }
    static bool SendAnalyticsEvents() { return Instance ? Instance->ShouldSendAnalyticsEvents() : false; }

    void OnGameResume() override;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(LumoGameModeManager)

    static void ResetForTests();

private:
    void LoadCachedFlags();
    Engine::Routine RequestRoutine();

    bool _isGameInReview = true;
    bool _shouldSendAnalyticsEvents = false;
    bool _isRequestInProgress = false;
    bool _isInstance = false;
    LifecycleRegistration _lifecycle;
};

}  // namespace LumoCore::LumoCloud
