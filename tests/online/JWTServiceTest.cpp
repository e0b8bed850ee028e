/*
 * Checks the signing and reading of tokens from several sides: against vectors computed elsewhere,
 * against input that must be refused, and against a small Base64 table. Tokens for the refusal
 * cases are mostly made with GenerateToken and then changed in one place, or put together by hand
 * where GenerateToken itself would refuse. A refusal shows twice, as an empty optional or a marker
 * text and as a logged error, so those tests open a ScopedLogCapture before the call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/util/JsonRecord.h"
#include "engine/util/Log.h"
#include "online/JWTService.h"

using LumoCore::LumoCloud::JWTService;

namespace {
// The path starts at the source folder given by the build, so the tests find the vectors from
// whatever directory they are run in.
Engine::Json::Value Vectors() {
    std::ifstream in(std::string(LUMO_SOURCE_DIR) + "/tests/online/vectors/token_vectors.json");
    std::stringstream text;
    text << in.rdbuf();
    return Engine::Json::ParseText(text.str());
}
}  // namespace

// Tokens computed by vectors/make_token_vectors.py (Python's hmac and base64, not our code).
TEST(JWTServiceTest, ExternalVectorsSignAndVerify) {
    auto vectors = Vectors();
    // Without this lower bound an empty list would skip the loop and the test would pass without
    // checking anything.
    ASSERT_GE(vectors["valid"].size(), 5u);
    for (const auto& v : vectors["valid"]) {
        SCOPED_TRACE(v["name"].get<std::string>());
        std::string payload = v["payload"], secret = v["secret"], token = v["token"];
        // The token is compared byte for byte, so header text, payload encoding and signature must
        // all agree with the outside computation.
        EXPECT_EQ(JWTService::GenerateToken(payload, secret), token);
        EXPECT_EQ(JWTService::Decode(token, secret, true), payload);
        EXPECT_EQ(JWTService::Decode(token, std::nullopt, false), payload);
    }
}

TEST(JWTServiceTest, RefusedTokensLogAndGiveNothing) {
    auto vectors = Vectors();
    for (const auto& v : vectors["refused"]) {
        SCOPED_TRACE(v["name"].get<std::string>());
        // A new capture for each vector, so the count of one error below belongs to this token
        // alone.
        Engine::ScopedLogCapture log;
        EXPECT_EQ(JWTService::Decode(v["token"].get<std::string>(), v["secret"].get<std::string>(), true), std::nullopt);
        ASSERT_EQ(log->Texts(Engine::LogLevel::Error).size(), 1u);
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // starts-with test.
        EXPECT_EQ(log->Texts(Engine::LogLevel::Error)[0].rfind("Invalid token specified: ", 0), 0u);
    }
}

TEST(JWTServiceTest, WrongKeyFailsWithTheVerificationMessage) {
    std::string token = JWTService::GenerateToken(std::string(R"({"a":"b"})"), std::string("one"));
    Engine::ScopedLogCapture log;
    EXPECT_EQ(JWTService::Decode(token, std::string("two"), true), std::nullopt);
    EXPECT_TRUE(log->Contains("Invalid token specified: Signature verification failed!"));
}

TEST(JWTServiceTest, EmptyOrMissingSecretIsRefusedAndTheTokenIsNotLogged) {
    // A token signed with an empty key would otherwise verify with an empty secret.
    std::string payload = JWTService::Base64Encode(R"({"a":1})");
    std::string input = JWTService::HeaderPart() + "." + payload;
    // The token is assembled by hand because GenerateToken refuses an empty secret.
    auto mac = JWTService::HmacSHA256(input, "");
    // The iterator pair copies the raw bytes with their full length, so a zero byte in the
    // signature does not cut it short.
    std::string token = input + "." + JWTService::Base64Encode(std::string(mac.begin(), mac.end()));
    Engine::ScopedLogCapture log;
    EXPECT_EQ(JWTService::Decode(token, std::string(""), true), std::nullopt);
    EXPECT_EQ(JWTService::Decode(token, std::nullopt, true), std::nullopt);
    EXPECT_TRUE(log->Contains("Invalid token specified: secret is empty! token length[" + std::to_string(token.size()) + "]"));
    EXPECT_TRUE(log->Contains("Invalid token specified: secret is null! token length[" + std::to_string(token.size()) + "]"));
    // The log names a token by its length; no part that would reveal the payload may appear.
    EXPECT_FALSE(log->ContainsSubstring(payload));
}

TEST(JWTServiceTest, UnverifiedDecodeIgnoresTheSignatureButNotThePayload) {
    std::string token = JWTService::GenerateToken(std::string(R"({"k":"v"})"), std::string("s"));
    // With verification off the signature is not even decoded, so text that is not Base64 does no
    // harm there.
    std::string garbage = token.substr(0, token.rfind('.')) + ".!!not base64!!";
    Engine::ScopedLogCapture log;
    EXPECT_EQ(JWTService::Decode(garbage, std::nullopt, false), R"({"k":"v"})");
    // Five characters are one more than a full group of four, and a single leftover character
    // holds 6 bits, too few for a byte.
    EXPECT_EQ(JWTService::Decode(JWTService::HeaderPart() + ".abcde.x", std::nullopt, false), std::nullopt);
    // "e30" is the encoding of "{}"; in this mode the parts after the payload are ignored.
    EXPECT_EQ(JWTService::Decode(JWTService::HeaderPart() + ".e30.x.extra.parts", std::nullopt, false), "{}");
}

TEST(JWTServiceTest, RefusalsReturnMarkersAndTheHeaderNeverChanges) {
    Engine::ScopedLogCapture log;
    EXPECT_EQ(JWTService::GenerateToken(std::nullopt, std::string("k")), "PAYLOAD_ERROR");
    EXPECT_EQ(JWTService::GenerateToken(std::string("{}"), std::string("")), "SECRET_ERROR");
    EXPECT_EQ(JWTService::GenerateToken(std::string("{}"), std::nullopt), "SECRET_ERROR");
    // GenerateToken reports a refusal as marker text, while TryGenerateToken gives an empty
    // optional that cannot be mistaken for a token.
    EXPECT_EQ(JWTService::TryGenerateToken(std::string("{}"), std::string("")), std::nullopt);
    EXPECT_TRUE(log->Contains("payload is null!"));
    EXPECT_TRUE(log->Contains("secret is null or empty!"));
    // The header has 36 characters, so the first 37 characters of a token are the header and its
    // dot, whatever the payload is.
    EXPECT_EQ(JWTService::HeaderPart(), "eyJ0eXAiOiJKV1QiLCJhbGciOiJIUzI1NiJ9");
    for (const char* p : {"{}", R"({"a":[1,2]})"})
        EXPECT_EQ(JWTService::GenerateToken(std::string(p), std::string("k")).substr(0, 37), JWTService::HeaderPart() + ".");
}

namespace {
// The fields are listed with b before a on purpose: output sorted by name would put a first and
// fail the comparison.
struct Claims {
    std::string b = "x";
    int a = 2;
    LUMO_RECORD_FIELDS(b, a)
};
}  // namespace

TEST(JWTServiceTest, RecordsAreSignedAsCompactJsonInFieldOrder) {
    std::string token = JWTService::GenerateToken(Claims{}, std::string("k"));
    EXPECT_EQ(JWTService::Decode(token, std::string("k"), true), R"({"b":"x","a":2})");
}

// The last two rows reach the characters in which the URL alphabet differs. The bytes fb ff split
// into the 6-bit values 62, 63 and 60, written "-", "_" and "8"; the standard alphabet would give
// "+/8".
TEST(JWTServiceTest, Base64UrlTable) {
    struct Case {
        std::string bytes, text;
    } cases[] = {{"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"\xfb\xff", "-_8"}, {"\xff\xfe\xfd", "__79"}};
    for (const auto& c : cases) {
        EXPECT_EQ(JWTService::Base64Encode(c.bytes), c.text);
        EXPECT_EQ(JWTService::Base64Decode(c.text), c.bytes);
    }
    EXPECT_EQ(JWTService::Base64Decode("Zg=="), std::nullopt);  // padding is not part of the alphabet
    // Four characters give "foo"; the fifth one left over cannot form a byte.
    EXPECT_EQ(JWTService::Base64Decode("Zm9vY"), std::nullopt);
    EXPECT_EQ(JWTService::Base64Decode("Zm9*"), std::nullopt);
}

// A genuine token spelled another way (padding, the standard alphabet, stray
// characters) decodes to the same bytes elsewhere; here it never verifies.
TEST(JWTServiceTest, TokensOutsideTheUrlAlphabetFail) {
    const std::string payload = R"({"flag":"10"})";  // 13 bytes: its unpadded text needs "=="
    std::string secret, token, signature;
    // Tries key0, key1 and so on until the signature contains "-" or "_". Without one of them, the
    // signature rewritten in the standard alphabet would equal the genuine one and its row would
    // rightly verify.
    for (int i = 0; signature.find_first_of("-_") == std::string::npos; ++i) {
        secret = "key" + std::to_string(i);
        token = JWTService::GenerateToken(payload, secret);
        signature = token.substr(token.rfind('.') + 1);
    }
    // The unchanged token has to verify first, otherwise the refusals below would prove nothing.
    ASSERT_EQ(JWTService::Decode(token, secret, true), payload);
    const std::string signingInput = token.substr(0, token.rfind('.'));
    std::string standard = signature;
    for (char& c : standard) c = c == '-' ? '+' : c == '_' ? '/' : c;
    const std::string payloadPart = signingInput.substr(signingInput.find('.') + 1);
    const std::string header = JWTService::HeaderPart();
    // The 13 bytes encode to 18 characters. The table row appends "/w", which makes 20, a length
    // that Base64 allows, so the "/" is what gets it refused.
    std::string standardPayload = payloadPart;
    for (char& c : standardPayload) c = c == '-' ? '+' : c == '_' ? '/' : c;
    struct Case {
        const char* name;
        std::string token;
        bool verify;  // the payload is read before the signature, also unverified
    } cases[] = {
        {"signature with a trailing =", signingInput + "." + signature + "=", true},
        {"signature in the +/ alphabet", signingInput + "." + standard, true},
        {"signature with a space", signingInput + "." + signature.substr(0, 10) + " " + signature.substr(10), true},
        {"signature with a percent escape", signingInput + "." + signature + "%3D", true},
        {"payload with padding", header + "." + payloadPart + "==." + signature, false},
        {"payload in the +/ alphabet", header + "." + standardPayload + "/w." + signature, false},
        {"payload with a non-ASCII byte", header + "." + payloadPart + "\xc3\xa9." + signature, false},
    };
    // The payload rows run with verification off; with it on, the changed signing input would fail
    // the signature check and hide whether the payload's own spelling is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ScopedLogCapture log;
        EXPECT_EQ(JWTService::Decode(c.token, secret, c.verify), std::nullopt);
        ASSERT_EQ(log->Texts(Engine::LogLevel::Error).size(), 1u);
        EXPECT_EQ(log->Texts(Engine::LogLevel::Error)[0].rfind("Invalid token specified: ", 0), 0u);
    }
    // The decoder by itself is as strict as Decode: padding, "+", "/", an inner space and a
    // trailing newline are refused, not skipped.
    for (const char* text : {"Zm8=", "Zm9v+w", "Zm9v/w", "Zm 9v", "Zm9v\n"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(JWTService::Base64Decode(text), std::nullopt);
    }
}
