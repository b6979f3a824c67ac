/*
 * Checks UTF-8 validation and the escaping that keeps foreign text harmless to the layout of a
 * log. EscapedForLog leaves printable text alone, writes controls and malformed bytes as escapes
 * and cuts long text with "..."; QuotedForLog adds quotation marks around that result and escapes
 * the ones inside. The cases are tables of byte strings, many of them right at a limit of the
 * encoding.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/storage/Text.h"

namespace {

TEST(IsValidUtf8, AcceptsWellFormedAndRefusesEverythingElse) {
    struct Case {
        const char* Name;
        // A std::string, not a pointer, so that the NUL row can carry its full length.
        std::string Text;
        bool Valid;
    };
    // Several rows sit on both sides of a limit: ed 9f bf is U+D7FF and ed a0 80 would be U+D800,
    // the first surrogate; f4 8f bf bf is U+10FFFF and f4 90 80 80 would be one more. The literal
    // "\xc3" "A" is split because the escape would take the A as another hex digit.
    const Case cases[] = {
        {"empty", "", true},
        {"ascii", "{\"Coins\":12}", true},
        {"NUL", std::string("a\0b", 3), true},
        {"two bytes", "Zo\xc3\xab", true},
        {"lowest two-byte", "\xc2\x80", true},
        {"three bytes", "\xe2\x82\xac", true},
        {"byte order mark", "\xef\xbb\xbf{}", true},
        {"last before surrogates", "\xed\x9f\xbf", true},
        {"four bytes", "\xf0\x9f\x98\x80", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"lone continuation", "\x80", false},
        {"overlong two-byte", "\xc0\xaf", false},
        {"overlong via C1", "\xc1\xbf", false},
        {"overlong three-byte", "\xe0\x80\xaf", false},
        {"overlong four-byte", "\xf0\x80\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"F5 lead", "\xf5\x80\x80\x80", false},
        {"FF byte", "a\xff", false},
        {"cut off at end", "ok\xe2\x82", false},
        {"cut off by ASCII",
         "\xc3"
         "A",
         false},
        {"missing last of four",
         "\xf0\x9f\x98"
         "x",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IsValidUtf8(c.Text), c.Valid);
    }
}

}  // namespace

TEST(EscapedForLog, KeepsPrintableTextAndEscapesControlsAndBadBytes) {
    struct Case {
        std::string Input;
        std::string Expected;
    };
    // Doubling the backslash keeps a typed \n apart from an escaped line break. The pair c2 9b is
    // valid UTF-8 but encodes U+009B, a control character that can start a terminal sequence like
    // ESC [, so it is escaped byte by byte.
    const Case cases[] = {
        {"plain key", "plain key"},
        {"line\nbreak", "line\\nbreak"},
        {"tab\there\r", "tab\\there\\r"},
        {"\x1b[2Jcleared", "\\e[2Jcleared"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"csi \xc2\x9b"
         "31m",
         "csi \\xc2\\x9b31m"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"say \"hi\"", "say \"hi\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapedForLog(c.Input), c.Expected) << c.Expected;
        EXPECT_EQ(EscapedForLog(c.Input).find_first_of("\n\r\x1b"), std::string::npos);
    }
}

TEST(EscapedForLog, CutsLongTextAtACharacterBoundary) {
    // The limit does not include the three dots.
    EXPECT_EQ(EscapedForLog(std::string(300, 'a'), 10), "aaaaaaaaaa...");
    // The euro sign is three bytes; the third one would pass the limit of 10, so it is left out whole.
    EXPECT_EQ(EscapedForLog("\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 10),
              "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac...");
    // An escape is never split either.
    EXPECT_EQ(EscapedForLog("abcdefgh\n", 9), "abcdefgh...");
    // Text within the limit gets no dots.
    EXPECT_EQ(EscapedForLog("short", 10), "short");
}

TEST(QuotedForLog, QuotesAndEscapesTheQuote) {
    // EscapedForLog alone leaves a quotation mark as it is; here it would end the quoted text
    // early.
    EXPECT_EQ(QuotedForLog("a\"b\nc"), "\"a\\\"b\\nc\"");
    // The limit of 5 covers neither the dots nor the surrounding quotation marks.
    EXPECT_EQ(QuotedForLog(std::string(100, 'k'), 5), "\"kkkkk...\"");
}
