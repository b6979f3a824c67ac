#include <gtest/gtest.h>

#include <string>

#include "platform/storage/Text.h"

namespace {

TEST(IsValidUtf8, AcceptsWellFormedAndRefusesEverythingElse) {
    struct Case {
        const char* Name;
        std::string Text;
        bool Valid;
    };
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
