#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/core/Log.h"

namespace {

constexpr std::uint16_t kFormatPcm = 1;

// Little-endian reads over the file's bytes; every read is bounds-checked by the caller.
std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::uint16_t ReadU16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// One sample of width bytes at p, scaled to [-1, 1). 8-bit WAV samples are unsigned, wider ones signed.
float DecodeSample(const char* p, int width) {
    if (width == 1) {
        return (static_cast<float>(static_cast<unsigned char>(p[0])) - 128.0f) / 128.0f;
    }
    std::uint32_t raw = 0;
    for (int i = width - 1; i >= 0; --i) {
        raw = (raw << 8) | static_cast<unsigned char>(p[i]);
    }
    const int bits = width * 8;
    // Sign-extend from the sample's width.
    std::int64_t value = raw;
    if (raw & (std::uint32_t{1} << (bits - 1))) {
        value -= std::int64_t{1} << bits;
    }
    return static_cast<float>(static_cast<double>(value) /
                              static_cast<double>(std::int64_t{1} << (bits - 1)));
}

struct Format {
    int Channels = 0;
    int Frequency = 0;
    int BytesPerSample = 0;
};

bool ParseFormat(std::string_view chunk, Format& format, std::string& error) {
    if (chunk.size() < 16) {
        error = "the fmt chunk is shorter than 16 bytes";
        return false;
    }
    const std::uint16_t tag = ReadU16(chunk, 0);
    const std::uint16_t channels = ReadU16(chunk, 2);
    const std::uint32_t frequency = ReadU32(chunk, 4);
    const std::uint16_t blockAlign = ReadU16(chunk, 12);
    const std::uint16_t bits = ReadU16(chunk, 14);
    if (tag != kFormatPcm) {
        error = "format tag " + std::to_string(tag) + " is not uncompressed PCM (tag 1)";
        return false;
    }
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = std::to_string(bits) + " bits per sample; only 8, 16, 24 or 32 are read";
        return false;
    }
    if (channels == 0 || frequency == 0 ||
        frequency > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        error = "the channel count or sample rate is out of range";
        return false;
    }
    if (blockAlign != channels * (bits / 8)) {
        error = "the block size " + std::to_string(blockAlign) + " does not match " +
                std::to_string(channels) + " channels of " + std::to_string(bits) + " bits";
        return false;
    }
    format = {channels, static_cast<int>(frequency), bits / 8};
    return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, int samples, int channels, int frequency, bool stream,
                     std::vector<float> data)
    : _name(std::move(name)),
      _samples(samples),
      _channels(channels),
      _frequency(frequency),
      _stream(stream),
      _data(std::move(data)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool stream) {
    if (lengthSamples < 1 || channels < 1 || frequency < 1) {
        Log::Error("AudioClip \"" + name +
                   "\": a clip needs at least one sample, one channel and 1 Hz (got " +
                   std::to_string(lengthSamples) + ", " + std::to_string(channels) + ", " +
                   std::to_string(frequency) + ")");
        return nullptr;
    }
    std::vector<float> data(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels),
                            0.0f);
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), lengthSamples, channels, frequency, stream, std::move(data)));
}

std::shared_ptr<AudioClip> AudioClip::ParseWav(std::string name, std::string_view bytes, std::string& error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = bytes.size() < 12 ? "the RIFF header is truncated" : "not a RIFF/WAVE file";
        return nullptr;
    }
    Format format;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) {
            error = "a chunk header is truncated";
            return nullptr;
        }
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = ReadU32(bytes, at + 4);
        at += 8;
        if (size > bytes.size() - at) {
            error = "the \"" + std::string(id) + "\" chunk is truncated (" + std::to_string(size) +
                    " bytes declared, " + std::to_string(bytes.size() - at) + " present)";
            return nullptr;
        }
        const std::string_view chunk = bytes.substr(at, size);
        if (id == "fmt ") {
            if (!ParseFormat(chunk, format, error)) {
                return nullptr;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "the data chunk comes before the fmt chunk";
                return nullptr;
            }
            const std::size_t frameBytes = static_cast<std::size_t>(format.Channels) * format.BytesPerSample;
            const std::size_t frames = size / frameBytes;
            if (frames == 0 || frames > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
                error = "the data chunk holds no whole sample frame";
                return nullptr;
            }
            std::vector<float> data(frames * format.Channels);
            for (std::size_t i = 0; i < data.size(); ++i) {
                data[i] = DecodeSample(chunk.data() + i * format.BytesPerSample, format.BytesPerSample);
            }
            return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), static_cast<int>(frames),
                                                            format.Channels, format.Frequency, false,
                                                            std::move(data)));
        }
        // Chunks are padded to an even size; unknown ones (LIST, fact, ...) are skipped.
        at += size + (size & 1);
    }
    error = haveFormat ? "there is no data chunk" : "there is no fmt chunk";
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("Cannot load the WAV file \"" + path + "\": it cannot be opened");
        return nullptr;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    auto clip = ParseWav(std::filesystem::path(path).stem().string(), bytes, error);
    if (!clip) {
        Log::Error("Cannot load the WAV file \"" + path + "\": " + error);
    }
    return clip;
}
