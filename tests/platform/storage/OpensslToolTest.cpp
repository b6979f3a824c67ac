/*
 * Checks the crypto functions against the openssl command as an independent implementation. Data
 * passes between the two sides as raw files in a per-test folder, while keys and IVs go on the
 * command line as hex. AES is tested in both directions with the same inputs, and key derivation
 * by comparing hex digests. The tool must be installed, or setup fails before a test body runs.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/storage/Crypto.h"

// Files written here open with the openssl command-line tool and files it writes open here: the
// save stays readable by the standard tools whichever crypto library the program is built on.
namespace {

using Bytes = std::vector<uint8_t>;

// The high four bits come first, so 0xAF gives "af". Leading zeros are kept, two digits for each
// byte, which the tool needs for a key of full length.
std::string Hex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators take the bytes unformatted; formatted reading would skip bytes that
    // look like white space. A file that can't be opened gives an empty result.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs openssl with these arguments; its exit status.
int Openssl(const std::string& arguments) {
    // The string goes through a shell, which is why callers can add a redirection of their own.
    // Callers compare with 0 only, as other values are in the form system() returns.
    return std::system(("openssl " + arguments + " 2>/dev/null").c_str());
}

class OpensslToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Openssl("version >/dev/null"), 0)
            << "the openssl tool is missing (scripts/setup.sh installs it)";
        // The test's name is part of the folder name, which keeps the files of the two tests
        // apart.
        folder = std::filesystem::temp_directory_path() /
                 ("rungway-openssl-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    Bytes Random(size_t count) {
        Bytes bytes(count);
        for (uint8_t& b : bytes) {
            b = static_cast<uint8_t>(generator() & 0xFF);
        }
        return bytes;
    }

    std::string Path(const char* name) const { return (folder / name).string(); }

    std::filesystem::path folder;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. Each test has
    // a fresh fixture and starts the sequence anew.
    std::mt19937 generator{20240611};
};

TEST_F(OpensslToolTest, AesBothWays) {
    for (const size_t blocks : {1u, 3u, 64u}) {
        SCOPED_TRACE(std::to_string(blocks) + " blocks");
        const Bytes key = Random(16);
        const Bytes iv = Random(16);
        // Without padding the length must be a multiple of the 16-byte AES block; the sizes here
        // are 16, 48 and 1024 bytes.
        const Bytes plain = Random(blocks * 16);
        const std::string options = "-aes-128-cbc -nopad -K " + Hex(key) + " -iv " + Hex(iv);

        // Ours to theirs.
        Bytes ours;
        std::string error;
        ASSERT_TRUE(Aes128CbcEncryptNoPadding(key, iv, plain, ours, &error)) << error;
        WriteBytes(Path("ours.aes"), ours);
        ASSERT_EQ(Openssl("enc -d " + options + " -in " + Path("ours.aes") + " -out " + Path("ours.plain")),
                  0);
        EXPECT_EQ(ReadBytes(Path("ours.plain")), plain);

        // Theirs to ours.
        WriteBytes(Path("plain.bin"), plain);
        ASSERT_EQ(Openssl("enc " + options + " -in " + Path("plain.bin") + " -out " + Path("theirs.aes")), 0);
        const Bytes theirs = ReadBytes(Path("theirs.aes"));
        // CBC with the same key, IV and text has just one result, so the two files must match byte
        // for byte, not merely decrypt alike.
        EXPECT_EQ(theirs, ours);
        Bytes opened;
        ASSERT_TRUE(Aes128CbcDecryptNoPadding(key, iv, theirs, opened, &error)) << error;
        EXPECT_EQ(opened, plain);
    }
}

TEST_F(OpensslToolTest, Pbkdf2MatchesTheTool) {
    // The password, salt, 1000 rounds and 16-byte length are repeated in the command below; change
    // them in both places.
    const Bytes derived = Pbkdf2HmacSha1("climb-the-rungs", "salt-of-the-save", 1000, 16);
    ASSERT_EQ(Openssl("kdf -keylen 16 -kdfopt digest:SHA1 -kdfopt pass:climb-the-rungs -kdfopt "
                      "salt:salt-of-the-save -kdfopt iter:1000 PBKDF2 >" +
                      Path("kdf.txt")),
              0);
    std::string text;
    for (const char c : ReadBytes(Path("kdf.txt"))) {
        // Keeps the hex digits alone, in lower case, so separators and the line end in the tool's
        // output don't matter. Sixteen bytes leave 32 digits to compare with Hex.
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    EXPECT_EQ(text, Hex(derived));
}

}  // namespace
