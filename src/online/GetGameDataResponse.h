#pragma once
// Answer of "get_game_data": the saved game as JSON text, sent Base64 in the
// answer's plain field "game_data" ("NO_DATA" when the cloud holds none).
#include "online/Response.h"

namespace LumoCore::LumoCloud {

class GetGameDataResponse : public Response {
public:
    static constexpr const char* GAME_DATA_KEY = "game_data";
    static constexpr const char* NO_DATA = "NO_DATA";

    std::string gameDataJson;
    bool hasData = false;

    explicit GetGameDataResponse(const std::string& responseText);
};

}  // namespace LumoCore::LumoCloud
