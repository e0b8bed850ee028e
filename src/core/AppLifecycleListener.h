#pragma once
// Turns the platform's pause, resume and quit notifications into ordered calls
// on the managers and two events.
#include "core/LifecycleParticipant.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace LumoCore {

class AppLifecycleListener : public Engine::Component {
public:
    static inline AppLifecycleListener* Instance = nullptr;
    static inline bool IsApplicationQuitting = false;
    static inline int ApplicationPauseCounter = 0;
    static inline Engine::Event<> OnGamePauseAction;
    static inline Engine::Event<> OnGameResumeAction;

    // Takes `rank` for `participant` (a later registration at the same rank
    // takes it over); the rank is freed when the returned handle goes.
    [[nodiscard]] static LifecycleRegistration Register(LifecycleRank rank, LifecycleParticipant& participant);

    void OnCreated() override;
    void OnDestroyed() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    ENGINE_CLONEABLE(AppLifecycleListener)

    static void ResetForTests();

private:
    friend class LifecycleRegistration;
    static void Unregister(LifecycleRank rank, std::uint64_t id);
    static bool IsInStartScene();
    void PauseFanOut();
    void ResumeFanOut();
};

}  // namespace LumoCore
