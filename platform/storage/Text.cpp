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
        if (text.size() - i <= static_cast<size_t>(continuation)) {
            return false;
        }
        for (int k = 1; k <= continuation; ++k) {
            const auto byte = static_cast<uint8_t>(text[i + k]);
            if (byte < low || byte > high) {
                return false;
            }
            low = 0x80;
            high = 0xBF;
        }
        i += static_cast<size_t>(continuation) + 1;
    }
    return true;
}
