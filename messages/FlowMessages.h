#pragma once

#include "bus/TARVMessageBase.h"

// Frame, loading-stage and game-flow records.
namespace Assets::Scripts::Interfaces {

// The update pump sends Update, LateUpdate and FixedUpdate without payload; these records exist so
// that the event and its record keep one name.
class Update_Message : public TARVBaseMessage {
public:
    Update_Message() : TARVBaseMessage(TARV::Events::Update) {}
};

class LateUpdate_Message : public TARVBaseMessage {
public:
    LateUpdate_Message() : TARVBaseMessage(TARV::Events::LateUpdate) {}
};

class FixedUpdate_Message : public TARVBaseMessage {
public:
    FixedUpdate_Message() : TARVBaseMessage(TARV::Events::FixedUpdate) {}
};

class LoadingStage_Message : public TARVBaseMessage {
public:
    explicit LoadingStage_Message(int stageId)
        : TARVBaseMessage(TARV::Events::LoadingStage), StageId(stageId) {}

    // 0 to 9.
    int StageId = 0;
};

class RestartStage_Message : public TARVBaseMessage {
public:
    explicit RestartStage_Message(int stageId)
        : TARVBaseMessage(TARV::Events::RestartStage), StageId(stageId) {}

    int StageId = 0;
};

class LoadingComplete_Message : public TARVBaseMessage {
public:
    LoadingComplete_Message() : TARVBaseMessage(TARV::Events::LoadingComplete) {}
};

class UpdateLoadingProgress_Message : public TARVRecord {
public:
    explicit UpdateLoadingProgress_Message(float progress) : Progress(progress) {}

    // Fraction of the stages done, 0 to 1.
    float Progress = 0;
};

class GlobalDestroy_Message : public TARVBaseMessage {
public:
    GlobalDestroy_Message() : TARVBaseMessage(TARV::Events::GlobalDestroy) {}
};

class GamePause_Message : public TARVBaseMessage {
public:
    explicit GamePause_Message(bool isPaused)
        : TARVBaseMessage(TARV::Events::GamePause), IsPaused(isPaused) {}

    // True pauses, false resumes.
    bool IsPaused = false;
};

class RestartGame_Message : public TARVBaseMessage {
public:
    explicit RestartGame_Message(bool _isCompleteLevel)
        : TARVBaseMessage(TARV::Events::RestartGame), IsCompleteLevel(_isCompleteLevel) {}

    // True when the level was won: the restart advances to the next level.
    bool IsCompleteLevel = false;
};

class PlayerCompleteLevel_Message : public TARVBaseMessage {
public:
    PlayerCompleteLevel_Message(int currency, int score, bool bestScore)
        : TARVBaseMessage(TARV::Events::PlayerCompleteLevel),
          Currency(currency),
          Score(score),
          BestScore(bestScore) {}

    int Currency = 0;
    int Score = 0;
    bool BestScore = false;
};

class PlayerFail_Message : public TARVBaseMessage {
public:
    explicit PlayerFail_Message(int currenctyCollected)
        : TARVBaseMessage(TARV::Events::PlayerFail), CurrencyCollected(currenctyCollected) {}

    int CurrencyCollected = 0;
};

class LevelResult_Message : public TARVBaseMessage {
public:
    explicit LevelResult_Message(bool isLose) : TARVBaseMessage(TARV::Events::LevelResult), IsLose(isLose) {}

    // True when the player lost the race.
    bool IsLose = false;
};

class ContinueGameAfterFail_Message : public TARVRecord {
public:
    ContinueGameAfterFail_Message() = default;
};

// The button events travel with the button's EntityCustomData, not with these records.
class StartGame_ButtonClicked_Message : public TARVBaseMessage {
public:
    StartGame_ButtonClicked_Message() : TARVBaseMessage(TARV::Events::StartGame_ButtonClicked) {}
};

class RestartGame_ButtonClicked_Message : public TARVBaseMessage {
public:
    RestartGame_ButtonClicked_Message() : TARVBaseMessage(TARV::Events::RestartGame_ButtonClicked) {}
};

class Controll_ButtonClicked_Message : public TARVBaseMessage {
public:
    Controll_ButtonClicked_Message() : TARVBaseMessage(TARV::Events::Controll_ButtonClicked) {}
};

}  // namespace Assets::Scripts::Interfaces
