/*
 * Writes RGBA8 images to PNG files and turns PNG bytes back into RGBA8, with stb doing the
 * encoding and decoding. Reading from a path loads the bytes and passes them to DecodePng, which
 * checks the header, then rebuilds the chunk list, and only then calls the decoder on the rebuilt
 * copy. Failure is reported as false plus a message if the caller gave a string, and the output
 * image is left untouched until decoding has succeeded.
 */
#include "platform/render/ImageFile.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstring>

#include "platform/storage/AssetFile.h"
#include "platform/storage/Text.h"

bool WritePng(const std::string& path, const Image& image, std::string* error) {
    // Both sides are widened before multiplying, so the product is not computed in int. A 2 by 3
    // image must hold exactly 24 bytes.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() !=
            static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height) * 4) {
        if (error) {
            *error = "the image is empty or its size does not match its pixels";
        }
        return false;
    }
    // The last argument is the row stride in bytes: rows are packed with no padding.
    if (!stbi_write_png(path.c_str(), image.Width, image.Height, 4, image.Pixels.data(), image.Width * 4)) {
        if (error) {
            *error = "cannot write " + path;
        }
        return false;
    }
    return true;
}

namespace {

constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Bytes 00 00 01 00 give 256. Widening comes before the shift because an unsigned char promotes to
// signed int, which a high byte shifted by 24 would overflow.
std::uint32_t BigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The decoder trusts the header; only PNGs whose header is sane reach it.
std::string PngHeaderFault(std::string_view bytes) {
    // Signature, IHDR length and type, 13 bytes of IHDR, its CRC.
    if (bytes.size() < 8 + 8 + 13 + 4) {
        // Past this point 33 bytes exist, so the fixed offsets below, up to 28, need no further
        // checks.
        return "it is too short for a PNG";
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(p, PngSignature, sizeof PngSignature) != 0) {
        return "it is not a PNG (only PNG images are read)";
    }
    if (BigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) {
        return "its first chunk is not a 13-byte IHDR";
    }
    // The IHDR data begins at 16, after the signature (8), chunk length (4) and type (4).
    const std::uint32_t width = BigEndian32(p + 16);
    const std::uint32_t height = BigEndian32(p + 20);
    if (width == 0 || height == 0 || width > MaxImageSide || height > MaxImageSide) {
        return "it is " + std::to_string(width) + " by " + std::to_string(height) +
               " pixels; each side must be 1 to " + std::to_string(MaxImageSide);
    }
    const unsigned depth = p[24];
    const unsigned colour = p[25];
    const bool depthFits =
        (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
        (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
        ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
    // Compression and filter have one legal method, 0; interlacing may be 0 or 1.
    if (!depthFits || p[26] != 0 || p[27] != 0 || p[28] > 1) {
        return "its header names a pixel format PNG does not have";
    }
    return {};
}

// The chunks after the signature, each checked to lie inside the file. Empty image data chunks
// are left out: the decoder copies from a null buffer for them.
bool WithoutEmptyDataChunks(std::string_view bytes, std::string& out) {
    // Needs at least 8 bytes, which PngHeaderFault has already ensured.
    out.assign(bytes.substr(0, 8));
    std::size_t at = 8;
    while (at < bytes.size()) {
        // A chunk takes 12 bytes besides its data: length, type and CRC. The loop does not stop at
        // IEND, so trailing bytes must form whole chunks too.
        if (bytes.size() - at < 12) {
            return false;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::size_t length = BigEndian32(p);
        // Subtracting from what is left, which is at least 12 here, avoids adding to a huge length
        // that could wrap. With 20 bytes left, a length of 8 passes and 9 fails.
        if (length > bytes.size() - at - 12) {
            return false;
        }
        if (!(length == 0 && std::memcmp(p + 4, "IDAT", 4) == 0)) {
            out.append(bytes.substr(at, length + 12));
        }
        at += length + 12;
    }
    return true;
}

}  // namespace

bool ReadImage(const std::string& path, Image& image, std::string* error) {
    auto fail = [&](const std::string& cause) {
        if (error) {
            *error = cause;
        }
        return false;
    };
    const ReadResult read = AssetFile::Read(path, AssetFile::ImageLimit);
    if (read.Status != ReadResult::Status::Ok) {
        return fail(read.Error);
    }
    // Collected locally so the path can be put in front of the cause.
    std::string cause;
    if (!DecodePng(read.Text, image, &cause)) {
        return fail(EscapedForLog(path) + ": " + cause);
    }
    return true;
}

bool DecodePng(std::string_view bytes, Image& image, std::string* error) {
    const std::string fault = PngHeaderFault(bytes);
    if (!fault.empty()) {
        if (error) {
            *error = fault;
        }
        return false;
    }
    std::string chunks;
    if (!WithoutEmptyDataChunks(bytes, chunks)) {
        if (error) {
            *error = "a chunk runs past the end of the file";
        }
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Asking for 4 channels gives RGBA whatever the file holds; channels receives the file's own
    // count and is not used.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(chunks.data()),
                                          static_cast<int>(chunks.size()), &width, &height, &channels, 4);
    if (!data) {
        if (error) {
            const char* reason = stbi_failure_reason();
            *error = reason ? "it cannot be decoded: " + EscapedForLog(reason) : "it cannot be decoded";
        }
        return false;
    }
    image.Width = width;
    image.Height = height;
    // The pixels are copied because stb owns its buffer, which must go back through
    // stbi_image_free. At the largest accepted size this is 4096 * 4096 * 4 = 67,108,864 bytes.
    image.Pixels.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}
