#pragma once
// Turns the platform's pause, resume and quit notifications into ordered calls
// on the managers and two events.
#include <functional>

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

    // The managers' pause/resume calls; each manager sets its own when it exists.
    struct Hooks {
        std::function<void()> lumoCloudManagerOnGamePause;
        std::function<void()> analyticsManagerOnGamePause;

        std::function<void()> localizationInfoOnGameResume;
        std::function<void()> keychainManagerOnGameResume;
        std::function<void()> fileManagerOnGameResume;
        std::function<void()> androidZoveZivirOnDeviceGetterOnGameResume;
        std::function<void()> androidFileManagerOnGameResume;
        std::function<void()> lumoCloudManagerOnGameResume;
        std::function<void()> lumoGameModeManagerOnGameResume;
        std::function<void()> libraryDataManagerOnGameResume;
        std::function<void()> analyticsManagerOnGameResume;
    };
    static inline Hooks hooks;

    void OnCreated() override;
    void OnDestroyed() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    ENGINE_CLONEABLE(AppLifecycleListener)

    static void ResetForTests();

private:
    static bool IsInStartScene();
    void PauseFanOut();
    void ResumeFanOut();
};

}  // namespace LumoCore
