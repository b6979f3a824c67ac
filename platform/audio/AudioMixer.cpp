/*
 * Keeps a tree of volume groups addressed by slash-separated paths, and maps exposed parameter
 * names to group volumes. AddGroup links each group to a parent that already exists, and
 * EffectiveGain multiplies the volumes along those links. The mixer owns its groups; the shared
 * pointers it gives out keep the whole mixer alive, which keeps the parent links valid too.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace {

constexpr float kSilentGain = 1e-4f;  // 10^(MinVolumeDb / 20)

}  // namespace

float DbToGain(float dB) {
    // The floor becomes exact silence: -80 dB gives 0 and not 0.0001.
    if (dB <= MinVolumeDb) {
        return 0;
    }
    return std::pow(10.0f, dB / 20.0f);
}

float GainToDb(float gain) {
    // Written as a negated comparison so that NaN, zero and negative gains take this branch too
    // and never reach log10. A gain of 0.5 passes and gives about -6.02 dB.
    if (!(gain > kSilentGain)) {
        return MinVolumeDb;
    }
    return 20.0f * std::log10(gain);
}

AudioMixerGroup::AudioMixerGroup(AudioMixer& mixer, const AudioMixerGroup* parent, std::string path,
                                 float volumeDb)
    : _mixer(&mixer), _parent(parent), _path(std::move(path)) {
    const std::size_t slash = _path.rfind('/');
    // "Master/Music" is named "Music"; a path without a slash is its own name.
    _name = slash == std::string::npos ? _path : _path.substr(slash + 1);
    SetVolumeDb(volumeDb);
}

void AudioMixerGroup::SetVolumeDb(float dB) {
    // NaN is handled first because std::clamp would pass it through. It becomes silence.
    _volumeDb = std::isnan(dB) ? MinVolumeDb : std::clamp(dB, MinVolumeDb, MaxVolumeDb);
}

// Walks from this group up to its root on each call, so a parent's volume change takes effect at
// once. Two levels at -20 dB give 0.1 * 0.1 = 0.01, and one group at the floor silences everything
// below it.
float AudioMixerGroup::EffectiveGain() const {
    float gain = 1;
    for (const AudioMixerGroup* group = this; group; group = group->_parent) {
        gain *= DbToGain(group->_volumeDb);
    }
    return gain;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    return std::shared_ptr<AudioMixer>(new AudioMixer(std::move(name)));
}

// Needs a mixer that is already held by a shared_ptr, which Create ensures; shared_from_this
// throws otherwise.
std::shared_ptr<AudioMixerGroup> AudioMixer::Share(AudioMixerGroup& group) {
    // Aliasing: the group lives exactly as long as its mixer.
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), &group);
}

AudioMixerGroup* AudioMixer::Find(std::string_view path) const {
    for (const auto& group : _groups) {
        if (group->_path == path) {
            return group.get();
        }
    }
    return nullptr;
}

// For "Master/Music/Battle" the parent is looked up as "Master/Music". Parents must therefore be
// added before their children, while a path without a slash starts a new root.
std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string_view path, float volumeDb) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const AudioMixerGroup* parent = nullptr;
    if (slash != std::string_view::npos) {
        parent = Find(path.substr(0, slash));
    }
    // The name is empty for an empty path or one ending in a slash. A missing parent is an error
    // only when the path has a slash, since a root has none.
    if (name.empty() || (slash != std::string_view::npos && !parent) || Find(path)) {
        Log::Error("AudioMixer \"" + _name + "\": cannot add group \"" + std::string(path) +
                   "\"; give a new non-empty name under an existing parent (\"Master\" before "
                   "\"Master/Music\")");
        return nullptr;
    }
    // Groups are held by unique_ptr, so growth of the vector does not move them, and the raw
    // pointers kept as parents and parameters stay valid.
    _groups.push_back(
        std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, parent, std::string(path), volumeDb)));
    return Share(*_groups.back());
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view path) {
    AudioMixerGroup* group = Find(path);
    return group ? Share(*group) : nullptr;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) {
    std::vector<std::shared_ptr<AudioMixerGroup>> found;
    for (const auto& group : _groups) {
        const std::string_view path = group->_path;
        // Matches a group and its descendants on whole path segments: "Master/Mus" does not match
        // "Master/Music", because the character after the prefix is 'i' and not a slash. Equality
        // is tested first, so in the last test the path is longer than subPath and the index is in
        // range.
        const bool matches =
            subPath.empty() || path == subPath || (path.starts_with(subPath) && path[subPath.size()] == '/');
        if (matches) {
            found.push_back(Share(*group));
        }
    }
    return found;
}

bool AudioMixer::ExposeVolume(std::string name, std::string_view groupPath) {
    AudioMixerGroup* group = Find(groupPath);
    if (!group) {
        Log::Error("AudioMixer \"" + _name + "\": cannot expose \"" + name + "\", there is no group \"" +
                   std::string(groupPath) + "\"; add the group first");
        return false;
    }
    // Exposing a name again redirects it to the new group. Several names may control the same
    // group.
    _parameters.insert_or_assign(std::move(name), group);
    return true;
}

// An unknown name returns false without logging. The value goes through SetVolumeDb, so GetFloat
// may read back a clamped level instead of the one passed in.
bool AudioMixer::SetFloat(std::string_view name, float dB) {
    const auto found = _parameters.find(name);
    if (found == _parameters.end()) {
        return false;
    }
    found->second->SetVolumeDb(dB);
    return true;
}

// Leaves dB untouched when the name is unknown. It reports the group's own level, without its
// parents.
bool AudioMixer::GetFloat(std::string_view name, float& dB) const {
    const auto found = _parameters.find(name);
    if (found == _parameters.end()) {
        return false;
    }
    dB = found->second->VolumeDb();
    return true;
}
