#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "replay/ReplayFile.h"

class LadderMove;
class Scene;
class StartController;

// The race state a replay checks: every character's name, life, cell, exact position, side step
// and ladders (a character gone counts as such), and the global generator's state.
std::uint64_t RaceStateHash(const std::vector<Ref<LadderMove>>& characters);

// Records or plays back the player's movement requests, one step per frame, and checks the race
// state. It lives on an object of its own (a fallen player's object goes, the tape must not) made
// where the player's driver was added, so that it runs at the same place in every frame.
// Recording: every request the character is given during a frame belongs to that frame's step; at
// the end of the frame (LateUpdate) the step is closed with its frame time and the state hash is
// taken. Playing: in Update the step's requests go to the character in order; at the end of the
// frame the state is compared with the recording.
class ReplayTape : public Component {
public:
    void Record(LadderMove& character);
    // The same, in the window: each step that begins a frame also keeps the frame's input (keys,
    // stick, pointer, screen size, trips to the background) as the backend gave it.
    void RecordWindow(LadderMove& character);
    void Play(LadderMove& character, const Replay& replay);

    // Playing: whether Update gives the recorded requests to the character (a window's replay
    // feeds the input instead, and the game's input path makes them).
    void SetIssuesRequests(bool issues) { _issuesRequests = issues; }

    bool Playing() const { return _playing; }
    // Steps closed so far.
    int StepsRun() const { return _stepsRun; }
    // Playing: all recorded steps have run.
    bool Done() const { return _playing && _stepsRun >= static_cast<int>(_steps.size()); }
    // Playing: the frame time of the next step (0 when done).
    float NextFrameTime() const;
    // Playing: the first step after which the state differs from the recording (-1: none so far),
    // and the first whole second whose state hash differs (-1: none).
    int DivergedStep() const { return _divergedStep; }
    int DivergedSecond() const { return _divergedSecond; }

    // What was recorded (or played).
    const std::vector<ReplayStep>& Steps() const { return _steps; }
    const std::vector<std::uint64_t>& SecondHashes() const { return _secondHashes; }
    const std::vector<std::uint8_t>& StepChecks() const { return _stepChecks; }
    // Recording: the player's position every Replay::PositionPeriod of race time from the start
    // tap while he is there.
    const std::vector<Vector3>& Positions() const { return _positions; }
    // Recording in the window: the scene's fixed-step phase when it began.
    double FixedStepPhase() const { return _fixedStepPhase; }

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void StopListening();
    // The characters of the race, in scene order, taken when the tape starts.
    void TakeCharacters();
    void TakePositions();

    Ref<LadderMove> _character;
    std::vector<Ref<LadderMove>> _characters;
    int _listener = 0;
    bool _playing = false;
    bool _window = false;
    bool _issuesRequests = true;
    std::uint64_t _lastFrameClosed = 0;
    int _pendingAppPause = -1;
    double _fixedStepPhase = 0;
    std::vector<ReplayStep> _steps;
    std::vector<Vector2> _pending;
    std::vector<std::uint64_t> _secondHashes;
    std::vector<std::uint8_t> _stepChecks;
    std::vector<Vector3> _positions;
    Ref<StartController> _start;
    // The tape's time at the start tap (-1: not yet): positions count race time from it.
    double _positionsFrom = -1;
    int _stepsRun = 0;
    double _elapsed = 0;
    int _secondsHashed = 0;
    int _divergedStep = -1;
    int _divergedSecond = -1;
};
