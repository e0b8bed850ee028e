/*
 * Runs the hashing, encoding and random helpers against published vectors and a few hand-built
 * inputs. Digests and MACs come back as raw bytes, so they pass through ToHex before they are
 * compared with lower-case hex. Decoders answer an optional, which lets the tests tell malformed
 * text from a valid empty result.
 */
#include <gtest/gtest.h>

#include "engine/util/Crypto.h"

using namespace Engine::Crypto;

namespace {
struct DigestCase {
    const char* input;
    const char* md5;
    const char* sha1;
    const char* sha256;
};
// RFC 1321 / FIPS 180 examples.
const DigestCase kDigests[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "c12252ceda8be8994d5fa0290a47231c1d16aae3",
     "f7846f55cf23e14eebeab5b4e1550cad5b509e3348fbc4efa3a1413d393cb650"},
};
}  // namespace

TEST(Crypto, DigestVectors) {
    for (const auto& c : kDigests) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ToHex(Md5(c.input)), c.md5);
        EXPECT_EQ(ToHex(Sha1(c.input)), c.sha1);
        EXPECT_EQ(ToHex(Sha256(c.input)), c.sha256);
    }
}

TEST(Crypto, HmacSha256Rfc4231) {
    // Test cases 1, 2 and 6 (key longer than the block).
    EXPECT_EQ(ToHex(HmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(ToHex(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // The 131-byte key exceeds SHA-256's 64-byte block, so HMAC first hashes it down to 32 bytes.
    EXPECT_EQ(ToHex(HmacSha256(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    EXPECT_EQ(HmacSha256("", "x").size(), 32u);
}

TEST(Crypto, Base64Rfc4648) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        ASSERT_TRUE(Base64Decode(encoded).has_value()) << encoded;
        EXPECT_EQ(*Base64Decode(encoded), plain);
    }
}

TEST(Crypto, Base64RejectsMalformed) {
    // In order: padding one short, a lone character, a foreign character, leftover bits that are
    // not zero (h is 33, binary 100001, and its low four bits must be 0), a space inside, and
    // padding with no data.
    for (const char* bad : {"Zg=", "Z", "Zm9v!", "Zh==", "Zm 9v", "===="}) EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
}

TEST(Crypto, Base64UrlHasNoPaddingAndUrlAlphabet) {
    // The bits regroup as 62, 63, 62, 63, the two values whose characters differ between the
    // alphabets.
    std::string data = "\xfb\xff\xbf";
    EXPECT_EQ(Base64Encode(data), "+/+/");
    EXPECT_EQ(Base64UrlEncode(data), "-_-_");
    EXPECT_EQ(Base64UrlEncode("f"), "Zg");
    EXPECT_EQ(*Base64UrlDecode("Zg"), "f");
    EXPECT_EQ(*Base64UrlDecode("Zg=="), "f");
    EXPECT_FALSE(Base64UrlDecode("+/+/").has_value());
}

TEST(Crypto, ConstantTimeEqualsAndRandom) {
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
    EXPECT_TRUE(ConstantTimeEquals("", ""));
    EXPECT_EQ(RandomBytes(17).size(), 17u);
    EXPECT_NE(RandomBytes(16), RandomBytes(16));
    std::string g = NewGuid();
    ASSERT_EQ(g.size(), 36u);
    // In the 8-4-4-4-12 layout index 14 opens the third group, the version digit, and index 19
    // opens the fourth, whose top bits 10 leave only 8, 9, a or b.
    EXPECT_EQ(g[14], '4');
    EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos);
    EXPECT_NE(g, NewGuid());
}
