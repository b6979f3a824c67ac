#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"

// A designer tool: turns RGBAColor into "#RRGGBBAA" text in HEXAColor.
class RGBA2HEXA : public Component {
public:
    Color RGBAColor;
    std::string HEXAColor;

    // Each channel is clamped to 0..1 (HDR values and NaN included; NaN reads as 0) and scaled to
    // 0..255 with rounding.
    void ConvertColor();
};
