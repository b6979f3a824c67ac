/*
 * Checks that a font is rebuilt into a smaller one holding the requested glyphs, that unusable
 * bytes give an empty result with a reason, and that the UI atlas copes with a bad font path. The
 * first two tests hand RebuildFont bytes held in memory, whole or altered. The last goes through
 * files on disk and the atlas, whose settings are shared by the whole process, so it resets the
 * atlas before each attempt and restores the settings at the end.
 */
#include "platform/ui/SafeFont.h"

#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/UIAtlas.h"

namespace {

namespace fs = std::filesystem;

const std::string SystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A file that cannot be opened reads as an empty string, which the size assertions in the first
// two tests turn into a plain failure.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TempPath(const std::string& name) {
    return (fs::path(::testing::TempDir()) / name).string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(SafeFontTest, ARealFontIsRebuiltWithTheGlyphsAskedFor) {
    const std::string file = ReadFile(SystemFont);
    ASSERT_GT(file.size(), 100000u) << "fonts-dejavu-core is needed";
    const SafeFont safe = RebuildFont(file, UIAtlas::CodePoints());
    ASSERT_FALSE(safe.Bytes.empty()) << safe.Error;
    EXPECT_EQ(safe.DroppedGlyphs, 0);
    EXPECT_LT(safe.Bytes.size(), file.size());

    // stb_truetype keeps this pointer and does not copy the font, so safe must outlive info.
    const auto* data = reinterpret_cast<const unsigned char*>(safe.Bytes.data());
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, data, 0));
    // Plain, accented (composite in this font) and Cyrillic letters keep their outlines.
    for (const int code : {int{'A'}, int{'g'}, 0xE9, 0x416}) {
        SCOPED_TRACE(code);
        const int glyph = stbtt_FindGlyphIndex(&info, code);
        // Index 0 is the font's missing-glyph slot; any other index means the character is mapped.
        ASSERT_NE(glyph, 0);
        stbtt_vertex* vertices = nullptr;
        EXPECT_GT(stbtt_GetGlyphShape(&info, glyph, &vertices), 0);
        stbtt_FreeShape(&info, vertices);
    }
    // Anything not asked for is left out.
    EXPECT_EQ(stbtt_FindGlyphIndex(&info, 0x3A9), 0);
}

TEST(SafeFontTest, DamagedFilesAreRefusedWithTheReason) {
    const std::string file = ReadFile(SystemFont);
    ASSERT_GT(file.size(), 65536u);
    std::string cff = file;
    // The first four bytes are the format tag, so this changes the declared kind of file and
    // leaves the rest intact.
    cff.replace(0, 4, "OTTO");
    std::string collection = file;
    collection.replace(0, 4, "ttcf");
    std::string manyTables = file;
    // Bytes 4 and 5 hold the number of tables, high byte first. At 16 bytes an entry, 65535 tables
    // would need a directory of about 1 MB.
    manyTables[4] = manyTables[5] = '\xff';
    struct Case {
        const char* What;
        std::string Bytes;
        const char* Reason;
    };
    const Case cases[] = {
        {"empty", "", "too short for a font"},
        {"one byte", file.substr(0, 1), "too short for a font"},
        {"cut to 4 KB", file.substr(0, 4096), "runs past the end of the file"},
        {"cut to 64 KB", file.substr(0, 65536), "runs past the end of the file"},
        {"CFF outlines", cff, "CFF outlines"},
        {"a collection", collection, "collection"},
        {"a directory past the end", manyTables, "table directory"},
        {"not a font", std::string(2000, 'x'), "not a TrueType font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const SafeFont safe = RebuildFont(c.Bytes, UIAtlas::CodePoints());
        EXPECT_TRUE(safe.Bytes.empty());
        EXPECT_NE(safe.Error.find(c.Reason), std::string::npos) << safe.Error;
    }
}

TEST(SafeFontTest, TheAtlasFallsBackToTheSystemFontOrDrawsNoTextWithOneLine) {
    const std::string file = ReadFile(SystemFont);
    const std::string folder = TempPath("rungway-font-folder.ttf");
    fs::create_directories(folder);
    struct Case {
        const char* What;
        std::string Path;
    };
    const Case cases[] = {
        {"one byte", TempPath("rungway-font-1.ttf")},
        {"cut to 4 KB", TempPath("rungway-font-4k.ttf")},
        {"cut to 64 KB", TempPath("rungway-font-64k.ttf")},
        {"a folder", folder},
    };
    // The indices follow the order of cases; the fourth entry is the folder made above.
    WriteFile(cases[0].Path, file.substr(0, 1));
    WriteFile(cases[1].Path, file.substr(0, 4096));
    WriteFile(cases[2].Path, file.substr(0, 65536));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh capture for each case makes the count below one warning per bad font, not a
        // running total.
        LogCapture log;
        UIAtlas::Reset();
        UIAtlas::SetFontPath(c.Path);
        EXPECT_TRUE(UIAtlas::Get().HasFont());
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].Level, LogLevel::Warning);
        EXPECT_NE(log.Entries()[0].Text.find("cannot be used"), std::string::npos) << log.Entries()[0].Text;
    }
    {
        LogCapture log;
        UIAtlas::Reset();
        UIAtlas::SetFontEnabled(false);
        EXPECT_FALSE(UIAtlas::Get().HasFont());
        EXPECT_NE(UIAtlas::Get().FindSprite("UI/White"), nullptr);
        EXPECT_TRUE(log.Entries().empty());
    }
    // These settings outlast the test, so later tests in the process would otherwise draw no text.
    UIAtlas::SetFontEnabled(true);
    UIAtlas::SetFontPath("");
    UIAtlas::Reset();
    for (const Case& c : cases) {
        fs::remove(c.Path);
    }
}

}  // namespace
