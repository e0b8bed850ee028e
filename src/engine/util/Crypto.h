#pragma once
// Hashes, HMAC, Base64 and random bytes (OpenSSL 3 underneath).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Crypto {

using Bytes = std::vector<uint8_t>;

Bytes Md5(std::string_view data);
Bytes Sha1(std::string_view data);
Bytes Sha256(std::string_view data);
Bytes HmacSha256(std::string_view key, std::string_view data);

std::string ToHex(const Bytes& bytes, bool upperCase = false);

// Standard alphabet with '=' padding.
std::string Base64Encode(std::string_view data);
// Strict: wrong characters, bad padding or length give nullopt. Whitespace is not accepted.
std::optional<std::string> Base64Decode(std::string_view text);
// URL-safe alphabet ('-', '_'), no padding; decoding accepts padding too.
std::string Base64UrlEncode(std::string_view data);
std::optional<std::string> Base64UrlDecode(std::string_view text);

// Compares in time independent of where the inputs differ (lengths may leak).
bool ConstantTimeEquals(std::string_view a, std::string_view b);

Bytes RandomBytes(size_t count);
// Random version-4 GUID, lowercase "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string NewGuid();

inline std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace Engine::Crypto
