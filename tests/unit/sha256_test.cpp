/*
 * Checks the hex and raw SHA-256 functions against published digests, including a million-byte
 * input, and checks that every byte is hashed as given.
 */
#include "db/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace inspline {
namespace {

// The published test vectors of SHA-256.
TEST(Sha256, GivesThePublishedDigests) {
    const struct {
        std::string data;
        const char* digest;
    } vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(sha256Hex(v.data), v.digest) << v.data.size() << " bytes";
    }
}

TEST(Sha256, TakesEveryByteAsItIs) {
    // The explicit length keeps the zero byte; built from a C string, the text would end after
    // 'a'.
    const std::string withZero("a\0b", 3);
    EXPECT_NE(sha256Hex(withZero), sha256Hex("a"));
    EXPECT_NE(sha256Hex("\xff"), sha256Hex("\x7f"));
    // The raw digest's first and last bytes equal the first and last hex pairs of the hex result
    // for the same input.
    const Sha256Digest digest = sha256("abc");
    EXPECT_EQ(digest[0], 0xba);
    EXPECT_EQ(digest[31], 0xad);
}

} // namespace
} // namespace inspline
