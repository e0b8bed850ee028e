#pragma once
// Answer of "registerDevice": the new device token and passphrase from the signed payload.
#include "online/Response.h"

namespace LumoCore::LumoCloud {

class RegisterDeviceResponse : public Response {
public:
    std::string deviceToken;
    std::string jwtPassphrase;

    explicit RegisterDeviceResponse(const std::string& responseText) : Response(responseText, "RegisterDeviceResponse") {
        if (resultType == ResultType::Error) return;
        deviceToken = GetStringFromJWTData("device_token");
        jwtPassphrase = GetStringFromJWTData("jwt_passphrase");
    }
};

}  // namespace LumoCore::LumoCloud
