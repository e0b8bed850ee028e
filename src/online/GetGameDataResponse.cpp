/*
 * Takes the saved game out of an answer that the Response base has already parsed. Each early
 * return leaves gameDataJson empty and hasData false, so callers need to test only hasData.
 */
#include "online/GetGameDataResponse.h"

#include "core/Utils.h"

namespace LumoCore::LumoCloud {

GetGameDataResponse::GetGameDataResponse(const std::string& responseText) : Response(responseText, "GetGameDataResponse") {
    // Must stay first, because data is dereferenced below without a check of its own.
    if (resultType == ResultType::Error) return;
    auto it = data->find(GAME_DATA_KEY);
    if (it == data->end()) {
        Utils::SystemLogError("Failed to get game_data (Key doesn't exist)");
        return;
    }
    if (!it->is_string()) {
        Utils::SystemLogError("Failed to get game_data (gameDataObject is not a string)");
        return;
    }
    const std::string value = it->get<std::string>();
    if (value.empty()) {
        Utils::SystemLogError("Failed to get game_data (gameDataString is null or empty)");
        return;
    }
    // A normal answer, so nothing is logged. It has to be caught before the conversion, which
    // would treat the marker as Base64.
    if (value == NO_DATA) return;
    gameDataJson = Utils::ConvertBase64StringToString(value);
    hasData = !gameDataJson.empty();
    if (!hasData)
        Utils::SystemLogError("gameDataString is null or empty after Base64String to String conversion! gameDataBase64String[" +
                              value + "]");
}

}  // namespace LumoCore::LumoCloud
