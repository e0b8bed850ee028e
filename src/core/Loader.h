#pragma once
// The one component of the "Start" scene: creates the long-lived managers from
// their templates in a fixed order, the configured persistent objects, counts
// the launch and goes on to scene 1.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace LumoCore {

class Loader : public Engine::Component {
public:
    // Template paths of the managers, one per manager (empty: none configured).
    std::string backgroundMusic;
    std::string localizationManager;
    std::string screenLoader;
    std::string settingsManager;
    std::string soundManager;
    std::string windowManager;
    std::string fileManager;
    std::string nativeEventsReceiver;
    std::string lumoCloudManager;
    std::string analyticsManager;
    std::string remoteTexturesManager;
    std::string libraryDataManager;
    std::string appLifecycleListener;
    std::string creativeManager;
    std::string androidKeycainManager;
    std::string androidFileManager;
    std::string androidZoveZivirOnDeviceGetter;
    std::string endSessionDataManager;
    std::string deepLinkManager;
    std::string gameUpdateManager;
    std::string screenOrientationManager;
    std::string lumoGameModeManager;

    // True from a handler: it has taken over and scene 1 is not loaded.
    static inline Engine::Func<bool> OverrideLoadCompanySplash;

    // A manager class makes itself known here: whether its single instance exists.
    // Managers not registered (not built yet) are skipped.
    static void RegisterManager(const std::string& managerName, std::function<bool()> hasInstance);
    static bool IsManagerRegistered(const std::string& managerName);

    static constexpr int TARGET_FRAME_RATE = 60;
    static constexpr int SLEEP_TIMEOUT_NEVER = -1;
    static constexpr const char* LAUNCH_COUNTER_KEY = "lumocore_app_launch";

    struct Step {
        const char* managerName;
        std::string Loader::*templateField;
        const char* objectName;  // nullptr: the template's own name
    };
    // The creation order for the current platform flags.
    static std::vector<Step> CreationOrder();

    void OnCreated() override;
    void OnStarted() override;
    ENGINE_CLONEABLE(Loader)

    static void ResetForTests();

private:
    void CreateManager(const Step& step);
};

}  // namespace LumoCore
