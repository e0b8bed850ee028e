#pragma once
// The object the maker's iOS library sends its messages to (iOS builds only;
// the loader does not create it on Android).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/util/EnumNames.h"

namespace LumoCore {

class NativeEventsReceiver : public Engine::Component {
public:
    enum class NetworkStatus : int { None = 0, NotReachable = 1, ReachableViaWWAN = 2, ReachableViaWiFi = 3 };

    static inline NativeEventsReceiver* Instance = nullptr;
    static inline Engine::Event<NetworkStatus> OnReachabilityChangedAction;
    static constexpr const char* OBJECT_NAME = "NativeEventsReceiver";

    void OnReachabilityChanged(const std::string& message);
    void OnAppstoreClosed(const std::string& message);
    // Only a defined status name (any letter case); anything else is None.
    static NetworkStatus ParseNetworkStatus(const std::string& message, bool& parsed);

    void OnCreated() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(NativeEventsReceiver)

    static void ResetForTests() {
        Instance = nullptr;
        OnReachabilityChangedAction.Clear();
    }
};

}  // namespace LumoCore

LUMO_ENUM_NAMES(LumoCore::NativeEventsReceiver::NetworkStatus, {LumoCore::NativeEventsReceiver::NetworkStatus::None, "None"},
                {LumoCore::NativeEventsReceiver::NetworkStatus::NotReachable, "NotReachable"},
                {LumoCore::NativeEventsReceiver::NetworkStatus::ReachableViaWWAN, "ReachableViaWWAN"},
                {LumoCore::NativeEventsReceiver::NetworkStatus::ReachableViaWiFi, "ReachableViaWiFi"})
