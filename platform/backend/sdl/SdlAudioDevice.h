#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;

// Sound through SDL_mixer: every voice is one mixer channel. Clips are converted once to the
// device's format (16-bit, the device's rate and channel count) and kept while the device lives.
// Levels go to the channel volume as MixerVolume(GainDb); pitch is not supported by the mixer
// and is ignored. A looping voice started part-way loops from its clip's beginning.
class SdlAudioDevice : public AudioDevice {
public:
    // nullptr, after one log line saying the game runs silent, when no device can be opened.
    static std::shared_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;

    VoiceId StartVoice(const AudioClip& clip, double positionSeconds, const VoiceSettings& settings) override;
    void ApplySettings(VoiceId voice, const VoiceSettings& settings) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void StopVoice(VoiceId voice) override;

    // Voices whose channel still sounds (paused ones included).
    int ActiveVoices();
    // The mixer volume (0..128) a sounding voice plays at; -1 once it has ended.
    int VolumeOf(VoiceId voice);
    bool IsPaused(VoiceId voice);

private:
    SdlAudioDevice(int frequency, int channels);

    struct Channel {
        VoiceId Voice = 0;
        Mix_Chunk* Chunk = nullptr;
    };
    struct Converted {
        std::string Name;
        int Samples = 0;
        std::vector<std::int16_t> Data;
    };

    const Converted& Convert(const AudioClip& clip);
    // Channel of voice, or -1 when it has ended.
    int ChannelOf(VoiceId voice);
    void Release(int channel);
    void ReclaimFinished();

    int _frequency;
    int _channels;
    VoiceId _next = 0;
    std::vector<Channel> _mixChannels;
    std::map<const AudioClip*, Converted> _converted;
};
