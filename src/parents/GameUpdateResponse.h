#pragma once
// The answer of "getGameUpdate": whether a newer build exists, whether it is
// required, and the prompt's cover picture.
#include <string>

#include "online/Response.h"

namespace LumoCore::GameUpdate::Internal {

class GameUpdateResponse final : public LumoCloud::Response {
public:
    bool hasUpdate = false;
    bool isRequired = false;
    std::string coverPhotoUrl;

    explicit GameUpdateResponse(const std::string& responseText);
};

}  // namespace LumoCore::GameUpdate::Internal
