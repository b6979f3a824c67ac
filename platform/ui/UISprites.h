#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The UI's pictures, drawn by code into RGBA pixels (white shapes, tinted by the images that use
// them; the crown and the coin carry their own colours). Each has a name, a size and slicing
// borders. Kept apart from the atlas so that a script can dump them for a look.
struct UISpriteArt {
    std::string Name;
    int Width = 0;
    int Height = 0;
    // left, bottom, right, top pixels kept when sliced
    int Border = 0;
    std::vector<std::uint8_t> Pixels;
};

std::vector<UISpriteArt> DrawUISprites();
