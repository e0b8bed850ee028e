// device.json, the simulated device's profile.
#include "FuzzCommon.h"
#include "android/Device.h"
#include "engine/util/JsonRecord.h"

LUMO_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Android::DeviceProfile profile;
    // Only a profile that parses goes on to a package lookup and to being written back, so those
    // run on values from fuzzed input.
    if (Engine::Json::TryParse(Fuzz::Text(data, size), profile)) {
        (void)profile.FindPackage(profile.appPackageId);
        (void)Engine::Json::Serialize(profile, 2);
    }
    return 0;
}
