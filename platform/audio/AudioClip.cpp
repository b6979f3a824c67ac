/*
 * Turns WAV data into clips of interleaved floats, and such clips into 16-bit samples for an
 * output device. LoadWav reads a file and passes its bytes to ParseWav, which trims the declared
 * chunk sizes, lets SDL decode, applies the limits and converts the samples to float. ParseWav
 * gives its reason in a string and logs nothing; LoadWav does the logging. Create and ParseWav
 * check the counts before they call the private constructor, so a clip has at least one frame, one
 * channel and a rate above zero, which ConvertForDevice needs for its divisions.
 */
#include "platform/audio/AudioClip.h"

#include <SDL_audio.h>
#include <SDL_error.h>
#include <SDL_rwops.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/core/Log.h"
#include "platform/storage/AssetFile.h"
#include "platform/storage/Text.h"

namespace {

// Frees a buffer SDL_LoadWAV_RW returned.
struct WavBufferFree {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

// The caller must make sure that four bytes exist from at onwards. Each goes through unsigned char
// first, because a plain char may be signed and a byte such as 0xF0 would then set all the higher
// bits. The bytes 24 08 00 00 (hex) give 0x0824 = 2084.
std::uint32_t ReadLE32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

void WriteLE32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// SDL reserves what a chunk header declares before it reads the chunk, so a 60-byte file can ask
// for 4 GB. Every declared size is cut to the bytes the file holds: a file cut short still plays
// what it has, and nothing is reserved that is not there.
std::string WithChunkSizesCut(std::string_view file) {
    std::string bytes(file);
    std::size_t at = 0;
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0) {
        // The RIFF size counts what follows its own 8 bytes, so a 100-byte file can hold at most
        // 92.
        if (ReadLE32(bytes, 4) > bytes.size() - 8) {
            WriteLE32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
        }
        at = 12;
    } else if (bytes.size() >= 4 && bytes.compare(0, 4, "WAVE") == 0) {
        // SDL also reads a file whose RIFF header is missing.
        at = 4;
    } else {
        // Neither header was found, so the bytes go on unchanged and SDL's reader decides about
        // them.
        return bytes;
    }
    // A chunk header takes 8 bytes, and this test keeps both the reads and the subtraction for
    // room in range.
    while (at + 8 <= bytes.size()) {
        const std::size_t room = bytes.size() - at - 8;
        std::size_t length = ReadLE32(bytes, at + 4);
        if (length > room) {
            length = room;
            WriteLE32(bytes, at + 4, static_cast<std::uint32_t>(length));
        }
        // Chunks are padded to an even length, and the pad byte is not part of the declared size:
        // a chunk at 12 with length 5 puts the next one at 12 + 8 + 5 + 1 = 26. As length was cut
        // to room, at can pass the end by one byte at most, which ends the loop.
        at += 8 + length + (length & 1);
    }
    return bytes;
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
    // Must come before the casts below: a negative count turned into size_t would ask for a huge
    // buffer.
    if (lengthSamples < 1 || channels < 1 || frequency < 1) {
        Log::Error("AudioClip \"" + name +
                   "\": a clip needs at least one sample, one channel and 1 Hz (got " +
                   std::to_string(lengthSamples) + ", " + std::to_string(channels) + ", " +
                   std::to_string(frequency) + ")");
        return nullptr;
    }
    std::vector<float> data(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels),
                            0.0f);
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), lengthSamples, channels, frequency, stream, std::move(data)));
}

std::shared_ptr<AudioClip> AudioClip::ParseWav(std::string name, std::string_view bytes, std::string& error) {
    // SDL takes the size as an int, hence the upper bound.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = bytes.empty() ? "the file is empty" : "the file is too large";
        return nullptr;
    }
    // SDL's reader knows the formats editors export (float, extensible, MS and IMA ADPCM) and
    // checks every chunk; it needs no SDL_Init.
    const std::string checked = WithChunkSizesCut(bytes);
    // SDL reads straight from this memory without copying it, so checked must outlive the load.
    SDL_RWops* source = SDL_RWFromConstMem(checked.data(), static_cast<int>(checked.size()));
    if (source == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wav{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    // The 1 tells SDL to close source itself, on failure too, so no path here closes it.
    if (SDL_LoadWAV_RW(source, 1, &wav, &raw, &length) == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    // Frees SDL's buffer on every return below, and also if an allocation throws.
    const std::unique_ptr<Uint8, WavBufferFree> owned(raw);
    // A frame is one sample for each channel: 4 bytes for 16-bit stereo. 4410 bytes then give 1102
    // frames, and the 2 bytes left over are dropped.
    const std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    const std::size_t frames = frameBytes == 0 ? 0 : length / frameBytes;
    if (frames == 0 || frames > static_cast<std::size_t>(std::numeric_limits<int>::max() / 8)) {
        error = frames == 0 ? "the data chunk holds no whole sample frame" : "the sound is too long";
        return nullptr;
    }
    // The device resamples every clip to its own rate: a rate far below it multiplies the memory.
    if (wav.freq < MinFrequency || wav.freq > MaxFrequency) {
        error = "the sample rate is " + std::to_string(wav.freq) + " Hz; it must be " +
                std::to_string(MinFrequency) + " to " + std::to_string(MaxFrequency) + " Hz";
        return nullptr;
    }
    if (wav.channels > MaxChannels) {
        error = "it has " + std::to_string(wav.channels) + " channels; at most " +
                std::to_string(MaxChannels) + " are played";
        return nullptr;
    }
    // The rate check above has ruled out a zero divisor. The division drops parts of a second:
    // 1,470,000 frames at 48000 Hz count as 30 s.
    if (frames / static_cast<std::size_t>(wav.freq) >= static_cast<std::size_t>(MaxSeconds)) {
        error = "it lasts " + std::to_string(frames / static_cast<std::size_t>(wav.freq)) +
                " s; a sound lasts at most " + std::to_string(MaxSeconds) + " s";
        return nullptr;
    }

    // The mixer's format: interleaved 32-bit floats at the file's rate and channel count.
    SDL_AudioCVT convert;
    // Rate and channel count are the same on both sides, so only the sample format changes and the
    // number of frames stays. The result is 1 when a conversion is needed, 0 when the samples are
    // already native floats and negative on failure.
    const int needed =
        SDL_BuildAudioCVT(&convert, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, wav.channels, wav.freq);
    if (needed < 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const std::size_t inputBytes = frames * frameBytes;
    // SDL converts in place, so the buffer must have room for the largest stage: 1000 bytes of
    // 16-bit samples become 2000 bytes of floats.
    std::vector<Uint8> work(inputBytes * static_cast<std::size_t>(convert.len_mult));
    std::memcpy(work.data(), raw, inputBytes);
    convert.buf = work.data();
    convert.len = static_cast<int>(inputBytes);
    std::size_t outputBytes = inputBytes;
    if (needed == 1) {
        if (SDL_ConvertAudio(&convert) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        outputBytes = static_cast<std::size_t>(convert.len_cvt);
    }
    std::vector<float> data(frames * wav.channels);
    // Guards the copy below, which takes a full set of floats out of work.
    if (outputBytes < data.size() * sizeof(float)) {
        error = "the samples could not be converted";
        return nullptr;
    }
    std::memcpy(data.data(), work.data(), data.size() * sizeof(float));
    // Float files can hold NaN and infinities, which no later stage could turn into a level.
    for (float& sample : data) {
        // Finite values beyond 1 or -1 are kept here; ConvertForDevice clamps them.
        if (!std::isfinite(sample)) {
            sample = 0.0f;
        }
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), static_cast<int>(frames), wav.channels,
                                                    wav.freq, false, std::move(data)));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    const ReadResult read = AssetFile::Read(path, AssetFile::SoundLimit);
    if (read.Status != ReadResult::Status::Ok) {
        Log::Error("Cannot load the WAV file " + read.Error);
        return nullptr;
    }
    std::string error;
    std::shared_ptr<AudioClip> clip;
    // An exception, such as a failed allocation, leaves clip null and so ends in the same log line
    // as a parse error.
    try {
        clip = ParseWav(std::filesystem::path(path).stem().string(), read.Text, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!clip) {
        Log::Error("Cannot load the WAV file " + EscapedForLog(path) + ": " + EscapedForLog(error));
    }
    return clip;
}

std::vector<std::int16_t> ConvertForDevice(const AudioClip& clip, int frequency, int channels) {
    std::vector<std::int16_t> out;
    if (frequency < 1 || channels < 1 || clip.Samples() < 1) {
        return out;
    }
    const auto data = clip.Data();
    const int inChannels = clip.Channels();
    // Source frames to advance per output frame. From 22050 to 44100 Hz it is 0.5, so 100 frames
    // become 200.
    const double step = static_cast<double>(clip.Frequency()) / frequency;
    const auto frames = static_cast<std::size_t>(std::ceil(clip.Samples() / step));
    out.resize(std::max<std::size_t>(frames, 1) * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        const double at = static_cast<double>(f) * step;
        // With a step of 0.5, frame 3 lies at 1.5 and mixes frames 1 and 2 half and half. At the
        // end both indices stop at the last frame: with 100 frames, position 99.5 gives 99 for
        // both, so the last sample is held.
        const int i0 = std::min(static_cast<int>(at), clip.Samples() - 1);
        const int i1 = std::min(i0 + 1, clip.Samples() - 1);
        const float t = static_cast<float>(at - i0);
        for (int c = 0; c < channels; ++c) {
            // A mono clip feeds its one channel to both sides of a stereo device. Channels the
            // device does not have are left out, not mixed in.
            const int source = std::min(c, inChannels - 1);
            const float a = data[static_cast<std::size_t>(i0) * inChannels + source];
            const float b = data[static_cast<std::size_t>(i1) * inChannels + source];
            const float mixed = a + (b - a) * t;
            // Clamping comes before scaling because 1.2 * 32767 would not fit in 16 bits. The
            // finite test is separate because clamp passes NaN through, and lround has no defined
            // result for it.
            const float v = std::isfinite(mixed) ? std::clamp(mixed, -1.0f, 1.0f) : 0.0f;
            out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<std::int16_t>(std::lround(v * 32767.0f));
        }
    }
    return out;
}
