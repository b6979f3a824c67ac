#pragma once

#include <cstdint>
#include <vector>

// The window icon, drawn by code: a warm disc (the tower seen from above at sunset) crossed by a
// dark ladder. size x size pixels, RGBA8, rows from the top.
std::vector<std::uint8_t> MakeWindowIcon(int size);
