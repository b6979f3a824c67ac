/*
 * Measures single frames of a full race and reports their spread rather than just a mean.
 * BenchRace owns the running session and its scratch folder, and the benchmark steps it frame by
 * frame, swapping in a new race with the next seed whenever the player can no longer move. Start
 * has to succeed before the race is stepped or queried, since both go straight to the session.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "characters/LadderMove.h"
#include "content/GameContent.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "outcome/FinishController.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "sim/PlayerAutopilot.h"
#include "sim/RaceSession.h"

namespace {

using Assets::Scripts::Manager::DifficultyManager;

// A race of the real game scene at a difficulty, the player on the autopilot, started and
// released; a finished race is replaced by a fresh one outside the timing.
class BenchRace {
public:
    // True only once the player can move. It may be called again on the same object: the folder is
    // kept, while the session and the process state are made anew.
    bool Start(int difficulty, std::uint64_t seed) {
        if (_folder.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "rungway-bench-race-XXXXXX").string();
            if (!::mkdtemp(pattern.data()) || !DataFolder::Set(pattern, nullptr)) {
                return false;
            }
            _folder = pattern;
        }
        // The old session is destroyed first, so its destructor cannot run against the state set
        // up for the next race.
        _session.reset();
        RaceSession::ResetProcessState(seed);
        if (!RegisterGameContent(RUNGWAY_ASSETS_DIR)) {
            return false;
        }
        std::error_code ignored;
        std::filesystem::remove(_folder + "/pp.dat", ignored);
        DataManager::Init();
        DifficultyManager::SetDifficultyLevel(difficulty);
        DataManager::Reset();
        _session = std::make_unique<RaceSession>();
        if (!_session->Boot()) {
            return false;
        }
        LadderMove* player = _session->Player();
        if (!player) {
            return false;
        }
        _session->Drive(*player, 0.7f, seed);
        _session->TapStart();
        // Steps until the player is released, but for at most 600 frames, so a race that never
        // begins yields false instead of hanging.
        for (int frame = 0; frame < 600 && !player->IsCanMove; ++frame) {
            _session->Step();
        }
        return player->IsCanMove;
    }

    bool Over() const {
        const LadderMove* player = _session->Player();
        return !player || !player->IsCanMove;
    }

    void Frame() { _session->Step(); }

    // The session has to go before the folder. Left to member destruction, it would be torn down
    // only after this body had deleted its data.
    ~BenchRace() {
        _session.reset();
        if (!_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(_folder, ignored);
        }
    }

private:
    std::string _folder;
    std::unique_ptr<RaceSession> _session;
};

// One whole game frame during the climb: every component, the physics steps, the bots, the
// live placing. Reported as the median and the 99th percentile of the frames.
void BM_RaceFrame(benchmark::State& state) {
    LogCapture quiet;
    const int difficulty = static_cast<int>(state.range(0));
    BenchRace race;
    std::uint64_t seed = 1;
    if (!race.Start(difficulty, seed)) {
        state.SkipWithError("the race could not be started");
        return;
    }
    std::vector<double> micros;
    // The frames in which the player's race ended: the finish line, the payout and the save.
    std::vector<double> finishes;
    for (auto _ : state) {
        if (race.Over()) {
            state.PauseTiming();
            if (!race.Start(difficulty, ++seed)) {
                state.SkipWithError("the race could not be restarted");
                break;
            }
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        race.Frame();
        const auto t1 = std::chrono::steady_clock::now();
        // Each frame is clocked by hand because percentiles need the separate samples.
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        // The race was still running before this step, so being over now means that this very
        // frame ended it.
        if (race.Over()) {
            finishes.push_back(micros.back());
        }
    }
    // Without a sample, size() - 1 would wrap around and back() would be undefined.
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    // Picks from the sorted samples by rank: with 3000 of them, 0.50 reads index 1500 and 0.99
    // index 2970. The min keeps a q of 1.0 on the last element.
    const auto at = [&micros](double q) {
        return micros[std::min(micros.size() - 1,
                               static_cast<std::size_t>(q * static_cast<double>(micros.size())))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    if (!finishes.empty()) {
        state.counters["finish_us"] = *std::max_element(finishes.begin(), finishes.end());
        state.counters["finishes"] = static_cast<double>(finishes.size());
    }
}
BENCHMARK(BM_RaceFrame)->Arg(0)->Arg(10)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
