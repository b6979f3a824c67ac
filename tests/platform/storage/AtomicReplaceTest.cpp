/*
 * Runs the file replace, the folder sync and the UTF-16 path conversion against real files in a
 * scratch folder. The first two return 0 or an errno value, and the tests compare that value
 * directly. Source files are made with FileIO's atomic write and results are read back through
 * FileIO, so the checks look at what is on disk and not only at return values.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/storage/AtomicReplace.h"
#include "platform/storage/FileIO.h"

namespace {

namespace fs = std::filesystem;

class AtomicReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's in place, so the pattern must be a
        // mutable string, and it holds the real path afterwards.
        std::string pattern = fs::path(::testing::TempDir()) / "rungway-replace-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }
    std::string In(const std::string& name) const { return _root + "/" + name; }
    // Drops the status, so a file that is missing reads as empty text. The tests therefore compare
    // with text that is not empty.
    static std::string Read(const std::string& path) { return FileIO::ReadAllText(path).Text; }

    std::string _root;
};

// Replacing is what the second save of every session does: the file is there already.
TEST_F(AtomicReplaceTest, ReplacesAnExistingFileAndMovesOntoAFreeName) {
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat"), "old"));
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat.tmp"), "new"));
    EXPECT_EQ(AtomicReplace::Replace(In("pp.dat.tmp"), In("pp.dat")), 0);
    EXPECT_EQ(Read(In("pp.dat")), "new");
    EXPECT_FALSE(fs::exists(In("pp.dat.tmp")));

    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("a"), "a"));
    EXPECT_EQ(AtomicReplace::Replace(In("a"), In("b")), 0);
    EXPECT_EQ(Read(In("b")), "a");
    EXPECT_EQ(AtomicReplace::SyncFolder(_root), 0);
}

TEST_F(AtomicReplaceTest, AFailedReplaceNamesTheCauseAndLeavesTheTargetAlone) {
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat"), "kept"));
    // The source is what is missing here, so the target must not be opened, emptied or removed
    // before the move is known to work.
    EXPECT_EQ(AtomicReplace::Replace(In("missing"), In("pp.dat")), ENOENT);
    EXPECT_EQ(Read(In("pp.dat")), "kept");
    EXPECT_EQ(AtomicReplace::SyncFolder(In("no-such-folder")), ENOENT);
    // Two saves in a row through the whole write: the replace works every time, not only the first.
    for (const char* text : {"one", "two", "three"}) {
        ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat"), text));
        EXPECT_EQ(Read(In("pp.dat")), text);
    }
}

// The Windows form takes its paths as UTF-16.
TEST_F(AtomicReplaceTest, PathsBecomeUtf16ForTheWideWindowsCalls) {
    struct Case {
        std::string Utf8;
        std::u16string Expected;
    };
    // Each byte that can't be decoded gives one U+FFFD: the cut two-byte sequence gives two, the
    // encoded surrogate three. A character above U+FFFF becomes a pair, so U+1F3AE is D83C DFAE.
    const Case cases[] = {
        {"C:/Users/ann/pp.dat", u"C:/Users/ann/pp.dat"},
        {"C:/Users/J\xC3\xBCrgen/\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0",
         u"C:/Users/J\u00FCrgen/\u0418\u0433\u0440\u0430"},
        {"\xE2\x82\xAC \xF0\x9F\x8E\xAE", u"\u20AC \U0001F3AE"},
        {"bad \xFF byte", u"bad \uFFFD byte"},
        {"cut \xE2\x82", u"cut \uFFFD\uFFFD"},
        {"overlong \xC0\xAF", u"overlong \uFFFD\uFFFD"},
        {"surrogate \xED\xA0\x80", u"surrogate \uFFFD\uFFFD\uFFFD"},
        {"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AtomicReplace::Utf16Path(c.Utf8), c.Expected) << c.Utf8;
    }
}

}  // namespace
