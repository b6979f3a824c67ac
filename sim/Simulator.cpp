#include "sim/Simulator.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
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
#include "utils/CommonUtils.h"

using Assets::Scripts::Manager::DifficultyManager;
using Assets::Scripts::Manager::ResourceManager;

namespace {

std::string Fixed(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    return buffer;
}

// Seconds the game has run, from its own clock.
float Now() {
    return static_cast<float>(Time::TimeSinceStartup());
}

int CommittedCoins() {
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

// Set by SIGINT or SIGTERM: every process stops after its current race and removes its folder.
volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) {
    gInterrupted = 1;
}

// Routes SIGINT and SIGTERM to OnInterrupt while it lives (the forked jobs inherit it).
class InterruptGuard {
public:
    InterruptGuard() {
        gInterrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a wait in poll returns at once, so the jobs can be told.
        ::sigaction(SIGINT, &action, &_int);
        ::sigaction(SIGTERM, &action, &_term);
    }
    ~InterruptGuard() {
        ::sigaction(SIGINT, &_int, nullptr);
        ::sigaction(SIGTERM, &_term, nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction _int {};
    struct sigaction _term {};
};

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
            if (step.NewFrame) {
                const ReplayInput& input = step.Input;
                if (input.AppPause >= 0) {
                    scene.SendApplicationPause(input.AppPause == 1);
                }
                if (input.ScreenWidth > 0 && input.ScreenHeight > 0 &&
                    (input.ScreenWidth != Camera::ScreenWidth() ||
                     input.ScreenHeight != Camera::ScreenHeight())) {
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

// The numbers the summary needs, passed from a worker process with the race's line.
std::string SummaryFields(const RaceRecord& r) {
    std::ostringstream out;
    out << r.Place << ' ' << (r.Fell ? 1 : 0) << ' ' << Fixed(r.RaceLength) << ' ' << r.Coins << ' '
        << Fixed(r.SimulatedSeconds);
    return out.str();
}

struct Collected {
    std::string Json;
    RaceRecord Summary;
};

RaceRecord ParseSummaryFields(const std::string& text) {
    std::istringstream in(text);
    RaceRecord r;
    int fell = 0;
    in >> r.Place >> fell >> r.RaceLength >> r.Coins >> r.SimulatedSeconds;
    r.Fell = fell != 0;
    return r;
}

void DrawProgress(std::ostream& out, int done, int total, double wallSeconds) {
    const int width = 30;
    const int filled = total > 0 ? done * width / total : width;
    const double left = done > 0 ? wallSeconds / done * (total - done) : 0.0;
    char line[128];
    std::snprintf(line, sizeof line, "\r[%-*s] %d/%d  %.1f s left ", width, std::string(filled, '#').c_str(),
                  done, total, left);
    out << line << std::flush;
}

void WriteSummary(std::ostream& out, const std::vector<Collected>& races, double wallSeconds, long peakKb) {
    int podium = 0;
    int falls = 0;
    long coins = 0;
    double simulated = 0;
    std::vector<float> lengths;
    for (const Collected& race : races) {
        podium += race.Summary.Place >= 1 && race.Summary.Place <= 3 ? 1 : 0;
        falls += race.Summary.Fell ? 1 : 0;
        coins += race.Summary.Coins;
        simulated += race.Summary.SimulatedSeconds;
        lengths.push_back(race.Summary.RaceLength);
    }
    std::sort(lengths.begin(), lengths.end());
    const std::size_t n = races.size();
    const double median =
        n == 0
            ? 0.0
            : (n % 2 == 1 ? lengths[n / 2] : (static_cast<double>(lengths[n / 2 - 1]) + lengths[n / 2]) / 2);
    const auto rate = [n](int count) { return n == 0 ? 0.0 : 100.0 * count / static_cast<double>(n); };
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "races               %zu\n"
                  "podium rate         %.1f %%\n"
                  "fall rate           %.1f %%\n"
                  "median race length  %.2f s\n"
                  "coins per race      %.2f\n",
                  n, rate(podium), rate(falls), median, n == 0 ? 0.0 : static_cast<double>(coins) / n);
    out << buffer;
    std::snprintf(buffer, sizeof buffer,
                  "speed               %.0f x real time (%.1f s simulated in %.2f s)\n",
                  wallSeconds > 0 ? simulated / wallSeconds : 0.0, simulated, wallSeconds);
    out << buffer;
    std::snprintf(buffer, sizeof buffer, "peak memory         %.1f MB\n",
                  static_cast<double>(peakKb) / 1024.0);
    out << buffer;
}

long PeakKilobytes() {
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return std::max(self.ru_maxrss, children.ru_maxrss);
}

// A worker process: runs races index % jobs == job and writes "index<TAB>fields<TAB>json" lines.
[[noreturn]] void RunChild(const SimOptions& options, int job, int fd) {
    int code = 0;
    {
        Worker worker(options);
        std::string error;
        if (!worker.Prepare(error)) {
            const std::string line = "E\t" + error + "\n";
            [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
            code = 1;
        } else {
            for (int i = job; i < options.Races && !gInterrupted; i += options.Jobs) {
                RaceRecord record;
                std::string line;
                if (worker.RunFixed(i, record)) {
                    line =
                        std::to_string(i) + "\t" + SummaryFields(record) + "\t" + RaceToJson(record) + "\n";
                } else if (!worker.ReplayError().empty()) {
                    line = "E\tsim: " + worker.ReplayError() + "\n";
                    code = 1;
                } else {
                    line = "E\tsim: race " + std::to_string(i) + " could not be set up\n";
                    code = 1;
                }
                const char* data = line.data();
                std::size_t left = line.size();
                while (left > 0) {
                    const ssize_t written = ::write(fd, data, left);
                    if (written <= 0) {
                        break;
                    }
                    data += written;
                    left -= static_cast<std::size_t>(written);
                }
                if (code != 0) {
                    break;
                }
            }
        }
    }
    ::close(fd);
    ::_exit(gInterrupted ? InterruptedExit : code);
}

}  // namespace

std::uint64_t RaceSeed(std::uint64_t seed, int index) {
    // splitmix64 of the pair: neighbouring indices give unrelated seeds.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string ReplayFileName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "race-%05d.rwr", index);
    return name;
}

int CheckReplay(const std::string& path, const std::string& assetsDir, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::uint64_t dataHash = GameDataHash(assetsDir, error);
    if (dataHash == 0) {
        err << "replay: " << error << "\n";
        return 1;
    }
    const std::optional<Replay> replay = ReadReplayFile(path, dataHash, error);
    if (!replay) {
        err << "replay: " << error << "\n";
        return 1;
    }
    if (replay->Source != "sim" && replay->Source != "window") {
        err << "replay: " << path << ": recorded by \"" << replay->Source
            << "\", which this game does not know\n";
        return 1;
    }
    SimOptions options;
    options.AssetsDir = assetsDir;
    options.Seed = replay->Seed;
    Worker worker(options);
    if (!worker.Prepare(error)) {
        err << "replay: " << error << "\n";
        return 1;
    }
    ReplayTape* tape = nullptr;
    const bool played = replay->Source == "window" ? worker.PlayWindowReplay(*replay, tape, error)
                                                   : worker.PlayReplay(*replay, tape);
    if (!played || !tape) {
        err << "replay: " << path << ": the race could not be set up" << (error.empty() ? "" : ": " + error)
            << "\n";
        return 1;
    }
    RaceSession& session = *worker.Session();
    const LadderMove* player = session.Player();
    const FinishController* finish = session.Finish();
    const bool fell = !player || !player->IsAlive();
    const int place = !fell && finish ? finish->PlayerPlace() : 0;
    const auto outcome = [](int p, bool f) {
        return f ? std::string("fell") : p > 0 ? "place " + std::to_string(p) : std::string("no place");
    };
    out << "replay " << path << ": " << outcome(place, fell) << ", " << tape->StepsRun() << " steps";
    if (tape->DivergedStep() >= 0 || place != replay->Place || fell != replay->Fell) {
        out << ", differs\n";
        err << "replay: " << path << ": the rebuilt race parts from the recording";
        if (tape->DivergedStep() >= 0) {
            err << " at step " << tape->DivergedStep();
        }
        if (tape->DivergedSecond() >= 0) {
            err << " (the state hash of second " << tape->DivergedSecond() << " differs)";
        }
        err << "; recorded " << outcome(replay->Place, replay->Fell) << ", rebuilt " << outcome(place, fell)
            << "\n";
        return 1;
    }
    out << ", identical to the recording\n";
    return 0;
}

std::string ValidateSimOptions(const SimOptions& options) {
    if (options.ReplayFilter != "all" && options.ReplayFilter != "early-fall" &&
        options.ReplayFilter != "idle") {
        return "--replay-filter must be all, early-fall or idle";
    }
    if (options.Races < 1) {
        return "--races must be at least 1";
    }
    if (options.Difficulty < 0) {
        return "--difficulty must be 0 or more";
    }
    if (!(options.Skill >= 0.0f && options.Skill <= 1.0f)) {
        return "--skill must be between 0 and 1";
    }
    if (options.Jobs < 1 || options.Jobs > 256) {
        return "--jobs must be between 1 and 256";
    }
    return "";
}

std::string RaceToJson(const RaceRecord& r) {
    std::ostringstream out;
    out << "{\"race\":" << r.Index << ",\"seed\":" << r.Seed << ",\"difficulty\":" << r.Difficulty
        << ",\"columns\":" << r.Columns << ",\"cells\":" << r.Cells << ",\"bots\":" << r.Bots
        << ",\"place\":";
    if (r.Place > 0) {
        out << r.Place;
    } else {
        out << "null";
    }
    out << ",\"fell\":" << (r.Fell ? "true" : "false") << ",\"fallRow\":";
    if (r.Fell) {
        out << r.FallRow << ",\"fallHeight\":" << Fixed(r.FallHeight);
    } else {
        out << "null,\"fallHeight\":null";
    }
    out << ",\"podiumTimes\":[";
    for (std::size_t i = 0; i < r.PodiumTimes.size(); ++i) {
        out << (i ? "," : "") << Fixed(r.PodiumTimes[i]);
    }
    out << "],\"raceLength\":" << Fixed(r.RaceLength) << ",\"timedOut\":" << (r.TimedOut ? "true" : "false")
        << ",\"coins\":" << r.Coins << ",\"points\":" << r.Points << ",\"rating\":" << r.Rating
        << ",\"botsFell\":" << r.BotsFell << ",\"botIdleMax\":[";
    for (std::size_t i = 0; i < r.BotIdleMax.size(); ++i) {
        out << (i ? "," : "") << Fixed(r.BotIdleMax[i]);
    }
    out << "],\"frames\":" << r.Frames << "}";
    return out.str();
}

int RunSimulation(const SimOptions& options, std::ostream& json, std::ostream& summary,
                  std::ostream* progress) {
    const auto began = std::chrono::steady_clock::now();
    const auto wall = [&began] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    std::vector<Collected> races(static_cast<std::size_t>(options.Races));
    int done = 0;
    const auto keep = [&](int index, const RaceRecord& record) {
        Collected& slot = races[static_cast<std::size_t>(index)];
        slot.Json = RaceToJson(record);
        slot.Summary = ParseSummaryFields(SummaryFields(record));
        ++done;
        if (progress) {
            DrawProgress(*progress, done, options.Races, wall());
        }
    };

    if (!options.ReplayDir.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(options.ReplayDir, failed);
        if (failed || !std::filesystem::is_directory(options.ReplayDir)) {
            summary << "sim: cannot create the replay folder " << options.ReplayDir << "\n";
            return 1;
        }
    }
    const InterruptGuard interrupts;
    if (options.Jobs == 1 || options.Campaign || options.Races == 1) {
        Worker worker(options);
        std::string error;
        if (!worker.Prepare(error)) {
            summary << error << "\n";
            return 1;
        }
        for (int i = 0; i < options.Races; ++i) {
            if (gInterrupted) {
                summary << "sim: interrupted after " << i << " of " << options.Races << " races\n";
                return InterruptedExit;
            }
            RaceRecord record;
            const bool ran =
                options.Campaign ? worker.RunCampaignLevel(i, record) : worker.RunFixed(i, record);
            if (!ran && !worker.ReplayError().empty()) {
                summary << "sim: " << worker.ReplayError() << "\n";
                return 1;
            }
            if (!ran) {
                summary << "sim: race " << i << " could not be set up\n";
                return 1;
            }
            keep(i, record);
        }
    } else {
        const int jobs = std::min(options.Jobs, options.Races);
        std::vector<pid_t> children;
        std::vector<int> pipes;
        summary.flush();
        json.flush();
        for (int job = 0; job < jobs; ++job) {
            int fds[2];
            if (::pipe(fds) != 0) {
                summary << "sim: cannot create a pipe for job " << job << "\n";
                return 1;
            }
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                for (int other : pipes) {
                    ::close(other);
                }
                RunChild(options, job, fds[1]);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                summary << "sim: cannot start job " << job << "\n";
                return 1;
            }
            children.push_back(pid);
            pipes.push_back(fds[0]);
        }
        std::vector<std::string> pending(pipes.size());
        std::vector<bool> open(pipes.size(), true);
        std::string failure;
        int openCount = static_cast<int>(pipes.size());
        bool told = false;
        while (openCount > 0) {
            std::vector<pollfd> polled;
            std::vector<std::size_t> which;
            for (std::size_t j = 0; j < pipes.size(); ++j) {
                if (open[j]) {
                    polled.push_back({pipes[j], POLLIN, 0});
                    which.push_back(j);
                }
            }
            if (gInterrupted && !told) {
                // A terminal's Ctrl+C reaches the jobs already; a SIGTERM to this process does not.
                told = true;
                for (const pid_t child : children) {
                    ::kill(child, SIGTERM);
                }
            }
            if (::poll(polled.data(), polled.size(), -1) < 0) {
                continue;
            }
            for (std::size_t k = 0; k < polled.size(); ++k) {
                if (!(polled[k].revents & (POLLIN | POLLHUP | POLLERR))) {
                    continue;
                }
                const std::size_t j = which[k];
                char buffer[65536];
                const ssize_t got = ::read(pipes[j], buffer, sizeof buffer);
                if (got <= 0) {
                    open[j] = false;
                    --openCount;
                    ::close(pipes[j]);
                    continue;
                }
                pending[j].append(buffer, static_cast<std::size_t>(got));
                std::size_t newline;
                while ((newline = pending[j].find('\n')) != std::string::npos) {
                    const std::string line = pending[j].substr(0, newline);
                    pending[j].erase(0, newline + 1);
                    const std::size_t tab1 = line.find('\t');
                    const std::size_t tab2 = line.find('\t', tab1 + 1);
                    if (line.rfind("E\t", 0) == 0 || tab1 == std::string::npos || tab2 == std::string::npos) {
                        failure = line.size() > 2 ? line.substr(2) : "sim: a job failed";
                        continue;
                    }
                    const int index = std::stoi(line.substr(0, tab1));
                    Collected& slot = races[static_cast<std::size_t>(index)];
                    slot.Summary = ParseSummaryFields(line.substr(tab1 + 1, tab2 - tab1 - 1));
                    slot.Json = line.substr(tab2 + 1);
                    ++done;
                    if (progress) {
                        DrawProgress(*progress, done, options.Races, wall());
                    }
                }
            }
        }
        bool childFailed = false;
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            childFailed = childFailed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
        if (gInterrupted) {
            summary << "sim: interrupted after " << done << " of " << options.Races << " races\n";
            return InterruptedExit;
        }
        if (!failure.empty() || childFailed || done != options.Races) {
            summary << (failure.empty() ? "sim: a job ended before its races were done" : failure) << "\n";
            return 1;
        }
    }
    if (progress) {
        *progress << "\n";
    }
    for (const Collected& race : races) {
        json << race.Json << "\n";
    }
    json.flush();
    WriteSummary(summary, races, wall(), PeakKilobytes());
    return 0;
}
