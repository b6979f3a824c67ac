/*
 * Plays sounds by two routes. Bus messages reach the I_ handlers, each of which plays one fixed
 * clip, while LateUpdate watches the player's ladder count and pose and plays a clip when they
 * change. Both routes end in Play, which looks the clip up by name on each call. Start looks for
 * the music only once, so RegisterGameSounds has to run before it for the loop to be heard.
 */
#include "content/SoundCues.h"

#include "bus/TARV.h"
#include "characters/CharacterAnimationsController.h"
#include "characters/CharacterInventory.h"
#include "characters/LadderMove.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"

void RegisterGameSounds(const std::string& assetsDir) {
    // Each name serves as both the file name and the catalogue key, so renaming one means changing
    // the matching Play or Load call too.
    for (const char* name : {"click", "pickup", "ladder_placed", "punch", "fall", "countdown", "countdown_go",
                             "stuck", "podium", "coins", "music"}) {
        if (auto clip = AudioClip::LoadWav(assetsDir + "/sounds/" + name + ".wav")) {
            ResourceCatalogue::RegisterAsset<AudioClip>(name, clip);
        }
    }
}

void SoundCues::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void SoundCues::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void SoundCues::Start() {
    AudioSource* music = Music.Get();
    if (music && !music->Clip) {
        music->Clip = ResourceCatalogue::Load<AudioClip>("music");
        music->Loop = true;
        if (music->Clip) {
            music->Play();
        }
    }
}

void SoundCues::Play(const std::string& clip, float volume) {
    AudioSource* source = Effects.Get();
    auto sound = ResourceCatalogue::Load<AudioClip>(clip);
    // A skipped sound is not counted in _played.
    if (!source || !sound || !source->IsActiveAndEnabled()) {
        return;
    }
    source->PlayOneShot(sound, volume);
    ++_played;
}

void SoundCues::I_StartGame_ButtonClicked(const TARVPayload&) {
    Play("click");
}

void SoundCues::I_RestartGame_ButtonClicked(const TARVPayload&) {
    Play("click");
}

void SoundCues::I_Controll_ButtonClicked(const TARVPayload&) {
    Play("click", 0.6f);
}

void SoundCues::I_PlayerFail(const TARVPayload&) {
    Play("fall");
}

void SoundCues::I_PlayerCompleteLevel(const TARVPayload&) {
    Play("podium");
}

void SoundCues::I_AddResource(const TARVPayload&) {
    Play("coins", 0.8f);
}

void SoundCues::LateUpdate() {
    LadderMove* player = _player.Get();
    if (!player) {
        // -1 means no count has been seen yet. Without this reset, a player starting with 0
        // ladders after one who held 5 would sound like a placement.
        _ladders = -1;
        for (LadderMove* move : GetScene().FindObjectsOfType<LadderMove>()) {
            if (move->IsPlayer) {
                _player = move;
                player = move;
                break;
            }
        }
        if (!player) {
            return;
        }
    }
    // The player's own actions, read from his inventory and his animation.
    if (auto* inventory = player->GetComponent<CharacterInventory>()) {
        const int count = inventory->LaddersCount();
        // Compares totals once a frame: going from 2 to 5 plays one pickup, not three.
        if (_ladders >= 0 && count > _ladders) {
            Play("pickup", 0.8f);
        } else if (_ladders >= 0 && count < _ladders) {
            Play("ladder_placed");
        }
        _ladders = count;
    }
    if (auto* animations = player->GetComponent<CharacterAnimationsController>()) {
        const AnimationType pose = animations->CurrentAnimation();
        // A held punch sounds once, on the frame it begins; going straight from punchLeft to
        // punchRight sounds again.
        if (pose != _pose && (pose == AnimationType::punchLeft || pose == AnimationType::punchRight)) {
            Play("punch");
        }
        _pose = pose;
    }
}
