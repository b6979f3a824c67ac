#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// True when text is well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates (U+D800 to
// U+DFFF), nothing above U+10FFFF, no cut-off sequence. NUL bytes and a byte order mark are valid.
bool IsValidUtf8(std::string_view text);

// Text from a file or the user made safe for one log line: control characters (C0, DEL and the
// C1 range U+0080 to U+009F, which terminals read as escape sequences) become \n, \t, \r, \e or
// \xNN, a backslash becomes \\, bytes that are not UTF-8 become \xNN, and anything past limit
// bytes of output is cut at a character boundary and marked with "...".
std::string EscapedForLog(std::string_view text, std::size_t limit = 200);

// EscapedForLog in double quotes, with the quote itself escaped: for keys and values.
std::string QuotedForLog(std::string_view text, std::size_t limit = 60);
