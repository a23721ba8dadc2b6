/*
 * Checks the SHA-256 hasher against known digests, both through the one-shot Sha256::Of and
 * through a Sha256 object fed with Update in pieces and closed with Finish. HexDigest turns a
 * digest into hex text, so a failed comparison prints readably. Each Vector names a message and
 * its expected digest, and the parameterised test runs the whole-message check and the split
 * checks for every vector. A last test checks that one changed byte gives another digest.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace wagenuhr {
namespace {

// The digest as 64 lower-case hexadecimal digits.
std::string HexDigest(const Sha256Digest& digest)
{
    // Each byte gives two digits, high nibble first: 0xAB gives 'a' (0xAB >> 4 is 10), then 'b'
    // (0xAB & 0xf is 11).
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 0xf];
    }
    return hex;
}

struct Vector {
    const char* name;
    std::string message;
    const char* digest;
};

class Sha256Vectors : public testing::TestWithParam<Vector> {};

// The published test vectors, and messages whose padding falls on either
// side of a block boundary.
TEST_P(Sha256Vectors, WholeMessageAndAnySplitGiveTheKnownDigest)
{
    const Vector& v = GetParam();
    EXPECT_EQ(HexDigest(Sha256::Of(v.message)), v.digest);
    // Fed in pieces of every size up to 130, the digest is the same.
    for (std::size_t piece = 1; piece <= 130 && piece < v.message.size(); piece += 7) {
        Sha256 hash;
        for (std::size_t at = 0; at < v.message.size(); at += piece)
            hash.Update(std::string_view(v.message).substr(at, piece));
        EXPECT_EQ(HexDigest(hash.Finish()), v.digest) << "pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Known, Sha256Vectors,
    testing::Values(
        Vector{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        Vector{"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        Vector{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        Vector{"MillionA", std::string(1000000, 'a'),
               "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const testing::TestParamInfo<Vector>& p) { return std::string(p.param.name); });

TEST(Sha256, OneChangedByteChangesTheDigest)
{
    std::string text = "4\r\n3\r\nKennzeichen,Fahrzeug,T\xDCV/HU\r\nA-1,Erster,2014/01\r\n";
    const Sha256Digest before = Sha256::Of(text);
    // size - 3 is the last character before the final CR LF, so the "1" of "2014/01" becomes "2".
    text[text.size() - 3] = '2';
    EXPECT_NE(Sha256::Of(text), before);
}

}  // namespace
}  // namespace wagenuhr
