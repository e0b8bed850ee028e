// Letter and object level records: the check, then the games' own loader path.
#include <nlohmann/json.hpp>

#include "FuzzCommon.h"
#include "game/shared/LevelData.h"

LUMO_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc = nlohmann::json::parse(Fuzz::Text(data, size), nullptr, false);
    if (doc.is_discarded()) return 0;
    (void)LumoGame::CheckLetterData(doc, "A");
    (void)LumoGame::CheckObjectData(doc, "A", 1);
    return 0;
}
