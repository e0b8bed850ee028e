/*
 * Signs and checks three-part tokens. TryGenerateToken joins the encoded header and payload with a
 * dot, signs exactly that text and appends the encoded signature; Decode splits a token and can
 * recompute the signature over its first two parts. Refusals are logged and come back as an empty
 * optional, or as a marker text from GenerateToken.
 */
#include "online/JWTService.h"

#include <vector>

#include "core/Utils.h"

namespace LumoCore::LumoCloud {

const std::string& JWTService::HeaderPart() {
    static const std::string part = Base64Encode(Engine::Json::ToJson(Header{}).dump());
    return part;
}

std::optional<std::string> JWTService::TryGenerateToken(const std::optional<std::string>& payloadJson,
                                                        const std::optional<std::string>& secret) {
    if (!payloadJson) {
        Utils::SystemLogError("payload is null!");
        return std::nullopt;
    }
    // An HMAC can be computed with an empty key, so without this test a token anyone could
    // reproduce would be issued.
    if (!secret || secret->empty()) {
        Utils::SystemLogError("secret is null or empty!");
        return std::nullopt;
    }
    std::string token = HeaderPart();
    token += '.';
    token += Base64Encode(*payloadJson);
    // Signed while the text is still "header.payload"; adding the second dot first would change
    // the signature, and Decode would reject it.
    auto signature = HmacSHA256(token, *secret);
    token += '.';
    // The raw digest bytes are encoded, not a hex text of them: 32 bytes become 43 characters.
    token += Base64Encode(std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
    return token;
}

std::string JWTService::GenerateToken(const std::optional<std::string>& payloadJson, const std::optional<std::string>& secret) {
    if (auto token = TryGenerateToken(payloadJson, secret)) return std::move(*token);
    // The payload is tested first when signing, so if it is present the secret was at fault; with
    // both absent the answer is PAYLOAD_ERROR.
    return payloadJson ? SECRET_ERROR : PAYLOAD_ERROR;
}

std::optional<std::string> JWTService::Decode(std::string_view token, const std::optional<std::string>& secret, bool verify) {
    try {
        std::vector<std::string_view> parts;
        size_t start = 0;
        // Empty pieces are kept: "a..b" gives "a", "" and "b", and a text without dots gives one
        // part.
        while (true) {
            size_t dot = token.find('.', start);
            parts.push_back(token.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
            if (dot == std::string_view::npos) break;
            start = dot + 1;
        }
        // Has to precede the reads of parts[1] and parts[2].
        if (parts.size() < 3) throw InvalidTokenException("Token must consist from 3 delimited by dot parts");
        auto payload = Base64Decode(parts[1]);
        if (!payload) throw InvalidTokenException("Invalid base64url payload");
        // Without verify neither the secret nor the third part is looked at, so the returned
        // payload proves nothing about its sender.
        if (verify) {
            // The token's length only: a token is a credential and is never logged.
            if (!secret) throw InvalidTokenException("secret is null! token length[" + std::to_string(token.size()) + "]");
            if (secret->empty()) throw InvalidTokenException("secret is empty! token length[" + std::to_string(token.size()) + "]");
            auto signature = Base64Decode(parts[2]);
            if (!signature) throw InvalidTokenException("Invalid base64url signature");
            // Rebuilt from the parts as received. Re-encoding the parsed JSON could change spacing
            // or field order and so the signature. The header's alg is not consulted: the check is
            // HMAC-SHA256 whatever it says.
            std::string signingInput;
            signingInput.reserve(parts[0].size() + 1 + parts[1].size());
            signingInput.append(parts[0]).append(".").append(parts[1]);
            auto expected = HmacSHA256(signingInput, *secret);
            if (!Engine::Crypto::ConstantTimeEquals(
                    std::string_view(reinterpret_cast<const char*>(expected.data()), expected.size()), *signature))
                throw InvalidTokenException("Signature verification failed!");
        }
        return payload;
    } catch (const std::exception& e) {
        // The exception texts thrown above are logged here, so they must not quote the token or
        // the secret.
        Utils::SystemLogError(std::string("Invalid token specified: ") + e.what());
        return std::nullopt;
    }
}

std::string JWTService::Base64Encode(std::string_view bytes) { return Engine::Crypto::Base64UrlEncode(bytes); }

// Only the base64url alphabet, unpadded: "=" and the standard "+/" fail, so a
// token has one spelling and a re-spelled signature never verifies.
std::optional<std::string> JWTService::Base64Decode(std::string_view text) {
    for (char c : text) {
        const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!inAlphabet) return std::nullopt;
    }
    // A single leftover character carries 6 bits, less than a byte, so no unpadded text has that
    // length: 5 characters fail, 43 (remainder 3) pass.
    if (text.size() % 4 == 1) return std::nullopt;
    return Engine::Crypto::Base64UrlDecode(text);
}

// The arguments swap places: the crypto function takes the key first. Both are string views, so a
// mix-up would still compile.
Engine::Crypto::Bytes JWTService::HmacSHA256(std::string_view message, std::string_view secret) {
    return Engine::Crypto::HmacSha256(secret, message);
}

}  // namespace LumoCore::LumoCloud
