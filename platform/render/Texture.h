#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// RGBA8 pixels, rows from the top, looked up by name in the resource catalogue by materials and
// sprites. Immutable once made; the renderer uploads it on first use.
class Texture {
public:
    // pixels must hold width * height * 4 bytes; otherwise nullptr with a log line.
    static std::shared_ptr<Texture> Create(std::string name, int width, int height,
                                           std::vector<std::uint8_t> pixels);
    // A PNG, JPEG or BMP file (stb_image), named after the file's stem; nullptr with the reason
    // logged when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path);

    const std::string& Name() const { return _name; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

private:
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
        : _name(std::move(name)), _width(width), _height(height), _pixels(std::move(pixels)) {}

    std::string _name;
    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
};
