#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Levels are in decibels; -80 dB and below is silence. Group volumes are kept in
// [MinVolumeDb, MaxVolumeDb].
constexpr float MinVolumeDb = -80.0f;
constexpr float MaxVolumeDb = 20.0f;

// Linear gain of a level: 10^(dB/20), 0 at MinVolumeDb or below.
float DbToGain(float dB);
// Level of a linear gain: 20·log10(gain), MinVolumeDb for gains at or below 10^-4.
float GainToDb(float gain);

class AudioMixer;

// A node of a mixer's group tree, addressed by its path ("Master/Music"). Owned by its mixer;
// the shared pointers the mixer hands out keep the whole mixer alive.
class AudioMixerGroup {
public:
    AudioMixerGroup(const AudioMixerGroup&) = delete;
    AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

    // Last element of the path.
    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    AudioMixer& Mixer() const { return *_mixer; }
    // nullptr for a root group.
    const AudioMixerGroup* Parent() const { return _parent; }

    // The group's own attenuation in dB.
    float VolumeDb() const { return _volumeDb; }
    // Clamped to the volume range; NaN is taken as silence.
    void SetVolumeDb(float dB);
    // Linear gain applied to everything routed here: the product of this group's and its
    // ancestors' gains.
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(AudioMixer& mixer, const AudioMixerGroup* parent, std::string path, float volumeDb);

    AudioMixer* _mixer;
    const AudioMixerGroup* _parent;
    std::string _path;
    std::string _name;
    float _volumeDb;
};

// A mixer asset: a tree of groups and the float parameters it exposes by name. A parameter is
// one group's volume, so setting it changes what that group and its children sound like.
// Always owned by a shared pointer (Create); main thread only.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static std::shared_ptr<AudioMixer> Create(std::string name);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& Name() const { return _name; }

    // Adds the group at path. Every element but the last must name an existing group ("Master"
    // before "Master/Music"); a path without '/' makes a root. A bad or taken path is logged and
    // gives nullptr.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string_view path, float volumeDb = 0);
    // nullptr when there is no group at path.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view path);
    // The group at subPath and all groups below it, in the order they were added; an empty
    // subPath matches every group.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath);

    // Exposes the volume of the group at groupPath under name (replacing an earlier binding of
    // that name). False, with a log line, when there is no such group.
    bool ExposeVolume(std::string name, std::string_view groupPath);
    // Sets an exposed parameter in dB (clamped to the volume range). False when name is not exposed.
    bool SetFloat(std::string_view name, float dB);
    // Reads an exposed parameter in dB. False (dB untouched) when name is not exposed.
    bool GetFloat(std::string_view name, float& dB) const;

private:
    explicit AudioMixer(std::string name) : _name(std::move(name)) {}
    std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup& group);
    AudioMixerGroup* Find(std::string_view path) const;

    std::string _name;
    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
    std::map<std::string, AudioMixerGroup*, std::less<>> _parameters;
};
