#pragma once
// HS256 JSON Web Tokens: base64url without padding, HMAC-SHA256 keyed with the
// passphrase's UTF-8 bytes. The service knows no keys; each caller passes one.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/util/Crypto.h"
#include "engine/util/JsonRecord.h"

namespace LumoCore::LumoCloud {

class InvalidTokenException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JWTService {
public:
    struct Header {
        std::string typ = "JWT";
        std::string alg = "HS256";
        LUMO_RECORD_FIELDS(typ, alg)
    };

    // Marker texts handed back in place of a token when signing is refused.
    static constexpr const char* PAYLOAD_ERROR = "PAYLOAD_ERROR";
    static constexpr const char* SECRET_ERROR = "SECRET_ERROR";

    // A text payload is the JSON text, signed byte for byte.
    static std::string GenerateToken(const std::optional<std::string>& payloadJson, const std::optional<std::string>& secret);
    // Any other record is first written as compact JSON in field order.
    template <class T>
        requires(!std::is_convertible_v<const T&, std::optional<std::string>>)
    static std::string GenerateToken(const T& payload, const std::optional<std::string>& secret) {
        return GenerateToken(std::optional<std::string>(Engine::Json::ToJson(payload).dump()), secret);
    }
    // The token, or nothing when refused (the refusal is logged as by GenerateToken).
    static std::optional<std::string> TryGenerateToken(const std::optional<std::string>& payloadJson,
                                                       const std::optional<std::string>& secret);
    static bool IsRefusal(std::string_view token) { return token == PAYLOAD_ERROR || token == SECRET_ERROR; }

    // The payload's JSON text, or nothing on any failure (logged). With verify,
    // a null or empty secret is refused and the signature is compared in constant time.
    static std::optional<std::string> Decode(std::string_view token, const std::optional<std::string>& secret, bool verify);

    static std::string Base64Encode(std::string_view bytes);
    static std::optional<std::string> Base64Decode(std::string_view text);
    static Engine::Crypto::Bytes HmacSHA256(std::string_view message, std::string_view secret);

    // base64url of {"typ":"JWT","alg":"HS256"}: every token starts with it.
    static const std::string& HeaderPart();
};

}  // namespace LumoCore::LumoCloud
