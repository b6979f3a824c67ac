#pragma once

#include <cstdint>

class AudioClip;

// SDL_mixer's volume (0..128) for a level in dB: round(128 · 10^(dB/20)), clamped to 0..128;
// -80 dB and below is 0.
int MixerVolume(float dB);

// Identifies one sounding clip on a device; 0 is never a voice.
using VoiceId = std::uint32_t;

// What a voice sounds like now. GainDb combines the source's volume and its mixer group
// (MinVolumeDb is silence); Pitch is the playback rate (1 = as recorded).
struct VoiceSettings {
    float GainDb = 0;
    float Pitch = 1;
    bool Loop = false;

    bool operator==(const VoiceSettings&) const = default;
};

// The sound output a backend provides. The audio system keeps the playback clock and tells the
// device when voices start, change, pause and end; a device only makes the sound. Stopping a voice
// that has already ended on the device must be harmless. The clip passed to StartVoice stays alive
// until the voice is stopped. Main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts clip at positionSeconds. 0 when the device cannot (the voice then stays silent).
    virtual VoiceId StartVoice(const AudioClip& clip, double positionSeconds,
                               const VoiceSettings& settings) = 0;
    virtual void ApplySettings(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void StopVoice(VoiceId voice) = 0;
};

// No sound at all: voices are numbered and forgotten, so the audio system keeps time only.
class NullAudioDevice : public AudioDevice {
public:
    VoiceId StartVoice(const AudioClip& clip, double positionSeconds, const VoiceSettings& settings) override;
    void ApplySettings(VoiceId voice, const VoiceSettings& settings) override {
        (void)voice;
        (void)settings;
    }
    void SetPaused(VoiceId voice, bool paused) override {
        (void)voice;
        (void)paused;
    }
    void StopVoice(VoiceId voice) override { (void)voice; }

private:
    VoiceId _next = 0;
};
