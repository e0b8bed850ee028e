// The two configuration tables and their scene map.
#include "FuzzCommon.h"
#include "core/GameExtraSettings.h"
#include "core/GameSettings.h"

LUMO_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both tables are tried on the same text, and a refusal by the first does not stop the second.
    const std::string text = Fuzz::Text(data, size);
    LumoCore::GameSettings settings;
    (void)Engine::Json::TryParse(text, settings);
    LumoCore::GameExtraSettings extra;
    // Lookups and serialization need a filled table, so they run only after a successful parse.
    if (Engine::Json::TryParse(text, extra)) {
        (void)extra.sceneMap.GetFirstGameSceneName(LumoCore::Analytics::SceneName::Home);
        (void)extra.sceneMap.GetSceneName("Home");
        (void)Engine::Json::Serialize(extra);
    }
    return 0;
}
