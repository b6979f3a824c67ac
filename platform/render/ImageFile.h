#pragma once

#include <string>
#include <string_view>

#include "platform/render/Renderer.h"

// Writes image as a PNG file (stb_image_write). False, with the reason in error, when it cannot.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);
// Longest side of an image the game reads, in pixels.
constexpr unsigned MaxImageSide = 4096;

// Reads a PNG into RGBA8 through the asset reader. False, with one escaped line, when the file
// cannot be read, is over the image size limit, is not a PNG, or its header is out of range (a
// side of 0 or over MaxImageSide, a pixel format PNG lacks): the decoder only sees sane headers.
bool ReadImage(const std::string& path, Image& image, std::string* error = nullptr);
// The same checks and decoding on bytes already in memory.
bool DecodePng(std::string_view bytes, Image& image, std::string* error = nullptr);
