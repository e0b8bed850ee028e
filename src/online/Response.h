#pragma once
// Base of every cloud answer. Constructing one from the answer text also applies
// the server's account commands (status "401" and "403"), stores a fresh access
// token, and shows a server message at once.
#include <memory>
#include <optional>
#include <string>

#include "engine/util/EnumNames.h"
#include "engine/util/JsonRecord.h"
#include "online/ClientMessage.h"

namespace LumoCore::LumoCloud {

class Response {
public:
    enum class ResultType : int { Ok = 0, Error = 1 };
    using Json = Engine::Json::Value;

    ResultType resultType = ResultType::Ok;
    std::string result, status, message;
    std::optional<Json> data;     // the whole answer object; nullopt when it did not parse
    std::optional<Json> jwtData;  // verified payload of "jwt"; {} without one, nullopt when it failed
    std::string text;
    std::shared_ptr<ClientMessage> clientMessage;

    Response();
    explicit Response(const std::string& responseText) : Response(responseText, "Response") {}
    virtual ~Response() = default;

    bool IsResultOk() const { return resultType == ResultType::Ok; }
    std::string GetStringFromData(const std::string& key, bool logErrorOnFailure = true) const;
    std::string GetStringFromJWTData(const std::string& key, bool logErrorOnFailure = true) const;
    virtual void Log() const;
    static std::shared_ptr<Response> GetFailureResponse();

    const std::string& TypeName() const { return _typeName; }

    // The operation whose answer is being read (set by the cloud manager around its callback).
    static inline std::string currentOperation;

protected:
    // Subclasses pass their type name, used in log lines.
    Response(const std::string& responseText, std::string typeName);
    std::string GetStringFromDictionary(const std::optional<Json>& dictionary, const std::string& key, bool logErrorOnFailure) const;

private:
    void LogParseFailure(const char* reason) const;
    std::string _typeName = "Response";
};

}  // namespace LumoCore::LumoCloud

LUMO_ENUM_NAMES(LumoCore::LumoCloud::Response::ResultType, {LumoCore::LumoCloud::Response::ResultType::Ok, "Ok"},
                {LumoCore::LumoCloud::Response::ResultType::Error, "Error"})
