/*
 * Runs races one after another in a private temporary data folder and rebuilds recorded ones.
 * Prepare must succeed first, since it makes the folder and registers the content. A race then
 * boots a session (or restarts the campaign's), gets an autopilot and perhaps a tape, and is
 * stepped until its watch ends it. Replays take the same boot path, but a tape or the recorded
 * input steers the player. The session is shared state: each fixed race or replay replaces it,
 * while campaign levels carry it on.
 */
#include "sim/SimWorker.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "characters/LadderMove.h"
#include "content/GameContent.h"
#include "content/RaceOverlay.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/PointerInput.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveWriter.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayTape.h"
#include "sim/PlayerAutopilot.h"
#include "sim/RaceSession.h"
#include "sim/RaceWatch.h"
#include "utils/CommonUtils.h"

using Assets::Scripts::Manager::DifficultyManager;

namespace sim_worker {

// Listens from construction to destruction, so it has to exist before the session boots. The
// replay is held by reference and must outlive it.
StageZeroWatch::StageZeroWatch(const Replay& replay) : _replay(replay) {
    TARV::AddAllInterfaceListeners(*this);
}

StageZeroWatch::~StageZeroWatch() {
    TARV::RemoveAllInterfaceListeners(*this);
}

// Acts at stage 0 only, before later stages draw random numbers for the level. Restoring at a
// later stage would rewind the generators halfway through the build.
void StageZeroWatch::I_LoadingStage(const TARVPayload& data) {
    using Assets::Scripts::Interfaces::LoadingStage_Message;
    const auto* message = PayloadAs<LoadingStage_Message>(data);
    if (!message || message->StageId != 0) {
        return;
    }
    if (_replay.Source == "window") {
        if (PauseController* pause = Scene::Active()->FindObjectOfType<PauseController>(true);
            pause && _replay.StartsItself) {
            pause->StartAfterRebuild();
        }
        // Both generators are restored together, because a replay with only one of them put back
        // would drift from the recording at the first draw from the other.
        Random::Global().SetState(_replay.RandomState.data());
        CommonUtils::SelectionGenerator().SetState(_replay.SelectionState.data());
    } else {
        RaceSession::SeedGenerators(_replay.Seed);
    }
}

// Input is set before the frame runs, so the scene sees it in the same step. The step's own
// recorded frame time is used, not a fixed rate.
void RunReplayStep(Scene& scene, const ReplayStep& step) {
    if (step.NewFrame) {
        const ReplayInput& input = step.Input;
        // A negative value means that no pause change was recorded; 1 sends a pause and 0 sends a
        // resume.
        if (input.AppPause >= 0) {
            scene.SendApplicationPause(input.AppPause == 1);
        }
        // A size of 0 or less in either direction leaves the screen as it is, and an unchanged
        // size isn't set again.
        if (input.ScreenWidth > 0 && input.ScreenHeight > 0 &&
            (input.ScreenWidth != Camera::ScreenWidth() || input.ScreenHeight != Camera::ScreenHeight())) {
            Camera::SetScreenSize(input.ScreenWidth, input.ScreenHeight);
        }
        Input::SetKeys(input.Keys);
        Input::SetStick(input.Stick);
        if (input.PressAndRelease) {
            PointerInput::PressAndRelease(input.Pointer);
        } else {
            PointerInput::SetPointer(input.Pointer, input.PointerHeld);
        }
    } else {
        // A further step within the same frame keeps held input but drops the edges, so that one
        // key press doesn't count once per step.
        Input::ClearEdges();
    }
    scene.RunFrame(step.FrameTime);
}

// Both texts are parsed before either is stored, so a bad settings text leaves the files unwritten
// even when the player record was good. The flush comes before the reset because the game is to
// read these files back when it boots.
bool WriteReplayStart(const Replay& replay, std::string& error) {
    DataManager::Init();
    PlayerSaveDataObject record;
    GameSettingsDataObject settings;
    if (!PlayerSaveDataObject::Parse(replay.PlayerRecord, record, error) ||
        !GameSettingsDataObject::Parse(replay.Settings, settings, error)) {
        error = "its player record or settings cannot be read: " + error;
        return false;
    }
    *DataManager::PlayerData() = record;
    *DataManager::GameSettings() = settings;
    DataManager::SavePlayerData();
    DataManager::SaveGameSettings();
    SaveWriter::Flush();
    DataManager::Reset();
    return true;
}

// Only the plans are taken over. The options are kept by reference and must outlive the worker.
Worker::Worker(const SimOptions& options, std::vector<RacePlan> plans)
    : _options(options), _plans(std::move(plans)) {}

// The session goes first, while the folder holding its data still exists. An empty folder name
// means Prepare made none, so there is nothing to remove. Removal errors are dropped because a
// destructor has no way to report them.
Worker::~Worker() {
    _session.reset();
    if (!_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
}

// Gives this process its own data folder before the content is registered, so that jobs running
// side by side don't share save files. Log output is captured meanwhile, and its first error is
// used to explain a failed load.
bool Worker::Prepare(std::string& error) {
    LogCapture quiet;
    std::string pattern = (std::filesystem::temp_directory_path() / "rungway-sim-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so from here on the pattern holds the real
    // path.
    if (!::mkdtemp(pattern.data())) {
        error = "sim: cannot create a data folder under " + std::filesystem::temp_directory_path().string();
        return false;
    }
    // Stored before the steps that can still fail, so the destructor removes the folder after a
    // failed Prepare too.
    _folder = pattern;
    if (!DataFolder::Set(_folder, &error)) {
        return false;
    }
    // The folder goes when the run ends: its files need no trip to the disk.
    SaveWriter::SetDurable(false);
    RaceSession::ResetProcessState(_options.Seed);
    if (!RegisterGameContent(_options.AssetsDir)) {
        error = "sim: the game content in " + _options.AssetsDir + " cannot be loaded";
        for (const LogCapture::Entry& entry : quiet.Entries()) {
            if (entry.Level == LogLevel::Error) {
                error += ": " + entry.Text;
                break;
            }
        }
        return false;
    }
    if (!_options.ReplayDir.empty()) {
        // A hash of 0 stands for failure. It is worked out once here, only when replays are
        // wanted, and copied into each replay.
        _dataHash = GameDataHash(_options.AssetsDir, error);
        if (_dataHash == 0) {
            error = "sim: " + error;
            return false;
        }
    }
    return true;
}

// The line is the summary text, a tab and the JSON, which RunSimulation splits at the first tab.
// On failure an empty result means the race could not be set up, while a replay error is passed on
// as text.
bool Worker::Run(int unit, std::string& result) {
    RaceRecord record;
    if (!RunFixed(unit, record)) {
        result = _replayError.empty() ? "" : "sim: " + _replayError;
        return false;
    }
    result = SummaryText(Summarize(record)) + "\t" + RaceToJson(record);
    return true;
}

void Worker::ClearRecord() {
    // On the first race there is nothing to delete, so errors from a missing file are ignored.
    std::error_code ignored;
    std::filesystem::remove(_folder + "/pp.dat", ignored);
    std::filesystem::remove(_folder + "/gs.dat", ignored);
}

// The old session is dropped before the process state is reset and its files are deleted, so the
// next race doesn't start from the last one's record. The difficulty is set while the data manager
// is up, before the new session exists, and the seed is handed over before Boot builds the level.
bool Worker::BootFixed(std::uint64_t seed, int difficulty) {
    _session.reset();
    RaceSession::ResetProcessState(seed);
    ClearRecord();
    DataManager::Init();
    DifficultyManager::SetDifficultyLevel(difficulty);
    DataManager::Reset();
    _session = std::make_unique<RaceSession>();
    _session->SeedNextLevel(seed);
    return _session->Boot();
}

// Follows the order of BootFixed, but the replay's saved record and settings take the place of the
// new record. A parse failure is kept in _replayError.
bool Worker::BootOnRecord(const Replay& replay) {
    _session.reset();
    RaceSession::ResetProcessState(replay.Seed);
    ClearRecord();
    std::string error;
    if (!WriteReplayStart(replay, error)) {
        _replayError = error;
        return false;
    }
    _session = std::make_unique<RaceSession>();
    _session->SeedNextLevel(replay.Seed);
    return _session->Boot();
}

bool Worker::RunFixed(int unit, RaceRecord& record) {
    LogCapture quiet;
    const RacePlan& plan = _plans.at(static_cast<std::size_t>(unit));
    _campaign = false;
    // The seed comes from the plan's seed index, not from the unit. In a sweep with 10 races per
    // cell and a first race of 0, units 0 and 10 both have index 0 and so the same seed. A unit
    // outside the plans makes at() throw.
    const std::uint64_t seed = RaceSeed(_options.Seed, plan.SeedIndex);
    if (!BootFixed(seed, plan.Difficulty)) {
        return false;
    }
    record.Index = unit;
    record.Seed = seed;
    return RunRace(record, plan.Skill);
}

bool Worker::RunCampaignLevel(int index, RaceRecord& record) {
    LogCapture quiet;
    const std::uint64_t seed = RaceSeed(_options.Seed, _options.FirstRace + index);
    // No record is cleared here, since the levels of a campaign build on each other. The existence
    // of the session tells the first level from the later ones.
    if (!_session) {
        RaceSession::ResetProcessState(seed);
        _session = std::make_unique<RaceSession>();
        _session->SeedNextLevel(seed);
        if (!_session->Boot()) {
            return false;
        }
    } else {
        // The seed has to be in place before the tap, because the restart is what begins building
        // the next level.
        _session->SeedNextLevel(seed);
        _session->TapRestart();
        if (!_session->RunUntilReady()) {
            return false;
        }
    }
    record.Index = index;
    record.Seed = seed;
    _campaign = true;
    return RunRace(record, _options.Skill);
}

// An empty player record marks a fixed race, rebuilt from seed and difficulty; otherwise the
// stored record is used. The tape belongs to the session's scene, so the returned pointer is good
// only until the session is replaced.
bool Worker::PlayReplay(const Replay& replay, ReplayTape*& tape) {
    LogCapture quiet;
    if (replay.PlayerRecord.empty() ? !BootFixed(replay.Seed, replay.Difficulty) : !BootOnRecord(replay)) {
        return false;
    }
    LadderMove* player = _session->Player();
    if (!player) {
        return false;
    }
    // The disabled autopilot is still added, and the tape after it, to match the component order
    // RunRace had while recording.
    _session->Drive(*player, replay.Skill, replay.Seed).SetEnabled(false);
    tape = &_session->GetScene().CreateObject("ReplayTape").AddComponent<ReplayTape>();
    tape->Play(*player, replay);
    _session->TapStart();
    while (!tape->Done()) {
        // The tape's frame time must be set before each step, or the recorded requests would meet
        // a different clock.
        _session->SetFrameTime(tape->NextFrameTime());
        _session->Step();
    }
    return true;
}

bool Worker::PlayWindowReplay(const Replay& replay, ReplayTape*& tape, std::string& error) {
    LogCapture quiet;
    _session.reset();
    RaceSession::ResetProcessState(replay.Seed);
    ClearRecord();
    if (!WriteReplayStart(replay, error)) {
        return false;
    }
    _session = std::make_unique<RaceSession>();
    // The level is built from the generators as they stood when the window began building it.
    StageZeroWatch restore(replay);
    // The loading stages run inside Boot, while the watch above is listening.
    if (!_session->Boot()) {
        error = "the level could not be built";
        return false;
    }
    LadderMove* player = _session->Player();
    if (!player) {
        error = "the level has no player";
        return false;
    }
    tape = &_session->GetScene().CreateObject("ReplayTape").AddComponent<ReplayTape>();
    tape->Play(*player, replay);
    // Playing feeds the input only: the game's own input path makes the requests.
    tape->SetIssuesRequests(false);
    Scene& scene = _session->GetScene();
    // Set before the first step, so that physics steps fall in the same frames as in the
    // recording.
    scene.SetFixedStepPhase(replay.FixedStepPhase);
    for (const ReplayStep& step : replay.Steps) {
        RunReplayStep(scene, step);
    }
    return true;
}

// Expects a session whose level is ready, and a record with its index and seed filled in. Returns
// false with an empty _replayError when there is no player, which callers report as a failed
// setup.
bool Worker::RunRace(RaceRecord& record, float skill) {
    _replayError.clear();
    // A campaign keeps one session, so its frame count runs on; the difference taken at the end
    // covers this level alone.
    const int framesBefore = _session->Frames();
    record.Difficulty = DifficultyManager::DifficultyLevel();
    record.Skill = skill;
    if (const LevelGenerator* generator = _session->Generator()) {
        record.Columns = generator->Width();
        record.Cells = generator->Height();
    }
    record.Bots = static_cast<int>(_session->Bots().size());
    LadderMove* player = _session->Player();
    if (!player) {
        return false;
    }
    _session->Drive(*player, skill, record.Seed);
    ReplayTape* tape = nullptr;
    if (!_options.ReplayDir.empty()) {
        // Made right after the autopilot, where a replay's tape will stand.
        tape = &_session->GetScene().CreateObject("ReplayTape").AddComponent<ReplayTape>();
        tape->Record(*player);
    }
    RaceWatch watch(*_session, record);
    _session->TapStart();
    watch.Begin();
    // A target rate of 0 or less falls back to 60 frames a second. At that rate 1800 frames are
    // reported as 30 simulated seconds.
    const float frameTime =
        Time::TargetFrameRate() > 0 ? 1.0f / static_cast<float>(Time::TargetFrameRate()) : 1.0f / 60.0f;
    do {
        _session->Step();
    } while (!watch.Observe(frameTime, _options.MaxRaceSeconds));
    watch.End();
    record.Frames = _session->Frames() - framesBefore;
    record.SimulatedSeconds = static_cast<float>(record.Frames) * frameTime;
    // Without a tape, or when the filter passes the race over, the race counts as run. If a wanted
    // replay cannot be written, the race fails.
    return !tape || !WantsReplay(record) || WriteReplay(record, *tape);
}

// Both limits are strict: a fall at exactly 10 seconds isn't early. A filter other than these two
// keeps each race.
bool Worker::WantsReplay(const RaceRecord& record) const {
    if (_options.ReplayFilter == "early-fall") {
        return record.Fell && record.RaceLength < 10.0f;
    }
    if (_options.ReplayFilter == "idle") {
        return std::any_of(record.BotRecords.begin(), record.BotRecords.end(),
                           [](const BotRecord& bot) { return bot.IdleMax > 10.0f; });
    }
    return true;
}

// For a fixed race the player record stays empty, and that is what sends PlayReplay down the seed
// and difficulty path.
bool Worker::WriteReplay(const RaceRecord& record, const ReplayTape& tape) {
    Replay replay;
    replay.GameVersion = _options.GameVersion;
    replay.Source = "sim";
    replay.Seed = record.Seed;
    replay.Level = _session->BuildLevel();
    // A campaign's level is played on the record the last ones left; a fixed race's record is a
    // new one at its difficulty, which the rebuild makes again.
    if (_campaign) {
        replay.PlayerRecord = _session->BuildRecord();
        replay.Settings = _session->BuildSettings();
    }
    replay.Difficulty = record.Difficulty;
    replay.Skill = record.Skill;
    replay.DataHash = _dataHash;
    replay.Steps = tape.Steps();
    replay.SecondHashes = tape.SecondHashes();
    replay.StepChecks = tape.StepChecks();
    replay.Place = record.Place;
    replay.Fell = record.Fell;
    return WriteReplayFile(_options.ReplayDir + "/" + ReplayFileName(record.Index), replay, _replayError);
}

}  // namespace sim_worker
