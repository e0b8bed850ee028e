#include "online/Response.h"

#include "core/TextUtils.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "online/CloudEnvironments.h"
#include "online/JWTService.h"
#include "online/User.h"

namespace LumoCore::LumoCloud {

Response::Response() = default;

void Response::LogParseFailure(const char* reason) const {
    // The answer's length only, never its text: answers carry tokens.
    Utils::SystemLogError("Failed to get response data! op[" + currentOperation + "] length[" + std::to_string(text.size()) +
                          "] Exception: " + reason);
}

// On the early returns both data and jwtData stay nullopt, which is why subclasses check
// resultType before they read values.
Response::Response(const std::string& responseText, std::string typeName) : _typeName(std::move(typeName)) {
    if (responseText.empty()) {
        Utils::SystemLogError("responseText is null or empry!");
        resultType = ResultType::Error;
        return;
    }
    text = responseText;
    try {
        Json parsed = Engine::Json::ParseText(text);
        if (parsed.is_object())
            data = std::move(parsed);
        else
            LogParseFailure("not an object");
    } catch (const std::exception&) {
        // The reader's message quotes the text, which may carry tokens.
        LogParseFailure("not valid JSON");
    }
    // An answer that did not parse and a bare {} both end here; past this point data holds a
    // value.
    if (!data || data->empty()) {
        Utils::SystemLogError("data is empty!");
        resultType = ResultType::Error;
        return;
    }
    result = GetStringFromData("result");
    status = GetStringFromData("status");
    message = GetStringFromData("message");
    // Only the text "1" is a success; a missing result is an error. The status, token and message
    // below are still handled for error answers.
    resultType = result == "1" ? ResultType::Ok : ResultType::Error;

    // 401 drops the account's tokens and keeps the device; 403 drops the device as well and starts
    // a new set-up. This comes before the token is stored, so a new access token sent along with a
    // 401 survives the deletion.
    if (status == "401")
        User::DeleteUserData();
    else if (status == "403")
        User::ResetDevice();

    std::string jwt = GetStringFromData("jwt", false);
    if (jwt.empty()) {
        // An empty object means no token was sent, while nullopt means one was sent and could not
        // be read. A failed token leaves resultType as it is, and lookups in it return "".
        jwtData = Json::object();
    } else {
        std::string passphrase = User::GetJwtPassphrase();
        // An install without a stored passphrase, such as one not registered yet, uses the public
        // one.
        if (passphrase.empty()) passphrase = CloudEnvironments::PublicJwtPassphrase();
        jwtData.reset();
        if (auto payload = JWTService::Decode(jwt, passphrase, true)) {
            try {
                Json parsed = Engine::Json::ParseText(*payload);
                if (parsed.is_object()) jwtData = std::move(parsed);
                else Utils::SystemLogError("jwt payload is not an object! op[" + currentOperation + "]");
            } catch (const std::exception&) {
                Utils::SystemLogError("Failed to parse jwt payload! op[" + currentOperation + "] length[" +
                                      std::to_string(payload->size()) + "]");
            }
        }
        if (jwtData && !jwtData->empty()) {
            std::string accessToken = GetStringFromJWTData("access_token", false);
            if (!IsBlank(accessToken)) {
                // An access token is kept only next to a device token; otherwise it is logged as
                // an error and dropped.
                if (User::HasDeviceToken()) {
                    User::SetAccessToken(accessToken);
                    Utils::SystemLog("Got New AccessToken!");
                } else {
                    Utils::SystemLogError("Got AccessToken but have no device!");
                }
            }
        }
    }
    auto cm = data->find("client_message");
    if (cm != data->end() && cm->is_object()) {
        clientMessage = std::make_shared<ClientMessage>(*cm);
        clientMessage->TryShowPopup();
    }
}

// Each failure returns "", so callers cannot tell a missing key from an empty value. A missing
// dictionary is logged even when logErrorOnFailure is false; the other failures respect it.
std::string Response::GetStringFromDictionary(const std::optional<Json>& dictionary, const std::string& key,
                                              bool logErrorOnFailure) const {
    if (!dictionary) {
        Utils::SystemLogError("dictionary is null!");
        return "";
    }
    auto it = dictionary->find(key);
    if (it == dictionary->end()) {
        if (logErrorOnFailure)
            Utils::SystemLogError("Failed to get value from response! fromKey[" + key + "] responseType[" + _typeName + "]");
        return "";
    }
    std::string value = it->is_null() ? "" : Utils::CastValueFromJson<std::string>(*it);
    if (value.empty() && logErrorOnFailure)
        Utils::SystemLogError("valueObject is not string fromKey[" + key + "] responseType[" + _typeName + "]");
    return value;
}

std::string Response::GetStringFromData(const std::string& key, bool logErrorOnFailure) const {
    return GetStringFromDictionary(data, key, logErrorOnFailure);
}

std::string Response::GetStringFromJWTData(const std::string& key, bool logErrorOnFailure) const {
    return GetStringFromDictionary(jwtData, key, logErrorOnFailure);
}

void Response::Log() const {
    std::string line = _typeName + ": message[" + message + "] result[" + Engine::EnumToString(resultType) + "]";
    if (resultType == ResultType::Ok)
        Utils::SystemLog(line);
    else
        Utils::SystemLogError(line);
}

std::shared_ptr<Response> Response::GetFailureResponse() {
    auto r = std::make_shared<Response>();
    // A default Response counts as Ok, so the error has to be set by hand.
    r->resultType = ResultType::Error;
    return r;
}

}  // namespace LumoCore::LumoCloud
