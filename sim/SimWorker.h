#pragma once

// The simulator's worker (a process's share of a run: content registered once, a private data
// folder, one race after another) and what it needs; for the simulator and the replay check only.

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "bots/BotSpawner.h"
#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "content/GameContent.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "outcome/FinishController.h"
#include "outcome/ResourceManager.h"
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
#include "sim/Simulator.h"
#include "utils/CommonUtils.h"

namespace sim_worker {

using Assets::Scripts::Manager::DifficultyManager;
using Assets::Scripts::Manager::ResourceManager;

inline std::string Fixed(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    return buffer;
}

// Seconds the game has run, from its own clock.
inline float Now() {
    return static_cast<float>(Time::TimeSinceStartup());
}

inline int CommittedCoins() {
    return ResourceManager::GetResourceCountByType(ResourceManager::ResourceType::Coins, false);
}

// Watches one race from the start tap to its end.
class RaceWatch {
public:
    RaceWatch(RaceSession& session, RaceRecord& record) : _session(session), _record(record) {}

    void Begin() {
        _start = Now();
        _coinsBefore = CommittedCoins();
        _ratingsBefore = _session.Ratings().size();
        for (LadderMove* bot : _session.Bots()) {
            _bots.push_back({bot, bot->Position(), 0, 0});
        }
        _player = _session.Player();
    }

    // One frame has run. True when the race is over.
    bool Observe(float frameTime, float maxSeconds) {
        const float elapsed = Now() - _start;
        if (const LadderMove* player = _player.Get(); player && player->IsAlive()) {
            _lastRow = player->Position().y;
            _lastHeight = player->GetTransform().Position().y;
        } else if (!_record.Fell && _record.Place == 0) {
            _record.Fell = true;
            _record.FallRow = _lastRow;
            _record.FallHeight = _lastHeight;
        }
        const FinishController* finish = _session.Finish();
        const std::size_t finishers = finish ? finish->Winners().size() : 0;
        while (_record.PodiumTimes.size() < std::min<std::size_t>(finishers, 3)) {
            _record.PodiumTimes.push_back(elapsed);
        }
        if (finish && _record.Place == 0 && finish->PlayerPlace() > 0 && !_record.Fell) {
            _record.Place = finish->PlayerPlace();
        }
        for (BotWatch& bot : _bots) {
            const LadderMove* move = bot.Move.Get();
            if (!move || !move->IsAlive()) {
                continue;
            }
            if (move->IsCanMove && move->Position() == bot.Cell && !move->IsHorizontalMove()) {
                bot.Idle += frameTime;
                bot.IdleMax = std::max(bot.IdleMax, bot.Idle);
            } else {
                bot.Idle = 0;
            }
            bot.Cell = move->Position();
        }
        const bool payoutDone =
            _session.Ratings().size() > _ratingsBefore && !(finish && finish->IsClimbing());
        if (payoutDone && _outcomeAt < 0) {
            _outcomeAt = elapsed;
        }
        if (_outcomeAt >= 0) {
            // After the player's outcome, the rest of the podium gets a little time to arrive.
            const bool podiumFull = _record.PodiumTimes.size() >= 3;
            if (podiumFull || AllBotsDone() || elapsed - _outcomeAt > 20.0f) {
                return true;
            }
        }
        if (elapsed > maxSeconds) {
            _record.TimedOut = true;
            return true;
        }
        return false;
    }

    void End() {
        const float elapsed = Now() - _start;
        _record.RaceLength = _outcomeAt >= 0 ? _outcomeAt : elapsed;
        _record.Coins = CommittedCoins() - _coinsBefore;
        if (const PlayerSaveDataObject* saved = DataManager::PlayerData()) {
            _record.Points = saved->CurrentPoints;
            _record.Rating = saved->CurrentRating;
        }
        const FinishController* finish = _session.Finish();
        for (const BotWatch& bot : _bots) {
            const LadderMove* move = bot.Move.Get();
            bool finished = false;
            if (finish && move) {
                for (const FinishController::WinnerType& winner : finish->Winners()) {
                    finished = finished || winner.WinnerTransform.Get() == &move->GetObject();
                }
            }
            if ((!move || !move->IsAlive()) && !finished) {
                ++_record.BotsFell;
            }
            _record.BotIdleMax.push_back(bot.IdleMax);
        }
    }

private:
    struct BotWatch {
        Ref<LadderMove> Move;
        Vector2Int Cell;
        float Idle;
        float IdleMax;
    };

    bool AllBotsDone() const {
        for (const BotWatch& bot : _bots) {
            const LadderMove* move = bot.Move.Get();
            if (move && move->IsAlive() && move->IsCanMove) {
                return false;
            }
        }
        return true;
    }

    RaceSession& _session;
    RaceRecord& _record;
    std::vector<BotWatch> _bots;
    Ref<LadderMove> _player;
    float _start = 0;
    float _outcomeAt = -1;
    int _coinsBefore = 0;
    std::size_t _ratingsBefore = 0;
    int _lastRow = 0;
    float _lastHeight = 0;
};

// Puts the generators' states of a window's recording back when the level's build begins.
class StageZeroWatch : public TARVListener, public Assets::Scripts::Interfaces::ILoadingStage {
public:
    explicit StageZeroWatch(const Replay& replay) : _replay(replay) { TARV::AddAllInterfaceListeners(*this); }
    ~StageZeroWatch() override { TARV::RemoveAllInterfaceListeners(*this); }
    StageZeroWatch(const StageZeroWatch&) = delete;
    StageZeroWatch& operator=(const StageZeroWatch&) = delete;

    void I_LoadingStage(const TARVPayload& data) override {
        using Assets::Scripts::Interfaces::LoadingStage_Message;
        if (const auto* message = PayloadAs<LoadingStage_Message>(data); message && message->StageId == 0) {
            Random::Global().SetState(_replay.RandomState.data());
            CommonUtils::SelectionGenerator().SetState(_replay.SelectionState.data());
        }
    }
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingStage>(this);
    }

private:
    const Replay& _replay;
};

// One recorded step on the scene: a step that began a frame of the window gets that frame's
// input first (as the backend gave it), a later step of the same frame none.
inline void RunReplayStep(Scene& scene, const ReplayStep& step) {
    if (step.NewFrame) {
        const ReplayInput& input = step.Input;
        if (input.AppPause >= 0) {
            scene.SendApplicationPause(input.AppPause == 1);
        }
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
        Input::ClearEdges();
    }
    scene.RunFrame(step.FrameTime);
}

// Writes what a window's race started from (its player record and settings) into the data
// folder, for the game to load as it boots.
inline bool WriteReplayStart(const Replay& replay, std::string& error) {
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

// One process's share of a run: content registered once, a private data folder.
class Worker {
public:
    explicit Worker(const SimOptions& options) : _options(options) {}
    ~Worker() {
        _session.reset();
        if (!_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(_folder, ignored);
        }
    }

    bool Prepare(std::string& error) {
        LogCapture quiet;
        std::string pattern = (std::filesystem::temp_directory_path() / "rungway-sim-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            error =
                "sim: cannot create a data folder under " + std::filesystem::temp_directory_path().string();
            return false;
        }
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
            _dataHash = GameDataHash(_options.AssetsDir, error);
            if (_dataHash == 0) {
                error = "sim: " + error;
                return false;
            }
        }
        return true;
    }

    // Race index of a fixed-difficulty run: a new record and a new game each time.
    bool RunFixed(int index, RaceRecord& record) {
        LogCapture quiet;
        const std::uint64_t seed = RaceSeed(_options.Seed, index);
        if (!BootFixed(seed, _options.Difficulty)) {
            return false;
        }
        record.Index = index;
        record.Seed = seed;
        return RunRace(record);
    }

    // A new record at difficulty and a new game from seed, up to the level being ready.
    bool BootFixed(std::uint64_t seed, int difficulty) {
        _session.reset();
        RaceSession::ResetProcessState(seed);
        std::error_code ignored;
        std::filesystem::remove(_folder + "/pp.dat", ignored);
        std::filesystem::remove(_folder + "/gs.dat", ignored);
        DataManager::Init();
        DifficultyManager::SetDifficultyLevel(difficulty);
        DataManager::Reset();
        _session = std::make_unique<RaceSession>();
        return _session->Boot();
    }

    // Plays a recorded race on the booted game: the autopilot is put on the player as the run did
    // (so every component sits where it sat) but idles, and the tape gives the recorded requests.
    bool PlayReplay(const Replay& replay, ReplayTape*& tape) {
        LogCapture quiet;
        if (!BootFixed(replay.Seed, replay.Difficulty)) {
            return false;
        }
        LadderMove* player = _session->Player();
        if (!player) {
            return false;
        }
        _session->Drive(*player, replay.Skill, replay.Seed).SetEnabled(false);
        tape = &_session->GetScene().CreateObject("ReplayTape").AddComponent<ReplayTape>();
        tape->Play(*player, replay);
        _session->TapStart();
        while (!tape->Done()) {
            _session->SetFrameTime(tape->NextFrameTime());
            _session->Step();
        }
        return true;
    }

    // Plays a race recorded in the window: the game boots headless on the recorded player record
    // and settings, takes the generators' states of the recording once the level is ready, and then
    // gets every frame's input as the window's backend gave it, step by step.
    bool PlayWindowReplay(const Replay& replay, ReplayTape*& tape, std::string& error) {
        LogCapture quiet;
        _session.reset();
        RaceSession::ResetProcessState(replay.Seed);
        std::error_code ignored;
        std::filesystem::remove(_folder + "/pp.dat", ignored);
        std::filesystem::remove(_folder + "/gs.dat", ignored);
        if (!WriteReplayStart(replay, error)) {
            return false;
        }
        _session = std::make_unique<RaceSession>();
        // The level is built from the generators as they stood when the window began building it.
        StageZeroWatch restore(replay);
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
        scene.SetFixedStepPhase(replay.FixedStepPhase);
        for (const ReplayStep& step : replay.Steps) {
            RunReplayStep(scene, step);
        }
        return true;
    }

    RaceSession* Session() { return _session.get(); }

    // The next level of a campaign: the first boots, later ones restart from the end screen.
    bool RunCampaignLevel(int index, RaceRecord& record) {
        LogCapture quiet;
        if (!_session) {
            RaceSession::ResetProcessState(RaceSeed(_options.Seed, 0));
            _session = std::make_unique<RaceSession>();
            if (!_session->Boot()) {
                return false;
            }
        } else {
            _session->TapRestart();
            if (!_session->RunUntilReady()) {
                return false;
            }
        }
        record.Index = index;
        record.Seed = RaceSeed(_options.Seed, index);
        return RunRace(record);
    }

private:
    bool RunRace(RaceRecord& record) {
        const int framesBefore = _session->Frames();
        const float bootedAt = Now();
        (void)bootedAt;
        record.Difficulty = DifficultyManager::DifficultyLevel();
        if (const LevelGenerator* generator = _session->Generator()) {
            record.Columns = generator->Width();
            record.Cells = generator->Height();
        }
        record.Bots = static_cast<int>(_session->Bots().size());
        LadderMove* player = _session->Player();
        if (!player) {
            return false;
        }
        _session->Drive(*player, _options.Skill, record.Seed);
        ReplayTape* tape = nullptr;
        if (!_options.ReplayDir.empty()) {
            // Made right after the autopilot, where a replay's tape will stand.
            tape = &_session->GetScene().CreateObject("ReplayTape").AddComponent<ReplayTape>();
            tape->Record(*player);
        }
        RaceWatch watch(*_session, record);
        _session->TapStart();
        watch.Begin();
        const float frameTime =
            Time::TargetFrameRate() > 0 ? 1.0f / static_cast<float>(Time::TargetFrameRate()) : 1.0f / 60.0f;
        do {
            _session->Step();
        } while (!watch.Observe(frameTime, _options.MaxRaceSeconds));
        watch.End();
        record.Frames = _session->Frames() - framesBefore;
        record.SimulatedSeconds = static_cast<float>(record.Frames) * frameTime;
        if (tape && WantsReplay(record)) {
            Replay replay;
            replay.GameVersion = _options.GameVersion;
            replay.Source = "sim";
            replay.Seed = record.Seed;
            replay.Level = 1;
            replay.Difficulty = record.Difficulty;
            replay.Skill = _options.Skill;
            replay.DataHash = _dataHash;
            replay.Steps = tape->Steps();
            replay.SecondHashes = tape->SecondHashes();
            replay.StepChecks = tape->StepChecks();
            replay.Place = record.Place;
            replay.Fell = record.Fell;
            std::string error;
            if (!WriteReplayFile(_options.ReplayDir + "/" + ReplayFileName(record.Index), replay, error)) {
                _replayError = error;
                return false;
            }
        }
        return true;
    }

    bool WantsReplay(const RaceRecord& record) const {
        if (_options.ReplayFilter == "early-fall") {
            return record.Fell && record.RaceLength < 10.0f;
        }
        if (_options.ReplayFilter == "idle") {
            return std::any_of(record.BotIdleMax.begin(), record.BotIdleMax.end(),
                               [](float idle) { return idle > 10.0f; });
        }
        return true;
    }

public:
    const std::string& ReplayError() const { return _replayError; }

private:
    const SimOptions& _options;
    std::string _folder;
    std::unique_ptr<RaceSession> _session;
    std::uint64_t _dataHash = 0;
    std::string _replayError;
};

}  // namespace sim_worker
