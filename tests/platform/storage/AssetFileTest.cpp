/*
 * Tests AssetFile::Read, which returns a file's whole content if it fits a byte limit, or else a
 * status and an error line. The fixture gives each test a temporary folder of its own and removes
 * it afterwards. Callers have to go by Status, since Text is empty both for an empty file and for
 * a refused one.
 */
#include "platform/storage/AssetFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class AssetFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::path(::testing::TempDir()) / "rungway-asset-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the
        // real path.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = _root + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string _root;
};

TEST_F(AssetFileTest, ReadsEveryByteOfAFileUpToTheLimit) {
    // The s suffix keeps the bytes after \0; a plain literal would end at RIFF. The limit passed
    // equals the size, 13 bytes, so the limit is inclusive.
    const std::string bytes = "RIFF\0\x01\xff\r\n end"s;
    const ReadResult read = AssetFile::Read(Write("a.wav", bytes), bytes.size());
    ASSERT_EQ(read.Status, ReadResult::Status::Ok) << read.Error;
    EXPECT_EQ(read.Text, bytes);
    EXPECT_TRUE(read.Error.empty());

    const ReadResult empty = AssetFile::Read(Write("empty.json", ""), 10);
    EXPECT_EQ(empty.Status, ReadResult::Status::Ok);
    EXPECT_TRUE(empty.Text.empty());
}

TEST_F(AssetFileTest, RefusesWhatIsNotAReadableFileWithOneEscapedLine) {
    fs::create_directory(_root + "/punch.wav");
    ::mkfifo((_root + "/pipe").c_str(), 0600);
    const std::string big = Write("big.json", std::string(2000, 'x'));
    struct Case {
        std::string Path;
        std::size_t Limit;
        // ReadResult has both a member and an enum called Status, and the plain name finds the
        // member, so decltype is needed to name the type.
        decltype(ReadResult::Status) Status;
        std::string Mentions;
    };
    // The big file is one byte over its limit, and the message gives that limit in megabytes, so
    // 1999 bytes reads as 1 MB. The pipe has no writer, so an ordinary blocking open would hang on
    // it.
    const Case cases[] = {
        {_root + "/none.json", 100, ReadResult::Status::Missing, "cannot be read"},
        {_root + "/punch.wav", 100, ReadResult::Status::Failed, "it is a folder"},
        {_root + "/pipe", 100, ReadResult::Status::Failed, "not a regular file"},
        {big, 1999, ReadResult::Status::Failed, "larger than the 1 MB"},
        {_root + "/\x1b[31mred\n.json", 100, ReadResult::Status::Missing, "\\e[31mred\\n.json"},
    };
    for (const Case& c : cases) {
        const ReadResult read = AssetFile::Read(c.Path, c.Limit);
        EXPECT_EQ(read.Status, c.Status) << c.Path;
        EXPECT_TRUE(read.Text.empty());
        EXPECT_NE(read.Error.find(c.Mentions), std::string::npos) << read.Error;
        EXPECT_EQ(read.Error.find('\n'), std::string::npos) << read.Error;
        EXPECT_EQ(read.Error.find('\x1b'), std::string::npos) << read.Error;
    }
}

TEST_F(AssetFileTest, AHugeSizeIsRefusedBeforeAnythingIsAllocated) {
    // A sparse file: 8 GB on paper, nothing on disk. Reading it would need the whole size.
    const std::string path = Write("sparse.wav", "");
    // Extending by truncate sets the length without writing data.
    ASSERT_EQ(::truncate(path.c_str(), 8LL << 30), 0);
    const ReadResult read = AssetFile::Read(path, AssetFile::SoundLimit);
    EXPECT_EQ(read.Status, ReadResult::Status::Failed);
    EXPECT_NE(read.Error.find("larger than the 32 MB"), std::string::npos) << read.Error;
}

}  // namespace
