#include "library/NativeAppstore.h"

#include <string>

#include "core/Utils.h"

bool NativeAppstore::OpenAppInStore(int64_t appID) {
    if (LumoCore::Utils::IsEditor) {
        LumoCore::Utils::SystemLog("Called in Editor for appID[" + std::to_string(appID) + "]");
        return false;
    }
    // This build has no iOS store sheet, and Android offers none.
    return false;
}
