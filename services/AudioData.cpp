/*
 * Loads the sound clips and mixer groups once and turns the sound settings into mixer levels.
 * Public calls go through EnsureLoaded first, apart from Reset, which drops the loaded state.
 * Initialize records the mixer's own levels as the base, and the two switches later return to that
 * base or drop to MinVolumeDb. Initialize therefore has to run before the switches, or switching
 * on would apply 0 dB.
 */
#include "services/AudioData.h"

#include <cstdint>
#include <string>

#include "bus/LogSystem.h"
#include "game/DataManager.h"
#include "platform/core/Random.h"
#include "platform/scene/ResourceCatalogue.h"

namespace {

constexpr const char* kMusicVolume = "MusicVolume";
constexpr const char* kFXVolume = "FXVolume";
// Master, music, effects.
constexpr std::size_t kGroupCount = 3;

void LogError(const std::string& text) {
    LogSystem::Log(text, LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
}

// A value outside the enumeration is written as its number.
std::string EffectName(SoundEffect effect) {
    switch (effect) {
        case SoundEffect::UI_Click:
            return "UI_Click";
        case SoundEffect::NONE:
            return "NONE";
    }
    return std::to_string(static_cast<std::int32_t>(effect));
}

}  // namespace

std::map<SoundEffect, std::vector<std::shared_ptr<AudioClip>>> AudioData::_clips;
std::shared_ptr<AudioClip> AudioData::_errorAudioClip;
std::vector<std::shared_ptr<AudioMixerGroup>> AudioData::_mixerGroup;
float AudioData::_baseMusicVolume = 0;
float AudioData::_baseSFXVolume = 0;
bool AudioData::_loaded = false;

void AudioData::EnsureLoaded() {
    if (_loaded) {
        return;
    }
    // Set before loading, so a missing asset is reported once and not looked up again until Reset.
    _loaded = true;
    // Indexing creates the entry even when the clip is missing, leaving an empty list that
    // GetAudioClip answers with the error clip.
    std::vector<std::shared_ptr<AudioClip>>& click = _clips[SoundEffect::UI_Click];
    if (auto silence = ResourceCatalogue::Load<AudioClip>("silence")) {
        click.push_back(std::move(silence));
    } else {
        LogError(
            "AudioData: the clip \"silence\" is not in the resource catalogue; clicks play the error clip");
    }
    _errorAudioClip = AudioClip::Create("error", 1, 1, 44100, false);
    const auto mixer = ResourceCatalogue::Load<AudioMixer>("AudioMixer");
    if (mixer) {
        _mixerGroup = mixer->FindMatchingGroups("Master");
    }
    // A missing mixer leaves the list empty and also lands here; the message tells the two cases
    // apart. Groups that were found stay usable.
    if (_mixerGroup.size() < kGroupCount) {
        LogError(mixer ? "AudioData: the mixer \"AudioMixer\" has " + std::to_string(_mixerGroup.size()) +
                             " groups matching \"Master\"; expected master, music and effects"
                       : "AudioData: the mixer \"AudioMixer\" is not in the resource catalogue; music and "
                         "effect levels cannot be switched");
    }
}

std::shared_ptr<AudioMixerGroup> AudioData::Group(std::size_t index) {
    EnsureLoaded();
    return index < _mixerGroup.size() ? _mixerGroup[index] : nullptr;
}

std::shared_ptr<AudioClip> AudioData::GetAudioClip(SoundEffect effect, int index) {
    EnsureLoaded();
    // An effect without an entry has an empty list.
    const auto entry = _clips.find(effect);
    const int count = entry == _clips.end() ? 0 : static_cast<int>(entry->second.size());
    if (index < 0) {
        if (count == 0) {
            LogError("Audio clips of " + EffectName(effect) + " list is empty");
            return _errorAudioClip;
        }
        // A single clip needs no random draw.
        return entry->second[count == 1 ? 0 : Random::Range(0, count)];
    }
    // This also catches an effect without an entry: count is 0 then, so the return below is
    // reached only with a valid entry.
    if (index >= count) {
        LogError("Index " + std::to_string(index) + " not found in " + EffectName(effect) + " list");
        return _errorAudioClip;
    }
    return entry->second[index];
}

void AudioData::ApplyLevel(const std::shared_ptr<AudioMixerGroup>& group, const char* parameter, bool on,
                           float level) {
    // Without a group nothing is set and nothing is logged here, as EnsureLoaded has already
    // reported the shortage.
    if (group && !group->Mixer().SetFloat(parameter, on ? level : MinVolumeDb)) {
        LogError(std::string("AudioData: the mixer does not expose \"") + parameter + "\"");
    }
}

void AudioData::Initialize() {
    EnsureLoaded();
    const auto music = MusicMixer();
    const auto effects = SFXMixer();
    // A parameter the mixer lacks keeps the base level of 0 dB.
    if (effects) {
        // The base levels must be read before ApplyLevel writes to the same parameters. A second
        // call with music switched off would read MinVolumeDb as the base, and switching on would
        // then stay silent.
        effects->Mixer().GetFloat(kFXVolume, _baseSFXVolume);
    }
    if (music) {
        music->Mixer().GetFloat(kMusicVolume, _baseMusicVolume);
    }
    const GameSettingsDataObject* settings = DataManager::GameSettings();
    // Without settings the mixer keeps its own levels.
    if (!settings) {
        return;
    }
    ApplyLevel(effects, kFXVolume, settings->EnableSounds, _baseSFXVolume);
    ApplyLevel(music, kMusicVolume, settings->EnableMusic, _baseMusicVolume);
}

void AudioData::EnableMusic() {
    EnsureLoaded();
    if (GameSettingsDataObject* settings = DataManager::GameSettings()) {
        // Flips the stored switch rather than turning music on, so two calls cancel out. The new
        // value then selects the base level or MinVolumeDb.
        settings->EnableMusic = !settings->EnableMusic;
        ApplyLevel(MusicMixer(), kMusicVolume, settings->EnableMusic, _baseMusicVolume);
    }
}

void AudioData::EnableSFX() {
    EnsureLoaded();
    if (GameSettingsDataObject* settings = DataManager::GameSettings()) {
        settings->EnableSounds = !settings->EnableSounds;
        ApplyLevel(SFXMixer(), kFXVolume, settings->EnableSounds, _baseSFXVolume);
    }
}

// Only this class's own state is cleared; levels already written to the mixer are not put back.
// After this, Initialize has to run again to restore the base levels.
void AudioData::Reset() {
    _clips.clear();
    _errorAudioClip.reset();
    _mixerGroup.clear();
    _baseMusicVolume = 0;
    _baseSFXVolume = 0;
    _loaded = false;
}
