#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Sound data: Samples() frames of Channels() interleaved float samples in [-1, 1], played at
// Frequency() frames per second. Immutable once made; shared by the sources that play it.
class AudioClip {
public:
    // What a WAV file may hold; anything outside is refused with the reason.
    static constexpr int MinFrequency = 1000;
    static constexpr int MaxFrequency = 384000;
    static constexpr int MaxChannels = 8;
    static constexpr int MaxSeconds = 600;

    // A silent clip of lengthSamples frames (at least 1), channels (at least 1) and frequency in Hz
    // (at least 1). Bad arguments are logged and give nullptr. stream is only recorded.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool stream);
    // Reads a RIFF/WAVE file: integer PCM (8, 16, 24 or 32 bits), 32-bit float, the
    // extensible form of either, MS ADPCM or IMA ADPCM; the samples become floats at the file's
    // rate and channel count. The clip is named after the file's stem. Anything else is logged with
    // the reason and gives nullptr.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    // The same for the bytes of a WAV file already in memory; on failure error says why. Chunk
    // sizes past the end of the bytes are cut to what is there; rates, channel counts and lengths
    // outside the limits above are refused; samples that are not finite become 0.
    static std::shared_ptr<AudioClip> ParseWav(std::string name, std::string_view bytes, std::string& error);

    const std::string& Name() const { return _name; }
    // Length in frames (one sample per channel).
    int Samples() const { return _samples; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    bool IsStreamed() const { return _stream; }
    // Length in seconds.
    float Length() const { return static_cast<float>(LengthSeconds()); }
    double LengthSeconds() const { return static_cast<double>(_samples) / _frequency; }
    std::span<const float> Data() const { return _data; }

private:
    AudioClip(std::string name, int samples, int channels, int frequency, bool stream,
              std::vector<float> data);

    std::string _name;
    int _samples;
    int _channels;
    int _frequency;
    bool _stream;
    std::vector<float> _data;
};

// The clip as 16-bit interleaved samples at a device's frequency and channel count (linear
// resampling; missing channels repeat the clip's last one). Empty for a frequency or channel
// count below 1.
std::vector<std::int16_t> ConvertForDevice(const AudioClip& clip, int frequency, int channels);
