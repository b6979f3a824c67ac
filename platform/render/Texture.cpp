/*
 * Makes textures from raw RGBA bytes or from an image file. Load decodes the file and hands a copy
 * of its pixels to Create, which checks the size before constructing anything.
 */
#include "platform/render/Texture.h"

#include <stb/stb_image.h>

#include <filesystem>

#include "platform/core/Log.h"

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height,
                                         std::vector<std::uint8_t> pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("Texture " + name + ": " + std::to_string(pixels.size()) + " bytes do not make " +
                   std::to_string(width) + " x " + std::to_string(height) + " RGBA pixels");
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<Texture>(new Texture(std::move(name), width, height, std::move(pixels)));
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds; channels only reports the
    // file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        Log::Error("Texture " + path + " cannot be read: " + stbi_failure_reason());
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(width) * height * 4);
    // The vector has its own copy by now, so the decoder's buffer can go.
    stbi_image_free(data);
    return Create(std::filesystem::path(path).stem().string(), width, height, std::move(pixels));
}
