/*
 * Converts decibel levels to the mixer's integer volume scale, and hands out voice numbers for the
 * device that makes no sound.
 */
#include "platform/audio/AudioDevice.h"

#include <cmath>

#include "platform/audio/AudioMixer.h"

int MixerVolume(float dB) {
    // NaN needs its own test because each comparison with it is false, and it would otherwise
    // reach lround.
    if (std::isnan(dB) || dB <= MinVolumeDb) {
        return 0;
    }
    // For example, -20 dB gives 128 * 0.1 = 12.8, which rounds to 13.
    const double volume = 128.0 * std::pow(10.0, static_cast<double>(dB) / 20.0);
    return volume >= 128.0 ? 128 : static_cast<int>(std::lround(volume));
}

VoiceId NullAudioDevice::StartVoice(const AudioClip& clip, double positionSeconds,
                                    const VoiceSettings& settings) {
    (void)clip;
    (void)positionSeconds;
    (void)settings;
    // Wraps past 0, which is never a voice.
    if (++_next == 0) {
        ++_next;
    }
    return _next;
}
