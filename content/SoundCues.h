#pragma once

#include <memory>
#include <string>

#include "bus/Interfaces.h"
#include "characters/AnimationType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class AudioSource;
class LadderMove;

// The game's sounds in a window: the music loop on the music group, and short effects on the
// effects group when the player clicks a button, picks up or places a ladder, punches, falls,
// reaches the podium or earns coins. Clips come from the catalogue by name (RegisterGameSounds);
// a missing clip is simply not played.
class SoundCues : public Component,
                  public TARVListener,
                  public Assets::Scripts::Interfaces::IStartGame_ButtonClicked,
                  public Assets::Scripts::Interfaces::IRestartGame_ButtonClicked,
                  public Assets::Scripts::Interfaces::IControll_ButtonClicked,
                  public Assets::Scripts::Interfaces::IPlayerFail,
                  public Assets::Scripts::Interfaces::IPlayerCompleteLevel,
                  public Assets::Scripts::Interfaces::IAddResource {
public:
    // The sources it plays on; set when the stage is built.
    Ref<AudioSource> Music;
    Ref<AudioSource> Effects;

    // Plays the clip of that name once on the effects source.
    void Play(const std::string& clip, float volume = 1.0f);
    // Effects played so far, for tests.
    int Played() const { return _played; }

    void I_StartGame_ButtonClicked(const TARVPayload& data) override;
    void I_RestartGame_ButtonClicked(const TARVPayload& data) override;
    void I_Controll_ButtonClicked(const TARVPayload& data) override;
    void I_PlayerFail(const TARVPayload& data) override;
    void I_PlayerCompleteLevel(const TARVPayload& data) override;
    void I_AddResource(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::IStartGame_ButtonClicked,
                  Assets::Scripts::Interfaces::IRestartGame_ButtonClicked,
                  Assets::Scripts::Interfaces::IControll_ButtonClicked,
                  Assets::Scripts::Interfaces::IPlayerFail, Assets::Scripts::Interfaces::IPlayerCompleteLevel,
                  Assets::Scripts::Interfaces::IAddResource>(this);
    }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Ref<LadderMove> _player;
    int _ladders = -1;
    AnimationType _pose = AnimationType::idle;
    int _played = 0;
};

// Loads the sound clips of assets/sounds into the catalogue under their file names ("click",
// "pickup", "ladder_placed", "punch", "fall", "countdown", "countdown_go", "podium", "coins",
// "music"). A missing or bad file is logged and skipped: the game runs without that sound.
void RegisterGameSounds(const std::string& assetsDir);
