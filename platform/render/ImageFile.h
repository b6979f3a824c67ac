#pragma once

#include <string>

#include "platform/render/Renderer.h"

// Writes image as a PNG file (stb_image_write). False, with the reason in error, when it cannot.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);
// Reads a PNG (or any format stb_image knows) into RGBA8. False, with the reason, when it cannot.
bool ReadImage(const std::string& path, Image& image, std::string* error = nullptr);
