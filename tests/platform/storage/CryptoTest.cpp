/*
 * Checks the Base64, PBKDF2-HMAC-SHA1 and AES-128-CBC functions against published vectors, OpenSSL
 * fixtures and malformed input. FromText and FromHex turn literals into byte vectors, while
 * FixtureBytes reads files through FileIO, so the fixture test also depends on that reader. Output
 * vectors in the refusal and empty-input tests start with junk bytes; an empty result there proves
 * that the function cleared them. The case loops run under SCOPED_TRACE, so a failure names its
 * row.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/Crypto.h"
#include "platform/storage/FileIO.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromText(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Reads two digits at a time, so "0c60" gives 12 and 96. The i + 1 bound leaves out an unpaired
// last digit instead of reading past the end, and the size check then reports it: "abc" gives one
// byte, and 2 is not 3. A pair that does not start with a hex digit makes std::stoi throw, which
// fails the test.
Bytes FromHex(std::string_view hex) {
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    EXPECT_EQ(bytes.size() * 2, hex.size()) << hex;
    return bytes;
}

TEST(Base64, MatchesTheRfc4648VectorsBothWays) {
    struct Case {
        const char* Plain;
        const char* Encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Plain);
        EXPECT_EQ(Base64Encode(FromText(c.Plain)), c.Encoded);
        // Starts non-empty for the sake of the "" row: a decoder that returned true without
        // touching its output would otherwise pass.
        Bytes decoded{0xAA};
        EXPECT_TRUE(Base64Decode(c.Encoded, decoded));
        EXPECT_EQ(decoded, FromText(c.Plain));
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    Bytes all;
    for (int value = 0; value < 256; ++value) {
        all.push_back(static_cast<uint8_t>(value));
    }
    // 256, 255 and 254 bytes end with each of the three remainders.
    for (size_t drop = 0; drop < 3; ++drop) {
        // The three lengths leave remainders 1, 0 and 2 when divided by 3, so the encoded text
        // ends in two, no and one pad character. The cast keeps the iterator offset signed.
        const Bytes bytes(all.begin(), all.end() - static_cast<long>(drop));
        const std::string text = Base64Encode(bytes);
        // Finds anything foreign in the output, such as a line break: 256 bytes encode to 344
        // characters, long enough for an encoder that wraps its lines to show it.
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        Bytes decoded;
        EXPECT_TRUE(Base64Decode(text, decoded));
        EXPECT_EQ(decoded, bytes);
    }
}

TEST(Base64, RefusesMalformedText) {
    // The rows are string views so that the one with an inner NUL keeps its four bytes. The
    // non-ASCII literal is split because a hex escape swallows the hex digits after it; joined,
    // \xa9AA would be a single escape. That row is eight bytes long, so its length alone is no
    // reason to refuse it.
    const std::string_view cases[] = {
        "Z",         // length not a multiple of 4
        "Zg",        // padding left out
        "Zg=",       // short padding
        "Zg===",     // excess padding
        "Z===",      // three pad characters
        "====",      // padding only
        "=Zg=",      // padding first
        "Zg==Zg==",  // data after padding
        "Zm9v\n",    // line break
        " Zm9v",     // leading space
        "Zm 9",      // inner space
        "Zm-v",      // URL-safe alphabet
        "Zm_v",      // URL-safe alphabet
        "Zm9v\xc3\xa9"
        "AA",  // non-ASCII
        std::string_view("Zm\0v", 4),
        "Zh==",  // unused bits set ("f" is Zg==)
        "Zm9=",  // unused bits set ("fo" is Zm8=)
    };
    for (std::string_view text : cases) {
        // PrintToString escapes the NUL and the line break, which would garble the trace if
        // printed raw.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        // A refusal must also empty the output. "Zg==Zg==" starts with a valid group, so a decoder
        // that stopped halfway could leave a decoded byte here.
        Bytes out{1, 2, 3};
        EXPECT_FALSE(Base64Decode(text, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(Pbkdf2HmacSha1, MatchesTheRfc6070Vectors) {
    struct Case {
        std::string_view Password;
        std::string_view Salt;
        int Iterations;
        const char* Hex;
    };
    // SHA-1 yields 20 bytes, so the 25-byte row needs a second output block and the 16-byte row
    // cuts the first one short. The explicit lengths 9 and 5 carry the NULs inside the password
    // and the salt.
    const Case cases[] = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string_view("pass\0word", 9), std::string_view("sa\0lt", 5), 4096,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Hex);
        const Bytes expected = FromHex(c.Hex);
        // The key length asked for comes from the expected hex: 50 digits ask for 25 bytes.
        EXPECT_EQ(Pbkdf2HmacSha1(c.Password, c.Salt, c.Iterations, expected.size()), expected);
    }
}

TEST(Pbkdf2HmacSha1, GivesNothingForImpossibleRequests) {
    EXPECT_TRUE(Pbkdf2HmacSha1("password", "salt", 0, 16).empty());
    EXPECT_TRUE(Pbkdf2HmacSha1("password", "salt", -1, 16).empty());
    EXPECT_TRUE(Pbkdf2HmacSha1("password", "salt", 1, 0).empty());
}

// Uses EXPECT because ASSERT needs a function that returns void. The caller therefore goes on
// after a failed read, with whatever text the reader gave.
Bytes FixtureBytes(const std::string& name) {
    ReadResult read = FileIO::ReadAllText(std::string(RUNGWAY_FIXTURES_DIR) + "/storage/" + name);
    EXPECT_EQ(read.Status, ReadResult::Status::Ok) << read.Error;
    return FromText(read.Text);
}

// Ciphertexts and keys written by tests/fixtures/storage/make_fixtures.sh with the openssl tool.
TEST(Aes128Cbc, MatchesOpensslFixtures) {
    // The manifest holds one case per line, split at white space: "pbkdf2 password salt iterations
    // hex" or "aes plainFile cipherFile keyHex ivHex". Passwords and salts in it therefore cannot
    // contain spaces.
    const Bytes manifest = FixtureBytes("cases.txt");
    std::istringstream lines(std::string(manifest.begin(), manifest.end()));
    int aesCases = 0;
    int pbkdf2Cases = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        SCOPED_TRACE(line);
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "pbkdf2") {
            std::string password, salt, hex;
            int iterations = 0;
            ASSERT_TRUE(fields >> password >> salt >> iterations >> hex);
            const Bytes expected = FromHex(hex);
            EXPECT_EQ(Pbkdf2HmacSha1(password, salt, iterations, expected.size()), expected);
            ++pbkdf2Cases;
            continue;
        }
        // An unknown kind stops the test, so a mistyped line cannot be skipped unnoticed.
        ASSERT_EQ(kind, "aes");
        std::string plainFile, cipherFile, keyHex, ivHex;
        ASSERT_TRUE(fields >> plainFile >> cipherFile >> keyHex >> ivHex);
        const Bytes plain = FixtureBytes(plainFile);
        const Bytes cipher = FixtureBytes(cipherFile);
        const Bytes key = FromHex(keyHex);
        const Bytes iv = FromHex(ivHex);
        // Without padding both sides have the same length. A ciphertext written with padding would
        // be 1 to 16 bytes longer and stops here, before the cipher calls.
        ASSERT_EQ(plain.size(), cipher.size());

        Bytes out;
        std::string error;
        ASSERT_TRUE(Aes128CbcEncryptNoPadding(key, iv, plain, out, &error)) << error;
        EXPECT_EQ(out, cipher);
        // The vector still holds the ciphertext from the call above, so the decryption has to
        // replace it, not append to it.
        ASSERT_TRUE(Aes128CbcDecryptNoPadding(key, iv, cipher, out, &error)) << error;
        EXPECT_EQ(out, plain);
        ++aesCases;
    }
    // The counts must follow the manifest when cases are added. Without them an empty manifest
    // would run no case and still pass the loop.
    EXPECT_EQ(aesCases, 3);
    EXPECT_EQ(pbkdf2Cases, 1);
}

TEST(Aes128Cbc, RefusesPartialBlocksAndWrongKeySizes) {
    struct Case {
        const char* Name;
        size_t KeyBytes;
        size_t IvBytes;
        size_t DataBytes;
        const char* ErrorFragment;
    };
    // Each row breaks one rule only. The first four have a good key and IV, and the last three
    // have 32 bytes of data, which is two whole blocks, so the message has to name the key or the
    // IV.
    const Case cases[] = {
        {"one byte", 16, 16, 1, "whole 16-byte blocks, got 1 bytes"},
        {"one short", 16, 16, 15, "whole 16-byte blocks, got 15 bytes"},
        {"one over", 16, 16, 17, "whole 16-byte blocks, got 17 bytes"},
        {"two blocks less one", 16, 16, 47, "whole 16-byte blocks, got 47 bytes"},
        {"AES-256 key", 32, 16, 32, "16-byte key"},
        {"short key", 15, 16, 32, "16-byte key"},
        {"short IV", 16, 8, 32, "16-byte IV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes key(c.KeyBytes, 0x11);
        const Bytes iv(c.IvBytes, 0x22);
        const Bytes data(c.DataBytes, 0x33);
        // Encryption and decryption must refuse the same input, with the same fragment in the
        // message.
        for (bool encrypt : {true, false}) {
            Bytes out{9, 9};
            std::string error;
            const bool done = encrypt ? Aes128CbcEncryptNoPadding(key, iv, data, out, &error)
                                      : Aes128CbcDecryptNoPadding(key, iv, data, out, &error);
            EXPECT_FALSE(done);
            EXPECT_TRUE(out.empty());
            EXPECT_NE(error.find(c.ErrorFragment), std::string::npos) << error;
        }
    }
}

// Zero bytes count as a whole number of blocks, so both calls succeed, and no padding block
// appears in the output.
TEST(Aes128Cbc, NoBlocksGiveNoBytes) {
    const Bytes key(16, 1);
    const Bytes iv(16, 2);
    Bytes out{7};
    EXPECT_TRUE(Aes128CbcEncryptNoPadding(key, iv, Bytes{}, out));
    EXPECT_TRUE(out.empty());
    // Filled again because the encryption above has just emptied it.
    out = {7};
    EXPECT_TRUE(Aes128CbcDecryptNoPadding(key, iv, Bytes{}, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
