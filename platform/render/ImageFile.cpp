/*
 * Moves RGBA8 images between memory and disk through stb, turning its failures into a false result
 * and an optional message.
 */
#include "platform/render/ImageFile.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

bool WritePng(const std::string& path, const Image& image, std::string* error) {
    // stb gets a bare pointer and trusts the dimensions, so a short pixel buffer would be read
    // past its end.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() !=
            static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 4) {
        if (error) {
            *error = "the image is empty or its size does not match its pixels";
        }
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.Width, image.Height, 4, image.Pixels.data(), image.Width * 4)) {
        if (error) {
            *error = "cannot write " + path;
        }
        return false;
    }
    return true;
}

bool ReadImage(const std::string& path, Image& image, std::string* error) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 forces RGBA output; channels receives the file's own count and is not used.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        if (error) {
            *error = path + ": " + stbi_failure_reason();
        }
        return false;
    }
    // Reached only after a successful load, so a failure leaves image untouched.
    image.Width = width;
    image.Height = height;
    image.Pixels.assign(data, data + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}
