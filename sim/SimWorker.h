#pragma once

// The simulator's worker (a process's share of a run: content registered once, a private data
// folder, one race after another, a replay per race when asked) and what rebuilding a replay
// needs; for the simulator, the replay check and the replay window only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bus/Interfaces.h"
#include "bus/TARV.h"
#include "sim/RaceRecord.h"
#include "sim/SimJobs.h"
#include "sim/Simulator.h"

class RaceSession;
class ReplayTape;
class Scene;
struct Replay;
struct ReplayStep;

namespace sim_worker {

// One race to run: which seed it takes and what it is played at.
struct RacePlan {
    int SeedIndex = 0;
    int Difficulty = 0;
    float Skill = 0;
};

// Puts the generators back as they stood when the recorded level's build began: a window's
// recording keeps their states, a simulated race reseeds them from its seed (as its run did). A
// window's race that started by itself (a restart from the pause card) does so again.
class StageZeroWatch : public TARVListener, public Assets::Scripts::Interfaces::ILoadingStage {
public:
    explicit StageZeroWatch(const Replay& replay);
    ~StageZeroWatch() override;
    StageZeroWatch(const StageZeroWatch&) = delete;
    StageZeroWatch& operator=(const StageZeroWatch&) = delete;

    void I_LoadingStage(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingStage>(this);
    }

private:
    const Replay& _replay;
};

// One recorded step on the scene: a step that began a frame of the window gets that frame's
// input first (as the backend gave it), a later step of the same frame none.
void RunReplayStep(Scene& scene, const ReplayStep& step);

// Writes what a window's race started from (its player record and settings) into the data
// folder, for the game to load as it boots.
bool WriteReplayStart(const Replay& replay, std::string& error);

class Worker : public UnitRunner {
public:
    explicit Worker(const SimOptions& options, std::vector<RacePlan> plans = {});
    ~Worker() override;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool Prepare(std::string& error) override;
    bool Run(int unit, std::string& result) override;

    // A race of the plan: a new record and a new game each time.
    bool RunFixed(int unit, RaceRecord& record);
    // The next level of a campaign: the first boots, later ones restart from the end screen.
    // Each level draws from its race's seed from the first loading stage on, as a fixed run does.
    bool RunCampaignLevel(int index, RaceRecord& record);

    // Plays a recorded race on a new game (on the player record it keeps, or a new one at its
    // difficulty): the autopilot is put on the player as the run did (so
    // every component sits where it sat) but idles, and the tape gives the recorded requests.
    bool PlayReplay(const Replay& replay, ReplayTape*& tape);
    // Plays a race recorded in the window: the game boots headless on the recorded player record
    // and settings, takes the generators' states of the recording once the level is ready, and then
    // gets every frame's input as the window's backend gave it, step by step.
    bool PlayWindowReplay(const Replay& replay, ReplayTape*& tape, std::string& error);

    RaceSession* Session() { return _session.get(); }
    // Why the last race failed when its replay could not be written (empty otherwise).
    const std::string& ReplayError() const { return _replayError; }

private:
    // A new record at difficulty and a new game from seed, up to the level being ready.
    bool BootFixed(std::uint64_t seed, int difficulty);
    // A new game from the player record and settings a replay keeps, up to the level being ready.
    bool BootOnRecord(const Replay& replay);
    void ClearRecord();
    bool RunRace(RaceRecord& record, float skill);
    bool WantsReplay(const RaceRecord& record) const;
    bool WriteReplay(const RaceRecord& record, const ReplayTape& tape);

    const SimOptions& _options;
    std::vector<RacePlan> _plans;
    std::string _folder;
    std::unique_ptr<RaceSession> _session;
    std::uint64_t _dataHash = 0;
    std::string _replayError;
    // The race under way is a campaign's level.
    bool _campaign = false;
};

}  // namespace sim_worker
