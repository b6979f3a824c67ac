/*
 * Passes frame time to the enrolled sources and gives them the one device they share. Sources are
 * held through Ref, which yields null once a source is gone; Render and Sources skip such entries
 * and Leave sweeps them out. The device is never null after construction, since SetDevice puts a
 * NullAudioDevice in place of null, and Render and Device() rely on that.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

AudioSystem::AudioSystem(std::shared_ptr<AudioDevice> device) {
    SetDevice(std::move(device));
}

void AudioSystem::SetDevice(std::shared_ptr<AudioDevice> device) {
    if (!device) {
        device = std::make_shared<NullAudioDevice>();
    }
    // The constructor comes here with no old device. Later, voices move before the assignment,
    // because the old device must still exist to stop them.
    if (_device) {
        for (AudioSource* source : Sources()) {
            source->MoveVoices(*_device, *device);
        }
    }
    _device = std::move(device);
}

void AudioSystem::Enrol(AudioSource& source) {
    const bool enrolled =
        std::any_of(_sources.begin(), _sources.end(),
                    [&source](const Ref<AudioSource>& ref) { return ref.Get() == &source; });
    if (!enrolled) {
        _sources.emplace_back(source);
    }
}

void AudioSystem::Leave(AudioSource& source) {
    // Also drops references to sources that are gone.
    std::erase_if(_sources, [&source](const Ref<AudioSource>& ref) {
        AudioSource* enrolled = ref.Get();
        return !enrolled || enrolled == &source;
    });
}

std::vector<AudioSource*> AudioSystem::Sources() const {
    std::vector<AudioSource*> sources;
    for (const Ref<AudioSource>& ref : _sources) {
        if (AudioSource* source = ref.Get()) {
            sources.push_back(source);
        }
    }
    return sources;
}

void AudioSystem::Render(Scene& scene) {
    (void)scene;
    const double seconds = Time::UnscaledDeltaTime();
    const int frame = Time::FrameCount();
    // Advancing calls only the device, never game code, so the list cannot change meanwhile.
    for (const Ref<AudioSource>& ref : _sources) {
        if (AudioSource* source = ref.Get()) {
            source->Advance(seconds, frame, *_device);
        }
    }
}
