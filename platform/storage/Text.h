#pragma once

#include <string_view>

// True when text is well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates (U+D800 to
// U+DFFF), nothing above U+10FFFF, no cut-off sequence. NUL bytes and a byte order mark are valid.
bool IsValidUtf8(std::string_view text);
