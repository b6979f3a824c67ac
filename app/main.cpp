#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/AssetFolder.h"
#include "app/CommandLine.h"
#include "app/PageArguments.h"
#ifdef RUNGWAY_HAS_SIM
#include "app/ReplayWindow.h"
#endif
#include "app/SaveTool.h"
#include "app/WindowApp.h"
#include "content/DataConfigLoader.h"
#include "content/GameContent.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveWriter.h"
#include "platform/ui/UIAtlas.h"
#include "replay/ReplayFile.h"
#ifdef RUNGWAY_HAS_SIM
#include "sim/ReplayCheck.h"
#include "sim/Simulator.h"
#endif
#include "utils/CommonUtils.h"

namespace {

volatile std::sig_atomic_t gQuit = 0;

void OnSignal(int) {
    gQuit = 1;
}

// Start-up failures are one line on stderr, whatever the log level.
int StartFailed(const std::string& text, int code) {
    std::cerr << "rungway: " << text << "\n";
    return code;
}

int RunGame(const CommandLine& line) {
    if (line.Seed) {
        Random::InitState(*line.Seed);
        // The selection generator gets its own stream, so both are reproducible.
        CommonUtils::SeedSelection(*line.Seed ^ 0x5DEECE66Dull);
    }
    std::string error;
    const std::string assets = FindAssetFolder(line.AssetsDir, error);
    if (assets.empty()) {
        return StartFailed(error, 1);
    }
    // The loaders log why content is refused; that line becomes the one start-up failure line.
    std::vector<LogCapture::Entry> lines;
    bool loaded = false;
    {
        LogCapture capture;
        loaded = RegisterGameContent(assets);
        lines = capture.Entries();
    }
    if (!loaded) {
        for (const LogCapture::Entry& entry : lines) {
            if (entry.Level == LogLevel::Error) {
                return StartFailed(entry.Text, 1);
            }
        }
        return StartFailed("the game content in " + assets + " could not be loaded", 1);
    }
    for (const LogCapture::Entry& entry : lines) {
        Log::Write(entry.Level, entry.Text);
    }
    // After the content: a refused start leaves no new folder behind.
    if (!line.DataDir.empty() && !DataFolder::Set(line.DataDir, &error)) {
        return StartFailed("--data-dir: " + error, 2);
    }
    // One game per data folder: a second would have its saves fail or undo the first's.
    switch (DataFolder::Lock(&error)) {
        case DataFolder::LockState::Busy:
            return StartFailed("the game is already running with the data folder " + DataFolder::Path(), 1);
        case DataFolder::LockState::Failed:
            Log::Warning(error + "; playing without a lock on the data folder");
            break;
        case DataFolder::LockState::Held:
            // What a write killed part way left, of every file written there.
            if (const int removed = DataFolder::RemoveLeftovers()) {
                Log::Info("rungway: removed " + std::to_string(removed) + " leftover temporary file(s) in " +
                          DataFolder::Path());
            }
            break;
    }
    if (!line.Headless) {
        WindowOptions window;
        window.Screenshot = line.Screenshot;
        window.Frames = line.Frames.value_or(-1);
        window.Fps = line.Fps;
        window.Width = line.WindowWidth;
        window.Height = line.WindowHeight;
        window.AssetsDir = assets;
        window.RecordFile = line.RecordFile;
        // A screenshot run keeps no replays unless asked to record one.
        window.KeepReplays = line.Screenshot.empty() ? line.KeepReplays : 0;
        window.ReplayFolder = DataFolder::Path() + "/replays";
        window.GameVersion = ProgramVersion();
        window.Seed = line.Seed.value_or(0);
        window.DataHash = GameDataHash(assets, error);
        // SDL turns Ctrl+C into a quit of its own.
        return RunWindow(window);
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // Nothing is drawn, so no font is read: a damaged one cannot stop a headless run.
    UIAtlas::SetFontEnabled(false);
    Time::SetTargetFrameRate(30);
    Scene scene;
    BuildGameScene(scene);
    // A watcher stops the loop at a signal; frames run in real time unless a count was given.
    HeadlessBackend backend(!line.Frames);
    backend.SetInputScript([&backend](Scene&) {
        if (gQuit) {
            backend.RequestQuit();
        }
    });
    if (!backend.Init()) {
        return StartFailed("the headless loop could not start", 1);
    }
    const int ran = RunFrames(backend, scene, line.Frames.value_or(-1));
    backend.Shutdown();
    Log::Info("rungway: ran " + std::to_string(ran) + " frames");
    return 0;
}

int RunSim(const CommandLine& line) {
#ifndef RUNGWAY_HAS_SIM
    (void)line;
    return StartFailed("this build has no race simulator (it was built with RUNGWAY_SIM=OFF)", 2);
#else
    std::string error;
    const std::string assets = FindAssetFolder(line.AssetsDir, error);
    if (assets.empty()) {
        return StartFailed(error, 1);
    }
    // Races draw nothing, so no font is read.
    UIAtlas::SetFontEnabled(false);
    SimOptions options;
    options.Races = line.SimRaces;
    options.Difficulty = line.SimDifficulty.value_or(0);
    options.Campaign = line.SimCampaign;
    options.Seed = line.Seed.value_or(1);
    options.Skill = line.SimSkill;
    options.Jobs = line.SimJobs;
    options.AssetsDir = assets;
    options.Sweep = line.SimSweep;
    if (!line.SimSkills.empty()) {
        options.Skills = line.SimSkills;
    }
    if (!line.SimDifficulties.empty()) {
        options.Difficulties = line.SimDifficulties;
    }
    options.MaxRaceSeconds = line.SimRaceLimit;
    // The difficulty's top is content; content that cannot be read fails the run itself.
    if (const DataConfigLoadResult data = LoadDataConfigFile(assets + "/Data.json"); data.Ok) {
        options.MaxDifficulty = data.Asset->MaxDifficultyLevel;
    }
    options.ReplayDir = line.SimReplays;
    options.ReplayFilter = line.SimReplayFilter;
    options.GameVersion = ProgramVersion();
    if (const std::string problem = ValidateSimOptions(options); !problem.empty()) {
        return StartFailed(problem, 2);
    }
    std::ofstream file;
    if (!line.SimOut.empty()) {
        file.open(line.SimOut, std::ios::out | std::ios::trunc);
        if (!file) {
            return StartFailed("--out: " + line.SimOut + " cannot be written", 2);
        }
    }
    std::ostream& json = line.SimOut.empty() ? std::cout : file;
    // With the races on standard output the table goes to the error stream, so the lines stay JSON.
    std::ostream& summary = line.SimOut.empty() ? std::cerr : std::cout;
    std::ostream* progress = ::isatty(STDERR_FILENO) ? &std::cerr : nullptr;
    const int code = RunSimulation(options, json, summary, progress);
    if (file.is_open()) {
        file.close();
        if (!file) {
            return StartFailed("--out: " + line.SimOut + " could not be written completely", 1);
        }
    }
    return code;
#endif
}

int RunReplay(const CommandLine& line) {
#ifndef RUNGWAY_HAS_SIM
    (void)line;
    return StartFailed("this build cannot rebuild replays (it was built with RUNGWAY_SIM=OFF)", 2);
#else
    std::string error;
    const std::string assets = FindAssetFolder(line.AssetsDir, error);
    if (assets.empty()) {
        return StartFailed(error, 1);
    }
    if (!line.Headless) {
        ReplayWindowOptions window;
        window.File = line.ReplayFile;
        window.AssetsDir = assets;
        window.DataHash = GameDataHash(assets, error);
        window.Screenshot = line.Screenshot;
        window.Frame = line.ReplayFrame;
        window.Turn = line.ReplayTurn;
        window.Yaw = line.ReplayYaw;
        window.Raise = line.ReplayRaise;
        window.Zoom = line.ReplayZoom;
        window.Width = line.WindowWidth;
        window.Height = line.WindowHeight;
        window.Fps = line.Fps > 0 ? line.Fps : 30;
        window.Frames = line.Frames.value_or(-1);
        return RunReplayWindow(window);
    }
    return CheckReplay(line.ReplayFile, assets, std::cout, std::cerr);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
#ifdef __EMSCRIPTEN__
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (const std::optional<int> exit = ParsePageArguments(words, line, std::cerr)) {
        return *exit;
    }
#else
    if (const std::optional<int> exit = ParseCommandLine(argc, argv, line, std::cout, std::cerr)) {
        return *exit;
    }
#endif
    ApplyLogChoice(line.LogLevel);
    if (line.Command == CommandLine::Kind::Sim) {
        return RunSim(line);
    }
    if (line.Command == CommandLine::Kind::Replay) {
        return RunReplay(line);
    }
#ifndef __EMSCRIPTEN__
    if (line.Command != CommandLine::Kind::Game) {
        return RunSaveTool(line, std::cout, std::cerr);
    }
#endif
    const int code = RunGame(line);
    // Written before the log goes quiet, so that a save that fails now is still reported.
    SaveWriter::Flush();
    return code;
}
