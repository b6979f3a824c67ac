/*
 * Formats a colour as uppercase hex text after turning each float channel into a byte.
 */
#include "services/RGBA2HEXA.h"

#include <cmath>
#include <cstdio>

namespace {

unsigned Channel(float value) {
    // The negated test also catches NaN, which fails every ordered comparison.
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 1.0f) {
        return 255;
    }
    return static_cast<unsigned>(std::lround(value * 255.0f));
}

}  // namespace

void RGBA2HEXA::ConvertColor() {
    // Ten characters: the hash, eight digits and the terminating zero.
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", Channel(RGBAColor.r), Channel(RGBAColor.g),
                  Channel(RGBAColor.b), Channel(RGBAColor.a));
    HEXAColor = text;
}
