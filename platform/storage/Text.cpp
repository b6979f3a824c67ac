/*
 * Checks byte strings for well-formed UTF-8 and turns arbitrary bytes into printable text for
 * logs. The escaping walks its input one sequence at a time and puts each short slice to the
 * validator, so a bad byte costs one escape and the walk resumes at the next byte. Both log
 * functions share that walk, one of them also escaping double quotes and adding a pair around the
 * result.
 */
#include "platform/storage/Text.h"

#include <cstdint>

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The allowed range of the second byte is what rules out overlong forms, surrogates and
        // code points past U+10FFFF (RFC 3629, section 4).
        int continuation = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        // C0 and C1 could only start overlong forms, so two-byte leads begin at C2. Those two,
        // stray continuation bytes and F5 to FF reach the last branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead == 0xE0) {
            continuation = 2;
            low = 0xA0;
        } else if (lead == 0xED) {
            continuation = 2;
            high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            continuation = 2;
        } else if (lead == 0xF0) {
            continuation = 3;
            low = 0x90;
        } else if (lead == 0xF4) {
            continuation = 3;
            high = 0x8F;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            continuation = 3;
        } else {
            return false;
        }
        // The lead needs room for itself too: with 3 bytes left and continuation 3, the test 3 <=
        // 3 refuses the cut-off sequence and keeps text[i + k] in range.
        if (text.size() - i <= static_cast<size_t>(continuation)) {
            return false;
        }
        for (int k = 1; k <= continuation; ++k) {
            const auto byte = static_cast<uint8_t>(text[i + k]);
            if (byte < low || byte > high) {
                return false;
            }
            // Only the second byte has a narrowed range. E0 80 80 has already failed there,
            // because 80 is below A0.
            low = 0x80;
            high = 0xBF;
        }
        i += static_cast<size_t>(continuation) + 1;
    }
    return true;
}

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when there is none.
size_t SequenceLength(std::string_view text, size_t i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // A first guess from the lead alone: a stray 0x80 counts as 2 and 0xFF as 4. The size test or
    // IsValidUtf8 then turns such guesses into 0.
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > text.size() || !IsValidUtf8(text.substr(i, length))) {
        return 0;
    }
    return length;
}

std::string Hex(uint8_t byte) {
    constexpr char digits[] = "0123456789abcdef";
    return std::string("\\x") + digits[byte >> 4] + digits[byte & 0xF];
}

std::string Escaped(std::string_view text, size_t limit, bool quoted) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<uint8_t>(text[i]);
        std::string piece;
        size_t length = SequenceLength(text, i);
        if (length == 0) {
            piece = Hex(byte);
            length = 1;
        } else if (length == 1) {
            switch (byte) {
                case '\n':
                    piece = "\\n";
                    break;
                case '\t':
                    piece = "\\t";
                    break;
                case '\r':
                    piece = "\\r";
                    break;
                case 0x1B:
                    piece = "\\e";
                    break;
                case '\\':
                    piece = "\\\\";
                    break;
                case '"':
                    piece = quoted ? "\\\"" : "\"";
                    break;
                default:
                    piece = byte < 0x20 || byte == 0x7F ? Hex(byte) : std::string(1, static_cast<char>(byte));
            }
        } else if (length == 2 && byte == 0xC2 && static_cast<uint8_t>(text[i + 1]) < 0xA0) {
            // U+0080 to U+009F: CSI and the other C1 controls.
            piece = Hex(byte) + Hex(static_cast<uint8_t>(text[i + 1]));
        } else {
            piece = std::string(text.substr(i, length));
        }
        // Tested before appending, so an escape or character is not split. The dots come on top of
        // limit: with limit 5, two letters and two line feeds give the letters, one \n and the
        // dots, 7 bytes in all.
        if (out.size() + piece.size() > limit) {
            out += "...";
            break;
        }
        out += piece;
        i += length;
    }
    return out;
}

}  // namespace

std::string EscapedForLog(std::string_view text, size_t limit) {
    return Escaped(text, limit, false);
}

std::string QuotedForLog(std::string_view text, size_t limit) {
    return "\"" + Escaped(text, limit, true) + "\"";
}
