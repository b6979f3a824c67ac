#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

// What the window's backend fed the game at the start of a frame: the keys held (one bit per
// Input::Key), the stick, the pointer in screen pixels, the screen's size and a trip to or from the
// background.
struct ReplayInput {
    std::uint32_t Keys = 0;
    Vector2 Stick;
    Vector2 Pointer;
    bool PointerHeld = false;
    // A press and its release within the frame (a quick click).
    bool PressAndRelease = false;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    // 1: the app went to the background before this frame, 0: it came back, -1: neither.
    int AppPause = -1;

    bool operator==(const ReplayInput& other) const;
};

// One gameplay step of a recorded race: its unscaled frame time and the movement requests the
// player's character was given during it, in order. A window's step that begins a frame of the
// backend (a long frame runs as several steps) also holds the frame's input.
struct ReplayStep {
    float FrameTime = 0;
    std::vector<Vector2> Requests;
    bool NewFrame = false;
    ReplayInput Input;

    bool operator==(const ReplayStep& other) const;
};

// Everything needed to rebuild a race and to check the rebuild: where it came from, the seed,
// level and difficulty it was built with, the hash of the game data it ran on, every step, a state
// hash at every whole second of race time and the outcome.
struct Replay {
    static constexpr int FormatVersion = 1;

    std::string GameVersion;
    // "sim" (the autopilot drove the player) or "window".
    std::string Source = "sim";
    std::uint64_t Seed = 0;
    int Level = 1;
    int Difficulty = 0;
    float Skill = 0;
    std::uint64_t DataHash = 0;
    std::vector<ReplayStep> Steps;
    // The race's state hash after the step that reached each whole second from the start tap.
    std::vector<std::uint64_t> SecondHashes;
    // The low byte of the state hash after every step: names the step where a rebuild parts.
    std::vector<std::uint8_t> StepChecks;
    // The player's place (0: none) and whether he fell.
    int Place = 0;
    bool Fell = false;
    // The race started by itself once its level was ready (a restart from the pause card), not
    // from the menu's start button.
    bool StartsItself = false;
    // A window's race starts from the level as it was ready: the player record and the settings
    // (JSON, as saved) and the states of the global and the selection generators then.
    std::string PlayerRecord;
    std::string Settings;
    std::array<std::uint32_t, 4> RandomState{};
    std::array<std::uint32_t, 4> SelectionState{};
    // The frame time not yet spent on fixed steps when the recording began.
    double FixedStepPhase = 0;
    // Where the player stood every PositionPeriod seconds of race time from the tape's start
    // (the first at 0), to the centimetre; drawn as a ghost in later races, never replayed.
    // Optional: files without it read with none.
    static constexpr float PositionPeriod = 0.1f;
    std::vector<Vector3> Positions;
};

// The file's bytes: a short text header (one "key value" line each, readable with `head`), then a
// compact binary body of run-length coded steps and the hashes, guarded by its length and a CRC-32.
std::string EncodeReplay(const Replay& replay);
// The CRC-32 (IEEE) the file's "body" line carries of the body.
std::uint32_t ReplayBodyChecksum(const std::string& body);

// Reads a replay. On failure returns nullopt and sets error to one line saying what is wrong: not
// a replay, another format version, recorded on other game data (when dataHash is given and
// differs), truncated, or damaged.
std::optional<Replay> DecodeReplay(const std::string& bytes, std::optional<std::uint64_t> dataHash,
                                   std::string& error);

// The hash of the game data a race depends on: the configuration asset, the base data and the bot
// pattern table in assetsDir. 0 with error set when a file cannot be read.
std::uint64_t GameDataHash(const std::string& assetsDir, std::string& error);

// Whole-file helpers; false with error set on failure. Writing replaces the file atomically.
bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error);
std::optional<Replay> ReadReplayFile(const std::string& path, std::optional<std::uint64_t> dataHash,
                                     std::string& error);
