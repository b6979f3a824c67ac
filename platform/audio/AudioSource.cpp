/*
 * Plays clips by keeping a list of voices, each holding a clip, a clock position and the device's
 * id for it. Play and PlayOneShot both end in StartVoice; Advance then moves the positions, ends
 * or wraps voices and sends the device settings that have changed. The end of a clip is judged
 * from the position kept here, never by asking the device, so a voice whose id is 0 still runs its
 * course silently. Enabling enrols the source with the scene's AudioSystem, whose Advance calls
 * make time pass.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

AudioDevice& AudioSource::Device() const {
    return GetScene().GetOrAddSystem<AudioSystem>().Device();
}

void AudioSource::OnEnable() {
    if (!_enrolled) {
        GetScene().GetOrAddSystem<AudioSystem>().Enrol(*this);
        _enrolled = true;
    }
    if (PlayOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
    Leave();
}

void AudioSource::OnDestroy() {
    Stop();
    Leave();
}

// The flag makes a second call harmless, so OnDisable and OnDestroy can both come here. GetSystem
// is used because leaving must not add a system to the scene.
void AudioSource::Leave() {
    if (!_enrolled) {
        return;
    }
    _enrolled = false;
    if (AudioSystem* system = GetScene().GetSystem<AudioSystem>()) {
        system->Leave(*this);
    }
}

bool AudioSource::CanPlay(const char* operation) const {
    if (IsActiveAndEnabled()) {
        return true;
    }
    Log::Warning(std::string("AudioSource on \"") + Name() + "\": " + operation +
                 " was ignored because the source is disabled or its object inactive; enable it first");
    return false;
}

// Multiplies the gains and converts once: Volume 0.5 through a group of gain 0.5 gives 0.25, about
// -12 dB. VolumeScale has no upper bound, so a scale of 2 at full Volume goes out at about +6 dB.
VoiceSettings AudioSource::SettingsFor(const Voice& voice) const {
    float gain = std::clamp(Volume, 0.0f, 1.0f) * std::max(voice.VolumeScale, 0.0f);
    if (OutputAudioMixerGroup) {
        gain *= OutputAudioMixerGroup->EffectiveGain();
    }
    return {GainToDb(gain), Pitch, !voice.OneShot && Loop};
}

void AudioSource::StartVoice(std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot) {
    Voice voice;
    voice.Clip = std::move(clip);
    voice.VolumeScale = volumeScale;
    voice.OneShot = oneShot;
    voice.StartFrame = Time::FrameCount();
    // The settings sent at the start are remembered, so Advance stays quiet until one of them
    // differs.
    voice.Sent = SettingsFor(voice);
    voice.Id = Device().StartVoice(*voice.Clip, 0, voice.Sent);
    _voices.push_back(std::move(voice));
}

void AudioSource::Play() {
    if (!CanPlay("Play")) {
        return;
    }
    // At most one voice is not a one-shot, because the old main voice is removed before a new one
    // is added.
    const auto main = std::find_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.OneShot; });
    if (main != _voices.end()) {
        if (main->Id) {
            Device().StopVoice(main->Id);
        }
        _voices.erase(main);
    }
    if (Clip) {
        StartVoice(Clip, 1, false);
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Error("AudioSource on \"" + Name() + "\": PlayOneShot needs a clip");
        return;
    }
    if (CanPlay("PlayOneShot")) {
        StartVoice(std::move(clip), volumeScale, true);
    }
}

void AudioSource::Pause() {
    for (Voice& voice : _voices) {
        if (!voice.Paused) {
            voice.Paused = true;
            if (voice.Id) {
                Device().SetPaused(voice.Id, true);
            }
        }
    }
}

void AudioSource::UnPause() {
    for (Voice& voice : _voices) {
        if (voice.Paused) {
            voice.Paused = false;
            if (voice.Id) {
                Device().SetPaused(voice.Id, false);
            }
        }
    }
}

void AudioSource::Stop() {
    // Returning early also keeps Device() from adding an AudioSystem to a scene just to stop
    // nothing.
    if (_voices.empty()) {
        return;
    }
    AudioDevice& device = Device();
    for (const Voice& voice : _voices) {
        if (voice.Id) {
            device.StopVoice(voice.Id);
        }
    }
    _voices.clear();
}

bool AudioSource::IsPlaying() const {
    return std::any_of(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.Paused; });
}

double AudioSource::PlaybackTime() const {
    for (const Voice& voice : _voices) {
        if (!voice.OneShot) {
            return voice.Position;
        }
    }
    return 0;
}

void AudioSource::Advance(double seconds, int frame, AudioDevice& device) {
    const double rate = std::max(Pitch, 0.0f);
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& voice = *it;
        if (!voice.Paused && voice.StartFrame != frame) {
            voice.Position += seconds * rate;
            const double length = voice.Clip->LengthSeconds();
            // Frame times rarely add up to a clip's length exactly: within half a sample is the end.
            const double end = length - 0.5 / voice.Clip->Frequency();
            if (voice.Position >= end && !voice.OneShot && Loop) {
                // With a 2 s clip, 2.5 wraps to 0.5. A position just short of 2 but past end is
                // left unchanged by fmod, so the next step sets it to 0 rather than leaving it at
                // the end.
                voice.Position = std::fmod(voice.Position, length);
                if (voice.Position >= end) {
                    voice.Position = std::max(voice.Position - length, 0.0);
                }
            } else if (voice.Position >= end) {
                if (voice.Id) {
                    device.StopVoice(voice.Id);
                }
                it = _voices.erase(it);
                continue;
            }
        }
        // Paused and newly started voices get here too, so their levels stay current.
        const VoiceSettings now = SettingsFor(voice);
        if (voice.Id && now != voice.Sent) {
            device.ApplySettings(voice.Id, now);
        }
        voice.Sent = now;
        ++it;
    }
}

// Voices resume from the position and settings stored here. A paused one is started and then
// paused again, as StartVoice takes no paused state.
void AudioSource::MoveVoices(AudioDevice& from, AudioDevice& to) {
    for (Voice& voice : _voices) {
        if (voice.Id) {
            from.StopVoice(voice.Id);
        }
        voice.Id = to.StartVoice(*voice.Clip, voice.Position, voice.Sent);
        if (voice.Id && voice.Paused) {
            to.SetPaused(voice.Id, true);
        }
    }
}
