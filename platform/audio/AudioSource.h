#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Component.h"

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

// Plays clips on its object: one main clip (Play, repeating while Loop is set) and any number of
// one-shots over it. Volumes are linear gains in 0..1 (clamped when applied), times in seconds.
// The scene's AudioSystem keeps the clock; the source joins it when enabled. Disabling the source
// or deactivating its object stops every voice. The spatial fields are carried for a backend that
// places sounds in the world; without one every source sounds 2D.
class AudioSource : public Component {
public:
    // The main clip; shared with other sources.
    std::shared_ptr<AudioClip> Clip;
    float Volume = 1;
    // Playback rate, 1 = as recorded; at 0 or below the position holds.
    float Pitch = 1;
    bool Loop = false;
    // Plays Clip each time the source is enabled.
    bool PlayOnAwake = false;
    // Mixer group the sound goes through; nullptr: straight to the output.
    std::shared_ptr<AudioMixerGroup> OutputAudioMixerGroup;
    // 0 = 2D, 1 = fully 3D.
    float SpatialBlend = 0;
    AudioRolloffMode RolloffMode = AudioRolloffMode::Logarithmic;
    // World units.
    float MinDistance = 1;
    float MaxDistance = 500;

    // Starts Clip from its beginning, restarting it if it sounds; one-shots go on. Without a clip
    // the main voice just stops. Refused (with a warning) while disabled or inactive.
    void Play();
    // Every voice holds its position until UnPause.
    void Pause();
    void UnPause();
    // Ends the main clip and every one-shot.
    void Stop();
    // Plays clip once over whatever sounds, at Volume · volumeScale; never loops.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    // A voice (main clip or one-shot) is sounding and not paused.
    bool IsPlaying() const;
    // Position of the main clip in seconds; 0 without one.
    double PlaybackTime() const;
    // Voices held, paused ones and one-shots included.
    int VoiceCount() const { return static_cast<int>(_voices.size()); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    struct Voice {
        std::shared_ptr<AudioClip> Clip;
        float VolumeScale = 1;
        bool OneShot = false;
        double Position = 0;
        bool Paused = false;
        // Frame the voice started in: that frame's time passed before it sounded.
        int StartFrame = 0;
        VoiceId Id = 0;
        VoiceSettings Sent;
    };

    bool CanPlay(const char* operation) const;
    void StartVoice(std::shared_ptr<AudioClip> clip, float volumeScale, bool oneShot);
    VoiceSettings SettingsFor(const Voice& voice) const;
    AudioDevice& Device() const;
    // Called by AudioSystem once per frame: moves the clock on by seconds, ends finished voices and
    // passes level changes to the device.
    void Advance(double seconds, int frame, AudioDevice& device);
    // Called by AudioSystem when the device is replaced.
    void MoveVoices(AudioDevice& from, AudioDevice& to);
    void Leave();

    std::vector<Voice> _voices;
    bool _enrolled = false;
};
