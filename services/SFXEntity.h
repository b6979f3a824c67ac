#pragma once

#include <vector>

#include "bus/Interfaces.h"
#include "messages/SoundTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Assets::Scripts::Interfaces {
class SoundPlay_Message;
}

namespace Assets::Scripts::Manager {

// Plays sound effects on its object on request. Requests carry the instance id of the object they
// are meant for; others are ignored. The audio source authored on the same object is the first
// source of a pool that grows by one copy of it whenever every source is busy, and never shrinks.
// Every pooled source goes through the effects group. Registers on the bus when created and leaves
// it when destroyed.
class SFXEntity : public Component, public TARVListener, public Assets::Scripts::Interfaces::ISoundPlay {
public:
    using SoundEventType = ::SoundEventType;

    // Bus handler of SoundPlay; anything but a SoundPlay_Message is ignored.
    void I_SoundPlay(const TARVPayload& data) override;
    // The same for a request held by the caller (the UI button passes its own record).
    void I_SoundPlay(const Assets::Scripts::Interfaces::SoundPlay_Message& message);

    // The first pooled source that is not playing, or a new one added to the object. nullptr only
    // when the object has no authored audio source.
    AudioSource* GetAudioSource();
    // The pool, the authored source first.
    const std::vector<Ref<AudioSource>>& AudioSources() const { return _audioSources; }

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ISoundPlay>(this);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int _objectId = 0;
    Ref<AudioSource> _audioSource;
    std::vector<Ref<AudioSource>> _audioSources;
};

}  // namespace Assets::Scripts::Manager
