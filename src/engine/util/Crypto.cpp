/*
 * Wraps OpenSSL digests, HMAC and random bytes, and implements hex, Base64 and GUID formatting
 * itself. Calls into OpenSSL go through a table of function pointers filled from the library at
 * run time. Hashes and HMAC throw when that table is unavailable, while random bytes fall back to
 * the standard random device. Both Base64 variants share one encoder and one decoder, differing in
 * alphabet and in how they treat padding.
 */
#include "engine/util/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>

#include <mutex>
#include <random>
#include <stdexcept>

#include "engine/util/Log.h"
#include "engine/util/RuntimeLibrary.h"

namespace Engine::Crypto {

namespace {

// OpenSSL's libcrypto is opened at the first hash, signature or random bytes
// rather than at process start: it is the largest library the app links
// (thousands of symbols to bind) and the first frames need none of it.
#define LUMO_CRYPTO_FUNCTIONS(X) X(EVP_Digest) X(EVP_md5) X(EVP_sha1) X(EVP_sha256) X(HMAC) X(RAND_bytes)

struct Library {
// Each member takes its type from the OpenSSL header's declaration, so calls through the table are
// checked like direct ones.
#define LUMO_CRYPTO_POINTER(name) decltype(&::name) name = nullptr;
    LUMO_CRYPTO_FUNCTIONS(LUMO_CRYPTO_POINTER)
#undef LUMO_CRYPTO_POINTER
};

// Two steps are needed: the outer macro expands its argument to the version number before the
// inner one quotes it. Quoting directly would give the macro's name instead.
#define LUMO_STRINGIFY2(x) #x
#define LUMO_STRINGIFY(x) LUMO_STRINGIFY2(x)

RuntimeLibrary::Loaded<Library> OpenLibrary() {
    RuntimeLibrary::Loaded<Library> l;
    RuntimeLibrary::Set lib("the crypto library");
// Expands to one more && term per function, so the chain stops at the first symbol that cannot be
// resolved and the whole load counts as failed.
#define LUMO_CRYPTO_RESOLVE(name) &&lib.Resolve(l.api.name, #name)
    if (!(lib.Open({"libcrypto.so." LUMO_STRINGIFY(OPENSSL_VERSION_MAJOR)}) LUMO_CRYPTO_FUNCTIONS(LUMO_CRYPTO_RESOLVE))) {
        l.error = lib.error;
        return l;
    }
#undef LUMO_CRYPTO_RESOLVE
    l.ok = true;
    return l;
}

// Any thread; null (logged once) when libcrypto cannot be opened.
const Library* Lib() {
    std::string error;
    const Library* lib = RuntimeLibrary::LoadOnce<Library, OpenLibrary>(&error);
    static std::once_flag logged;
    if (!lib) std::call_once(logged, [&] { Log::Error("Crypto: " + error); });
    return lib;
}

// For callers that have no substitute for the library: failure becomes an exception, where Lib
// returns null.
const Library& Required() {
    const Library* lib = Lib();
    if (!lib) throw std::runtime_error("hashes are not available: the crypto library cannot be loaded");
    return *lib;
}

Bytes Digest(const Library& lib, const EVP_MD* md, std::string_view data) {
    // Sized for the largest digest OpenSSL produces, then cut to the length actually written.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    if (lib.EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr) != 1) throw std::runtime_error("digest failed");
    out.resize(len);
    return out;
}

constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Each 3 bytes become 4 characters of 6 bits. A remainder of 1 or 2 bytes is filled up with zero
// bits and gives 2 or 3 characters: "M" (77) splits into 19 and 16, giving "TQ", then "==" when
// padded.
std::string Encode(std::string_view data, const char* alphabet, bool pad) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(data[k])); };
    for (; i + 3 <= data.size(); i += 3) {
        uint32_t v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    size_t rest = data.size() - i;
    if (rest == 1) {
        uint32_t v = b(i) << 16;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        if (pad) out += "==";
    } else if (rest == 2) {
        uint32_t v = b(i) << 16 | b(i + 1) << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        if (pad) out += '=';
    }
    return out;
}

int Value(char c, bool url) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (!url && c == '+') return 62;
    if (!url && c == '/') return 63;
    if (url && c == '-') return 62;
    if (url && c == '_') return 63;
    return -1;
}

std::optional<std::string> Decode(std::string_view text, bool url) {
    size_t padding = 0;
    // At most two '=' are removed; a third stays in the text and is rejected later as an invalid
    // character.
    while (!text.empty() && text.back() == '=' && padding < 2) {
        text.remove_suffix(1);
        ++padding;
    }
    if (padding && (text.size() + padding) % 4 != 0) return std::nullopt;
    // The standard alphabet requires padding, so "TQ" is refused here but accepted in the URL
    // form.
    if (!url && !padding && text.size() % 4 != 0) return std::nullopt;
    // A single leftover character carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = Value(c, url);
        if (v < 0) return std::nullopt;
        // Old bits may shift out of the top unharmed, since at most 12 are pending at once. For
        // "TQ", 19 then 16 give 1232 with 12 bits; the upper 8 are 77, "M", and the 4 left over
        // are zero. "TR" would leave a 1 and be rejected.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    // Leftover bits must be zero for a canonical encoding.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}
}  // namespace

Bytes Md5(std::string_view data) {
    const Library& lib = Required();
    return Digest(lib, lib.EVP_md5(), data);
}
Bytes Sha1(std::string_view data) {
    const Library& lib = Required();
    return Digest(lib, lib.EVP_sha1(), data);
}
Bytes Sha256(std::string_view data) {
    const Library& lib = Required();
    return Digest(lib, lib.EVP_sha256(), data);
}

Bytes HmacSha256(std::string_view key, std::string_view data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    static const unsigned char kEmpty = 0;
    // An empty view may hold a null pointer, so a real address is passed instead; the length stays
    // 0 and the byte is not read.
    const void* k = key.empty() ? static_cast<const void*>(&kEmpty) : key.data();
    const Library& lib = Required();
    if (!lib.HMAC(lib.EVP_sha256(), k, static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
              out.data(), &len))
        throw std::runtime_error("hmac failed");
    out.resize(len);
    return out;
}

std::string ToHex(const Bytes& bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // High half first, and two digits for every byte: 10 becomes "0a".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Base64Encode(std::string_view data) { return Encode(data, kStd, true); }
std::optional<std::string> Base64Decode(std::string_view text) { return Decode(text, false); }
std::string Base64UrlEncode(std::string_view data) { return Encode(data, kUrl, false); }
std::optional<std::string> Base64UrlDecode(std::string_view text) { return Decode(text, true); }

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Every byte is visited whatever the inputs; the volatile keeps the compiler from stopping early.
    volatile uint8_t differ = 0;
    // OR never clears a bit, so one differing pair leaves the result non-zero to the end.
    for (size_t i = 0; i < a.size(); ++i) differ = differ | static_cast<uint8_t>(a[i] ^ b[i]);
    return differ == 0;
}

Bytes RandomBytes(size_t count) {
    Bytes out(count);
    // A request for zero bytes does not load the library.
    const Library* lib = count ? Lib() : nullptr;
    if (count && (!lib || lib->RAND_bytes(out.data(), static_cast<int>(count)) != 1)) {
        std::random_device rd;  // OpenSSL's generator failed: the OS source still serves
        for (auto& b : out) b = static_cast<uint8_t>(rd());
    }
    return out;
}

std::string NewGuid() {
    Bytes b = RandomBytes(16);
    // The upper half of this byte is the version digit: 0xAB becomes 0x4B.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
    // Sets the top two bits to 10, the standard variant, so this digit is 8, 9, a or b: 0xFF
    // becomes 0xBF.
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
    std::string hex = ToHex(b);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" + hex.substr(20);
}

}  // namespace Engine::Crypto
