#pragma once

#include <map>
#include <memory>
#include <vector>

#include "messages/SoundTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

// The game's sound-effect clips, the fallback clip, the three mixer groups (master, music,
// effects) and the music and effect switches of the settings, applied as mixer levels in dB.
// The clip table, the fallback clip and the groups are loaded on first use from the resource
// catalogue ("silence", "AudioMixer"); a missing asset is logged once and leaves its part empty.
// Process-wide, main thread only.
class AudioData {
public:
    using SoundEffect = ::SoundEffect;

    // Groups 0, 1 and 2 of the mixer's groups matching "Master"; nullptr when it has fewer.
    static std::shared_ptr<AudioMixerGroup> MasterMixer() { return Group(0); }
    static std::shared_ptr<AudioMixerGroup> MusicMixer() { return Group(1); }
    static std::shared_ptr<AudioMixerGroup> SFXMixer() { return Group(2); }

    // Clip index of effect's list, or any of them for index < 0. A missing clip is logged and
    // gives the fallback clip "error" (one silent sample); never nullptr.
    static std::shared_ptr<AudioClip> GetAudioClip(SoundEffect effect, int index);
    // Once, after the settings are loaded: reads the authored levels of "MusicVolume" and
    // "FXVolume", then applies the settings to them.
    static void Initialize();
    // Flip the in-memory setting (EnableMusic, EnableSounds) and apply it; saving is the caller's.
    static void EnableMusic();
    static void EnableSFX();

    // Forgets everything; the next use loads from the catalogue again (tests).
    static void Reset();

private:
    static void EnsureLoaded();
    static std::shared_ptr<AudioMixerGroup> Group(std::size_t index);
    // Sets parameter through group's mixer: level when on, silence when off.
    static void ApplyLevel(const std::shared_ptr<AudioMixerGroup>& group, const char* parameter, bool on,
                           float level);

    static std::map<SoundEffect, std::vector<std::shared_ptr<AudioClip>>> _clips;
    static std::shared_ptr<AudioClip> _errorAudioClip;
    static std::vector<std::shared_ptr<AudioMixerGroup>> _mixerGroup;
    static float _baseMusicVolume;
    static float _baseSFXVolume;
    static bool _loaded;
};
