/*
 * Turns text messages addressed to this object into a typed network event. OnCreated hooks up the
 * handlers on the kept instance only; a reachability message then passes through
 * ParseNetworkStatus and is raised on a static event, so subscribers need no receiver instance.
 */
#include "core/NativeEventsReceiver.h"

#include <cctype>

#include "core/PersistentInstance.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"

namespace LumoCore {

void NativeEventsReceiver::OnCreated() {
    if (!KeepFirstInstance(Instance, this)) return;
    RegisterMessageHandler("OnReachabilityChanged", [this](const std::string& m) { OnReachabilityChanged(m); });
    RegisterMessageHandler("OnAppstoreClosed", [this](const std::string& m) { OnAppstoreClosed(m); });
}

void NativeEventsReceiver::OnDestroyed() {
    // A rejected copy is destroyed too and must not clear the pointer to the kept instance.
    if (Instance == this) Instance = nullptr;
}

// Compares lower-cased text with each name: "reachableviawifi" gives ReachableViaWiFi, "3" gives
// None with parsed false. The text "None" also gives None, so only parsed tells the two apart.
NativeEventsReceiver::NetworkStatus NativeEventsReceiver::ParseNetworkStatus(const std::string& message, bool& parsed) {
    static const std::pair<const char*, NetworkStatus> names[] = {{"None", NetworkStatus::None},
                                                                  {"NotReachable", NetworkStatus::NotReachable},
                                                                  {"ReachableViaWWAN", NetworkStatus::ReachableViaWWAN},
                                                                  {"ReachableViaWiFi", NetworkStatus::ReachableViaWiFi}};
    auto lower = [](std::string s) {
        // The cast matters: std::tolower is undefined for negative char values other than EOF.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string text = lower(message);
    for (auto& [name, status] : names)
        if (text == lower(name)) {
            parsed = true;
            return status;
        }
    // Numbers are not names: "7" or "-1" would otherwise become undefined statuses.
    parsed = false;
    return NetworkStatus::None;
}

void NativeEventsReceiver::OnReachabilityChanged(const std::string& message) {
    bool parsed = false;
    NetworkStatus status = ParseNetworkStatus(message, parsed);
    // A failed parse is only logged; subscribers still get the event, with None.
    if (!parsed) Utils::SystemLogError("Failed to parse NetworkStatus from message[" + message + "]");
    Utils::SystemLog("NativeEventsReceiver.OnReachabilityChanged message[" + message + "] networkStatus[" +
                     Engine::EnumToString(status) + "]");
    OnReachabilityChangedAction.Raise(status);
}

void NativeEventsReceiver::OnAppstoreClosed(const std::string& message) { Utils::SystemLog("OnAppstoreClosed"); }

LUMO_TEST_RESET(Core, NativeEventsReceiver::ResetForTests);

}  // namespace LumoCore
