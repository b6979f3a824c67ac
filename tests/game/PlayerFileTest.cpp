/*
 * Pins down the format of the player file from both sides. JSON is padded with zero bytes to whole
 * 16-byte blocks, encrypted with AES-128 in CBC mode under a key derived from the password and
 * salt, and written as Base64. Some tests undo these layers by hand with the storage primitives,
 * so an error made alike in Encode and Decode would still show. Others feed damaged text or text
 * of other settings to the decoder and check that it refuses it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/PlayerFile.h"
#include "platform/storage/Crypto.h"

namespace {

using namespace std::string_literals;

// A JSON object of exactly length bytes.
std::string JsonOfLength(size_t length) {
    // The empty frame takes 8 bytes, so length must be at least 8; a smaller one would wrap around
    // in the unsigned subtraction below. A length of 32 gives 24 filler characters.
    const std::string frame = R"({"k":""})";
    return R"({"k":")" + std::string(length - frame.size(), 'x') + R"("})";
}

std::string Encoded(const std::string& json, const SaveSettings& settings = SaveSettings::Defaults()) {
    std::string text;
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a failure the caller still gets text.
    EXPECT_TRUE(PlayerFile::Encode(json, settings, text, error)) << error;
    return text;
}

// Decrypts a file by hand with the primitives, keeping the padding.
std::vector<uint8_t> RawPlaintext(const std::string& fileText) {
    const SaveSettings settings = SaveSettings::Defaults();
    std::vector<uint8_t> cipher;
    EXPECT_TRUE(Base64Decode(fileText, cipher));
    // The iteration count and the key size in bytes are spelled out here, so a change of either in
    // PlayerFile fails the tests.
    const std::vector<uint8_t> key = Pbkdf2HmacSha1(settings.Password, settings.Salt, 1000, 16);
    const std::vector<uint8_t> iv(settings.Iv.begin(), settings.Iv.end());
    std::vector<uint8_t> plain;
    EXPECT_TRUE(Aes128CbcDecryptNoPadding(key, iv, cipher, plain));
    return plain;
}

TEST(PlayerFileTest, ZeroPaddingOnlyUpToTheNextWholeBlock) {
    struct Case {
        size_t JsonBytes;
        size_t CipherBytes;
        size_t Base64Chars;
    };
    // Base64 writes 4 characters for every 3 bytes begun: 32 bytes make 11 groups, 44 characters.
    // JSON of 32 bytes already fills two blocks and gets no padding, where PKCS#7 would add a
    // whole block; 33 bytes grow to 48.
    for (const Case c :
         {Case{32, 32, 44}, Case{33, 48, 64}, Case{8, 16, 24}, Case{16, 16, 24}, Case{47, 48, 64}}) {
        const std::string json = JsonOfLength(c.JsonBytes);
        ASSERT_EQ(json.size(), c.JsonBytes);
        const std::string text = Encoded(json);
        EXPECT_EQ(text.size(), c.Base64Chars) << c.JsonBytes;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);

        const std::vector<uint8_t> plain = RawPlaintext(text);
        // Fatal on purpose: the ranges below count from the start of plain and would run past its
        // end if it were too short.
        ASSERT_EQ(plain.size(), c.CipherBytes) << c.JsonBytes;
        EXPECT_EQ(std::string(plain.begin(), plain.begin() + c.JsonBytes), json);
        EXPECT_EQ(std::vector<uint8_t>(plain.begin() + c.JsonBytes, plain.end()),
                  std::vector<uint8_t>(c.CipherBytes - c.JsonBytes, 0));

        std::string decoded;
        std::string error;
        ASSERT_TRUE(PlayerFile::Decode(text, SaveSettings::Defaults(), decoded, error)) << error;
        EXPECT_EQ(decoded, json) << "the trailing NULs of the padding are removed";
    }
}

TEST(PlayerFileTest, AnEditorsTrailingNewlineIsIgnored) {
    const std::string json = JsonOfLength(40);
    // Only whitespace at the end is dropped; a line break within the text is refused in the next
    // test.
    for (const std::string tail : {"\n", "\r\n", " \t\n\n"}) {
        std::string decoded;
        std::string error;
        EXPECT_TRUE(PlayerFile::Decode(Encoded(json) + tail, SaveSettings::Defaults(), decoded, error))
            << error;
        EXPECT_EQ(decoded, json);
    }
}

TEST(PlayerFileTest, DamagedTextIsRefusedNamingTheCause) {
    struct Case {
        const char* Name;
        std::string Text;
        const char* Fragment;
    };
    // Fifteen bytes are valid Base64 once encoded, so this case gets past that check and fails on
    // the block size.
    const std::vector<uint8_t> fifteen(15, 0x41);
    // The cases go inward through the layers: no text, bad Base64, a partial block, then plaintext
    // that is not UTF-8, holds a NUL, or is not a record. The NUL case needs the s suffix, since a
    // plain literal would end at its NUL.
    const std::vector<Case> cases = {
        {"empty", "", "empty"},
        {"only a newline", "\n", "empty"},
        {"not Base64", "this is not base64!", "not Base64"},
        {"line break inside", Encoded(JsonOfLength(40)).insert(20, "\n"), "not Base64"},
        {"part of a block", Base64Encode(fifteen), "15 bytes, not a whole number of 16-byte blocks"},
        {"not UTF-8", Encoded("{\"k\":\"\xff\xfe\"}"), "not UTF-8"},
        {"NUL inside", Encoded("{\"k\":1}\0{}"s), "NUL character inside"},
        {"not a record", Encoded(R"({"k":1})"), "not a player record: key \"TutorialLevel\" is missing"},
        {"not JSON", Encoded(R"({"TutorialLevel": secret})"), "not a player record: not JSON"},
    };
    for (const Case& c : cases) {
        PlayerSaveDataObject record;
        // A value that is not the default, to show that a refused file leaves the caller's record
        // as it was.
        record.CurrentPoints = 77;
        std::string error;
        EXPECT_FALSE(PlayerFile::DecodeRecord(c.Text, SaveSettings::Defaults(), record, error)) << c.Name;
        EXPECT_NE(error.find(c.Fragment), std::string::npos) << c.Name << ": " << error;
        EXPECT_EQ(error.find("secret"), std::string::npos) << "plaintext in the error: " << error;
        EXPECT_EQ(record.CurrentPoints, 77) << c.Name;
    }
}

TEST(PlayerFileTest, AFileOfOtherSettingsIsNotReadable) {
    const std::string json = PlayerSaveDataObject{}.ToJson();
    SaveSettings password = SaveSettings::Defaults();
    password.Password[0] ^= 1;
    SaveSettings salt = SaveSettings::Defaults();
    salt.Salt[15] ^= 1;
    SaveSettings iv = SaveSettings::Defaults();
    // In CBC the IV affects only the first block, and there a flipped bit flips the same bit of
    // the plaintext. Byte 3 of the JSON is a space of the first indent, 0x20, which turns into
    // 0x21, an exclamation mark, so the text stops being JSON. A changed password or salt gives
    // another key and garbles every block.
    iv.Iv[3] ^= 1;
    for (const SaveSettings& other : {password, salt, iv}) {
        const std::string text = Encoded(json, other);
        PlayerSaveDataObject record;
        std::string error;
        EXPECT_FALSE(PlayerFile::DecodeRecord(text, SaveSettings::Defaults(), record, error));
        // Shows that the file itself is good, so the refusal above comes from the settings alone.
        EXPECT_TRUE(PlayerFile::DecodeRecord(text, other, record, error)) << error;
    }
}

TEST(PlayerFileTest, EachFileIsWrittenWithTheKeyOfItsOwnSettings) {
    // Alternating settings: a key kept from an earlier file must never serve another password or salt.
    const std::string json = JsonOfLength(40);
    SaveSettings password = SaveSettings::Defaults();
    password.Password[2] ^= 4;
    SaveSettings salt = SaveSettings::Defaults();
    salt.Salt[0] ^= 4;
    // Covers a change of password, the same settings twice in a row, a change of salt and a return
    // to the first settings.
    const SaveSettings order[] = {SaveSettings::Defaults(), password, password, salt,
                                  SaveSettings::Defaults()};
    for (const SaveSettings& settings : order) {
        const std::string text = Encoded(json, settings);
        std::vector<uint8_t> cipher;
        ASSERT_TRUE(Base64Decode(text, cipher));
        // Derived afresh for each file, independently of any key PlayerFile may have kept.
        const std::vector<uint8_t> key = Pbkdf2HmacSha1(settings.Password, settings.Salt, 1000, 16);
        const std::vector<uint8_t> iv(settings.Iv.begin(), settings.Iv.end());
        std::vector<uint8_t> plain;
        ASSERT_TRUE(Aes128CbcDecryptNoPadding(key, iv, cipher, plain));
        // Compares the 40 bytes of JSON and leaves out the 8 bytes of padding after them.
        EXPECT_EQ(std::string(plain.begin(), plain.begin() + static_cast<long>(json.size())), json);
    }
}

TEST(PlayerFileTest, ANewRecordTakesCapacityAndRatingFromTheConfiguration) {
    DataConfigAsset config;
    config.BaseLadderCapacity = 11;
    config.StartPlayerRating = 500;
    PlayerSaveDataObject expected;
    expected.CurrentMaxLadders = 11;
    expected.CurrentRating = 500;
    EXPECT_EQ(PlayerFile::NewRecord(config), expected);
    // Both sides of the comparison above start from the same defaults, so it could not notice a
    // changed default; these two lines fix the values.
    EXPECT_EQ(expected.CurrentLevel, 1);
    EXPECT_EQ(expected.BotsCount, 1);
}

}  // namespace
