/*
 * Turns WAV bytes into a clip of interleaved float samples, or makes a silent clip of a given
 * size. LoadWav reads the whole file and hands it to ParseWav, which lets SDL decode the
 * container, converts the samples to native floats and copies them into the new clip. ParseWav
 * reports failure through its error string, and LoadWav logs that string together with the path.
 * Each factory returns nullptr instead of a partly built clip.
 */
#include "platform/audio/AudioClip.h"

#include <SDL_audio.h>
#include <SDL_error.h>
#include <SDL_rwops.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/core/Log.h"

namespace {

// Frees a buffer SDL_LoadWAV_RW returned.
struct WavBufferFree {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

}  // namespace

AudioClip::AudioClip(std::string name, int samples, int channels, int frequency, bool stream,
                     std::vector<float> data)
    : _name(std::move(name)),
      _samples(samples),
      _channels(channels),
      _frequency(frequency),
      _stream(stream),
      _data(std::move(data)) {}

// Checks the sizes before allocating, since a negative int cast to size_t would become a huge
// count.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool stream) {
    if (lengthSamples < 1 || channels < 1 || frequency < 1) {
        Log::Error("AudioClip \"" + name +
                   "\": a clip needs at least one sample, one channel and 1 Hz (got " +
                   std::to_string(lengthSamples) + ", " + std::to_string(channels) + ", " +
                   std::to_string(frequency) + ")");
        return nullptr;
    }
    // Each factor is widened before the multiplication, so the product is not computed in int. For
    // 48000 frames of 2 channels this gives 96000 zero samples.
    std::vector<float> data(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels),
                            0.0f);
    // The constructor is private, so std::make_shared could not call it; new inside a member can.
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), lengthSamples, channels, frequency, stream, std::move(data)));
}

// Works in steps: bound the input, decode it, count whole frames, convert, then copy. error is
// written only on failure, so callers should test the returned pointer and not the string.
std::shared_ptr<AudioClip> AudioClip::ParseWav(std::string name, std::string_view bytes, std::string& error) {
    // SDL takes the size as an int, so a larger buffer is refused before the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = bytes.empty() ? "the file is empty" : "the file is too large";
        return nullptr;
    }
    // SDL's reader knows the formats editors export (float, extensible, MS and IMA ADPCM) and
    // checks every chunk; it needs no SDL_Init.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (source == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wav{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close source itself, on failure as well, so no path here closes it.
    if (SDL_LoadWAV_RW(source, 1, &wav, &raw, &length) == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    // Takes ownership of SDL's buffer straight away, so each later return frees it.
    const std::unique_ptr<Uint8, WavBufferFree> owned(raw);
    // One frame holds one sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes. The
    // division below drops an incomplete last frame, so 10 bytes make 2 frames.
    const std::size_t frameBytes =
        static_cast<std::size_t>(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    const std::size_t frames = frameBytes == 0 ? 0 : length / frameBytes;
    if (frames == 0 || frames > static_cast<std::size_t>(std::numeric_limits<int>::max() / 8)) {
        error = frames == 0 ? "the data chunk holds no whole sample frame" : "the sound is too long";
        return nullptr;
    }

    // The mixer's format: interleaved 32-bit floats at the file's rate and channel count.
    SDL_AudioCVT convert;
    // The result is negative on error, 0 when the samples already have the target format, and 1
    // when a conversion has to run. Rate and channel count are the same on both sides, so only the
    // sample format changes.
    const int needed = SDL_BuildAudioCVT(&convert, wav.format, wav.channels, wav.freq, AUDIO_F32SYS,
                                         wav.channels, wav.freq);
    if (needed < 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const std::size_t inputBytes = frames * frameBytes;
    // SDL converts in place, so the buffer needs room for the largest intermediate result, which
    // is len_mult times the input.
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
        // len_cvt is the size after conversion. Without a conversion, the input size set above
        // still holds.
        outputBytes = static_cast<std::size_t>(convert.len_cvt);
    }
    std::vector<float> data(frames * wav.channels);
    // Guards the copy below against reading past the converted bytes. Two stereo frames need 4
    // floats, so at least 16 bytes.
    if (outputBytes < data.size() * sizeof(float)) {
        error = "the samples could not be converted";
        return nullptr;
    }
    std::memcpy(data.data(), work.data(), data.size() * sizeof(float));
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), static_cast<int>(frames), wav.channels,
                                                    wav.freq, false, std::move(data)));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("Cannot load the WAV file \"" + path + "\": it cannot be opened");
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    auto clip = ParseWav(std::filesystem::path(path).stem().string(), bytes, error);
    if (!clip) {
        Log::Error("Cannot load the WAV file \"" + path + "\": " + error);
    }
    return clip;
}
