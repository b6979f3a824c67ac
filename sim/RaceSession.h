#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bus/Interfaces.h"
#include "messages/GameDataMessages.h"
#include "platform/scene/Ref.h"

class BotSpawner;
class FinishController;
class HeadlessLoop;
class LadderMove;
class LevelGenerator;
class PlayerAutopilot;
class Scene;
class StartController;

// The real game scene run headless, frame by frame, for whole races in the tests and the
// simulator. The game content must be registered and the data folder set first; one session at
// a time per process (the game's services are process-wide).
class RaceSession : public TARVListener,
                    public Assets::Scripts::Interfaces::ILoadingComplete,
                    public Assets::Scripts::Interfaces::ILevelResult,
                    public Assets::Scripts::Interfaces::IPrepareRatingWindow,
                    public Assets::Scripts::Interfaces::IGlobalDestroy,
                    public Assets::Scripts::Interfaces::ILoadingStage,
                    public Assets::Scripts::Interfaces::IRestartStage {
public:
    RaceSession();
    ~RaceSession() override;
    RaceSession(const RaceSession&) = delete;
    RaceSession& operator=(const RaceSession&) = delete;

    // Every process-wide store back to a fresh start, the content catalogue kept. The seed feeds
    // the global generator and the selection generator.
    static void ResetProcessState(std::uint64_t seed);
    // Seeds the global generator and the selection generator from seed.
    static void SeedGenerators(std::uint64_t seed);

    // The next level's first loading or restart stage reseeds the game's generators with seed: a
    // level then draws the same numbers whether it comes from a boot or a restart.
    void SeedNextLevel(std::uint64_t seed);

    // Builds the game scene and runs until the first level is ready. False if it never is.
    bool Boot(int maxFrames = 2000);
    // As the buttons do.
    void TapStart();
    void TapRestart();
    // Runs frames until the next level is ready. False if it never is.
    bool RunUntilReady(int maxFrames = 2000);
    void Step(int frames = 1);
    // The length of the frames Step runs from now on; 0: 1 / the target frame rate.
    void SetFrameTime(float seconds);

    Scene& GetScene() { return *_scene; }
    LadderMove* Player() const;
    std::vector<LadderMove*> Bots() const;
    FinishController* Finish() const;
    StartController* Start() const;
    LevelGenerator* Generator() const;
    BotSpawner* Spawner() const;
    // Puts the autopilot on a character.
    PlayerAutopilot& Drive(LadderMove& character, float skill, std::uint64_t seed);

    int LevelsReady() const { return _levelsReady; }
    const std::vector<bool>& LevelResults() const { return _levelResults; }
    const std::vector<Assets::Scripts::Interfaces::PrepareRatingWindow_Message>& Ratings() const {
        return _ratings;
    }
    int GlobalDestroys() const { return _globalDestroys; }
    // The player record and the settings (JSON, as saved) and the level as the last level's build
    // began (its first loading or restart stage): what a rebuild of its race boots on.
    const std::string& BuildRecord() const { return _buildRecord; }
    const std::string& BuildSettings() const { return _buildSettings; }
    int BuildLevel() const { return _buildLevel; }
    int Frames() const { return _frames; }

    void I_LoadingComplete(const TARVPayload& data) override;
    void I_LevelResult(const TARVPayload& data) override;
    void I_PrepareRatingWindow(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;
    void I_LoadingStage(const TARVPayload& data) override;
    void I_RestartStage(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingComplete, Assets::Scripts::Interfaces::ILevelResult,
                  Assets::Scripts::Interfaces::IPrepareRatingWindow,
                  Assets::Scripts::Interfaces::IGlobalDestroy, Assets::Scripts::Interfaces::ILoadingStage,
                  Assets::Scripts::Interfaces::IRestartStage>(this);
    }

private:
    void ReseedPending();
    void KeepBuildRecord();

    std::unique_ptr<Scene> _scene;
    std::unique_ptr<HeadlessLoop> _loop;
    int _levelsReady = 0;
    std::vector<bool> _levelResults;
    std::vector<Assets::Scripts::Interfaces::PrepareRatingWindow_Message> _ratings;
    int _globalDestroys = 0;
    int _frames = 0;
    bool _seedPending = false;
    std::uint64_t _nextSeed = 0;
    std::string _buildRecord;
    std::string _buildSettings;
    int _buildLevel = 1;
    mutable Ref<FinishController> _finish;
    mutable Ref<StartController> _start;
    mutable Ref<LevelGenerator> _generator;
    mutable Ref<BotSpawner> _spawner;
};
