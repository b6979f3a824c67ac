/*
 * Plays sounds for one object by handing bus requests to a pool of audio sources. Waking joins the
 * bus, stores the object's id and puts the authored source in the pool; that source later serves
 * as the template for added ones. A request passes the type check, then the id check, then takes
 * an idle source and acts on it according to its event type.
 */
#include "services/SFXEntity.h"

#include "bus/LogSystem.h"
#include "messages/GameDataMessages.h"
#include "platform/scene/SceneObject.h"
#include "services/AudioData.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Manager {

void SFXEntity::Awake() {
    TARV::AddAllInterfaceListeners(*this);
    _objectId = GetObject().GetInstanceID();
    AudioSource* source = GetComponent<AudioSource>();
    if (!source) {
        LogSystem::Log("SFXEntity on \"" + Name() +
                           "\" has no AudioSource on its object and plays nothing; add one beside it",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        // With the pool left empty, GetAudioSource returns nullptr and requests for this object
        // end without a sound.
        return;
    }
    _audioSource = source;
    _audioSources.emplace_back(source);
    source->OutputAudioMixerGroup = AudioData::SFXMixer();
}

void SFXEntity::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

AudioSource* SFXEntity::GetAudioSource() {
    for (const Ref<AudioSource>& pooled : _audioSources) {
        // A pooled source someone destroyed is passed over.
        if (pooled && !pooled->IsPlaying()) {
            return pooled.Get();
        }
    }
    // Without the authored source there are no settings to copy, so the pool cannot grow.
    if (!_audioSource) {
        return nullptr;
    }
    // Only the spatial settings and mixer group are set here, because I_SoundPlay sets volume and
    // loop on each request.
    AudioSource& added = GetObject().AddComponent<AudioSource>();
    added.SpatialBlend = _audioSource->SpatialBlend;
    added.RolloffMode = _audioSource->RolloffMode;
    added.MinDistance = _audioSource->MinDistance;
    added.MaxDistance = _audioSource->MaxDistance;
    added.OutputAudioMixerGroup = AudioData::SFXMixer();
    _audioSources.emplace_back(added);
    return &added;
}

void SFXEntity::I_SoundPlay(const TARVPayload& data) {
    if (const auto* message = PayloadAs<SoundPlay_Message>(data)) {
        I_SoundPlay(*message);
    }
}

void SFXEntity::I_SoundPlay(const SoundPlay_Message& message) {
    if (message.ObjectId != _objectId) {
        return;
    }
    AudioSource* source = GetAudioSource();
    if (!source) {
        return;
    }
    source->Volume = message.Volume;
    // Written for every event type, since a reused source may still have Loop set from an earlier
    // PlayLoop.
    source->Loop = message.SoundEventType == SoundEventType::PlayLoop;
    switch (message.SoundEventType) {
        case SoundEventType::Play:
            source->UnPause();
            break;
        case SoundEventType::PlayWithCustomVolume:
            source->PlayOneShot(AudioData::GetAudioClip(message.SoundEffect, message.TrackNumber),
                                message.Volume);
            break;
        case SoundEventType::Pause:
            source->Pause();
            break;
        case SoundEventType::Stop:
            source->Stop();
            break;
        case SoundEventType::PlayLoop:
            source->Stop();
            source->Clip = AudioData::GetAudioClip(message.SoundEffect, message.TrackNumber);
            source->Play();
            break;
    }
}

}  // namespace Assets::Scripts::Manager
