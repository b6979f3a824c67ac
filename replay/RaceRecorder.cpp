/*
 * Drives one recording through a small state machine that bus messages and LateUpdate move along.
 * A stage 0 build message captures the starting state, loading complete attaches a ReplayTape to
 * the player, the level result fills in the outcome, and LateUpdate joins the tape's data to the
 * replay and passes it to the callback. _phase decides what counts, so a loading-complete or
 * result message out of turn starts or ends no recording. The tape sits on a scene object of its
 * own, which this class creates and destroys.
 */
#include "replay/RaceRecorder.h"

#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "characters/StartController.h"
#include "content/RaceOverlay.h"
#include "game/DataManager.h"
#include "messages/FlowMessages.h"
#include "outcome/FinishController.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "replay/ReplayTape.h"
#include "utils/CommonUtils.h"

using namespace Assets::Scripts::Interfaces;

void RaceRecorder::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<ILoadingStage, IRestartStage, ILoadingComplete, ILevelResult, IGlobalDestroy>(this);
}

void RaceRecorder::I_LoadingStage(const TARVPayload& data) {
    // Later stages of the same build are passed over, so the snapshot holds the state from its
    // start and not from midway.
    if (const auto* message = PayloadAs<LoadingStage_Message>(data); message && message->StageId == 0) {
        Snapshot();
        _phase = 1;
    }
}

void RaceRecorder::I_RestartStage(const TARVPayload& data) {
    if (const auto* message = PayloadAs<RestartStage_Message>(data); message && message->StageId == 0) {
        Snapshot();
        _phase = 1;
    }
}

void RaceRecorder::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void RaceRecorder::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
    if (ReplayTape* tape = _tape.Get()) {
        Scene::Active()->Destroy(tape->GetObject());
    }
}

void RaceRecorder::I_LoadingComplete(const TARVPayload& data) {
    (void)data;
    // A tape left from an earlier race goes first, even when no new one will start.
    if (ReplayTape* tape = _tape.Get()) {
        Scene::Active()->Destroy(tape->GetObject());
    }
    if (_phase != 1) {
        return;
    }
    const StartController* start = Scene::Active()->FindObjectOfType<StartController>(true);
    LadderMove* player = start ? start->Player.Get() : nullptr;
    // With no player there is nothing to record, and phase 0 makes the coming result pass
    // unheeded.
    if (!player) {
        _phase = 0;
        return;
    }
    ReplayTape& tape = Scene::Active()->CreateObject("ReplayTape").AddComponent<ReplayTape>();
    tape.RecordWindow(*player);
    _tape = &tape;
    _phase = 2;
}

void RaceRecorder::I_LevelResult(const TARVPayload& data) {
    const auto* message = PayloadAs<LevelResult_Message>(data);
    if (!message || _phase != 2) {
        return;
    }
    const FinishController* finish = Scene::Active()->FindObjectOfType<FinishController>(true);
    _replay.Fell = message->IsLose;
    // Place 0 stands for a fall, and also for a level without a finish controller.
    _replay.Place = !message->IsLose && finish ? finish->PlayerPlace() : 0;
    _phase = 3;
}

void RaceRecorder::I_GlobalDestroy(const TARVPayload& data) {
    (void)data;
    // Once the result is in, the tape must outlive the teardown of the level, or LateUpdate would
    // have nothing to hand on.
    if (_phase >= 3) {
        return;
    }
    if (ReplayTape* tape = _tape.Get()) {
        Scene::Active()->Destroy(tape->GetObject());
    }
    _phase = 0;
}

void RaceRecorder::Snapshot() {
    // A fresh Replay drops the steps and outcome of the race before.
    _replay = Replay();
    _replay.GameVersion = GameVersion;
    _replay.Source = "window";
    _replay.DataHash = DataHash;
    if (const PlayerSaveDataObject* record = DataManager::PlayerData()) {
        _replay.PlayerRecord = record->ToJson();
        _replay.Level = record->CurrentLevel;
        _replay.Difficulty = record->DifficultyLevel;
    }
    if (const GameSettingsDataObject* settings = DataManager::GameSettings()) {
        _replay.Settings = settings->ToJson();
    }
    if (const PauseController* pause = Scene::Active()->FindObjectOfType<PauseController>(true)) {
        _replay.StartsItself = pause->StartsAfterRebuild();
    }
    Random::Global().GetState(_replay.RandomState.data());
    CommonUtils::SelectionGenerator().GetState(_replay.SelectionState.data());
}

void RaceRecorder::LateUpdate() {
    // The tape closes the result's step after this; the race is handed on at the next frame's end.
    if (_phase == 4) {
        HandOn();
    } else if (_phase == 3) {
        _phase = 4;
    }
}

bool RaceRecorder::FinishNow() {
    if (_phase != 2 || !_tape) {
        return false;
    }
    const StartController* start = Scene::Active()->FindObjectOfType<StartController>(true);
    const LadderMove* player = start ? start->Player.Get() : nullptr;
    const FinishController* finish = Scene::Active()->FindObjectOfType<FinishController>(true);
    // No result message has come yet, so a missing or dead player counts as fallen, and a living
    // one gets the place held at this moment.
    _replay.Fell = !player || !player->IsAlive();
    _replay.Place = !_replay.Fell && finish ? finish->PlayerPlace() : 0;
    HandOn();
    return true;
}

void RaceRecorder::HandOn() {
    ReplayTape* tape = _tape.Get();
    // Phase 0 is set before the callback runs, so a FinishNow from inside it finds no race.
    _phase = 0;
    if (!tape) {
        return;
    }
    // The tape's data has to be taken before its object is destroyed below.
    _replay.Steps = tape->Steps();
    _replay.SecondHashes = tape->SecondHashes();
    _replay.StepChecks = tape->StepChecks();
    _replay.Positions = tape->Positions();
    _replay.FixedStepPhase = tape->FixedStepPhase();
    Scene::Active()->Destroy(tape->GetObject());
    ++_recorded;
    if (OnRaceRecorded) {
        OnRaceRecorded(_replay);
    }
}
