/*
 * Computes a hash of the race state and, on top of it, records a race or checks a playback against
 * one. Record or Play binds the tape to a character; from then on LateUpdate closes one step per
 * call. While recording it stores the step's requests, time and hashes, and while playing it
 * compares the fresh hash with the stored ones. Both modes advance the same counters for steps,
 * elapsed time and seconds, so equal indexes mean equal moments of the race.
 */
#include "replay/ReplayTape.h"

#include <cstring>

#include "characters/CharacterInventory.h"
#include "characters/LadderMove.h"
#include "characters/StartController.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {

// 64-bit FNV-1a over the values added. The order of the Add calls is part of the result, so
// reordering them makes existing recordings diverge.
class StateHasher {
public:
    // Bytes are taken by shifting, lowest first, so the hash doesn't depend on the machine's byte
    // order.
    void Add(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            _hash = (_hash ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
        }
    }
    // Hashes the bit pattern, so the comparison is exact: even 0.0 and -0.0 differ.
    void Add(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Add(static_cast<std::uint64_t>(bits));
    }
    void Add(const std::string& text) {
        for (const unsigned char c : text) {
            _hash = (_hash ^ c) * 0x100000001B3ull;
        }
        // The length closes the text, so "ab" then "c" hashes differently from "a" then "bc".
        Add(static_cast<std::uint64_t>(text.size()));
    }
    std::uint64_t Value() const { return _hash; }

private:
    std::uint64_t _hash = 0xCBF29CE484222325ull;
};

}  // namespace

std::uint64_t RaceStateHash(const std::vector<Ref<LadderMove>>& characters) {
    StateHasher hash;
    for (const Ref<LadderMove>& ref : characters) {
        const LadderMove* character = ref.Get();
        if (!character) {
            hash.Add(std::uint64_t{0});
            continue;
        }
        hash.Add(character->GetObject().Name);
        // One bit per flag: alive and able to move without a side step gives 1 + 4 = 5.
        hash.Add(static_cast<std::uint64_t>(character->IsAlive()) |
                 (character->IsHorizontalMove() ? 2u : 0u) | (character->IsCanMove ? 4u : 0u));
        // The x cell fills the upper half and y the lower. The unsigned 32-bit cast keeps a
        // negative y from spreading its sign bits over x.
        hash.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(character->Position().x)) << 32 |
                 static_cast<std::uint32_t>(character->Position().y));
        const Vector3 position = character->GetTransform().Position();
        hash.Add(position.x);
        hash.Add(position.y);
        hash.Add(position.z);
        if (const CharacterInventory* inventory = character->Inventory.Get()) {
            hash.Add(static_cast<std::uint64_t>(inventory->LaddersCount()));
        }
    }
    hash.Add(Random::Global().Fingerprint());
    return hash.Value();
}

void ReplayTape::Record(LadderMove& character) {
    // Must come before _character changes, because the listener is removed from the character held
    // there.
    StopListening();
    _character = &character;
    _playing = false;
    _listener = character.OnMoveRequest.Add([this](const Vector2& request) { _pending.push_back(request); });
    TakeCharacters();
    _start = Scene::Active()->FindObjectOfType<StartController>(true);
    TakePositions();
}

void ReplayTape::TakePositions() {
    const LadderMove* character = _character.Get();
    const StartController* start = _start.Get();
    if (!character || !start || !start->IsStarted()) {
        return;
    }
    if (_positionsFrom < 0) {
        _positionsFrom = _elapsed;
    }
    // Reads only: the race is the same with or without the samples.
    while (static_cast<double>(_positions.size()) * Replay::PositionPeriod <=
           _elapsed - _positionsFrom + Time::ReachTolerance) {
        // The sample count gives the next due time. With two samples taken and 0.35 s elapsed,
        // those for 0.2 and 0.3 are both added here with the same position.
        _positions.push_back(character->GetObject().GetTransform().Position());
    }
}

void ReplayTape::TakeCharacters() {
    _characters.clear();
    for (LadderMove* move : Scene::Active()->FindObjectsOfType<LadderMove>()) {
        _characters.emplace_back(move);
    }
}

void ReplayTape::RecordWindow(LadderMove& character) {
    Record(character);
    _window = true;
    // Marks the current frame as already seen, so the first step with input belongs to a later
    // frame.
    _lastFrameClosed = Input::FramesClosed();
    // Called during a frame, after its fixed steps: the phase the next frame starts from.
    _fixedStepPhase = Scene::Active()->FixedStepPhase();
}

void ReplayTape::OnApplicationPause(bool paused) {
    // Held until the next step that begins a frame; a second call before then replaces the first.
    _pendingAppPause = paused ? 1 : 0;
}

void ReplayTape::Play(LadderMove& character, const Replay& replay) {
    StopListening();
    _character = &character;
    _playing = true;
    _steps = replay.Steps;
    _secondHashes = replay.SecondHashes;
    _stepChecks = replay.StepChecks;
    TakeCharacters();
}

float ReplayTape::NextFrameTime() const {
    return _playing && _stepsRun < static_cast<int>(_steps.size()) ? _steps[_stepsRun].FrameTime : 0.0f;
}

void ReplayTape::Update() {
    if (!_playing || !_issuesRequests || _stepsRun >= static_cast<int>(_steps.size())) {
        return;
    }
    LadderMove* character = _character.Get();
    if (!character) {
        return;
    }
    for (const Vector2& request : _steps[_stepsRun].Requests) {
        character->SetMove(request);
    }
}

void ReplayTape::LateUpdate() {
    // A finished playback stops counting, so nothing is compared past the last recorded step.
    if (_playing && _stepsRun >= static_cast<int>(_steps.size())) {
        return;
    }
    const float frameTime = Time::UnscaledDeltaTime();
    if (!_playing) {
        ReplayStep step;
        step.FrameTime = frameTime;
        step.Requests = std::move(_pending);
        // A moved-from vector has unspecified contents; clearing it guarantees that the next step
        // starts empty.
        _pending.clear();
        // The input stage closes each frame once, however many steps the frame runs as.
        if (_window && Input::FramesClosed() != _lastFrameClosed) {
            _lastFrameClosed = Input::FramesClosed();
            step.NewFrame = true;
            step.Input.Keys = Input::KeysHeld();
            step.Input.Stick = Input::Stick();
            step.Input.Pointer = Input::PointerPosition();
            step.Input.PointerHeld = Input::PointerHeld();
            step.Input.PressAndRelease = Input::PointerPressedThisFrame() &&
                                         Input::PointerReleasedThisFrame() && !Input::PointerHeld();
            step.Input.ScreenWidth = Camera::ScreenWidth();
            step.Input.ScreenHeight = Camera::ScreenHeight();
            step.Input.AppPause = _pendingAppPause;
            // Reset so that one trip is recorded in one step only.
            _pendingAppPause = -1;
        }
        _steps.push_back(std::move(step));
    }
    _elapsed += frameTime;
    if (!_playing) {
        TakePositions();
    }
    const std::uint64_t state = RaceStateHash(_characters);
    // Different states can share a low byte, so the full hash at each second backs this check.
    const auto check = static_cast<std::uint8_t>(state & 0xFF);
    if (!_playing) {
        _stepChecks.push_back(check);
    } else if (_divergedStep < 0 && _stepsRun < static_cast<int>(_stepChecks.size()) &&
               _stepChecks[_stepsRun] != check) {
        _divergedStep = _stepsRun;
    }
    // A long step can pass several seconds: going from 0.9 to 3.1 s runs this three times with the
    // same state.
    while (_elapsed + Time::ReachTolerance >= _secondsHashed + 1) {
        if (!_playing) {
            _secondHashes.push_back(state);
        } else if (_divergedSecond < 0 && (_secondsHashed >= static_cast<int>(_secondHashes.size()) ||
                                           _secondHashes[_secondsHashed] != state)) {
            // A second that the recording lacks also counts as a divergence. The index is
            // zero-based, the reported second starts at 1.
            _divergedSecond = _secondsHashed + 1;
            if (_divergedStep < 0) {
                _divergedStep = _stepsRun;
            }
        }
        ++_secondsHashed;
    }
    // Last, because the code above uses it as the index of the current step.
    ++_stepsRun;
}

void ReplayTape::OnDestroy() {
    StopListening();
}

void ReplayTape::StopListening() {
    // A character already destroyed has no listener left to remove.
    if (LadderMove* character = _character.Get(); character && _listener) {
        character->OnMoveRequest.Remove(_listener);
    }
    _listener = 0;
}
