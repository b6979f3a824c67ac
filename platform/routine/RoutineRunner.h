#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routine/Routine.h"

// Identifies one started routine; stays valid (reading not running) after the routine ends.
struct RoutineHandle {
    std::uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
};

// Runs the routines of one scene. Each routine belongs to an owner (a component) so that all of
// an owner's routines can be stopped together. Stopping is deferred to a safe point: a stopped
// routine is never resumed, and its frame is freed by the next Sweep.
class RoutineRunner {
public:
    RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Runs routine at once up to its first wait. Returns an empty handle for an empty routine.
    RoutineHandle Start(Routine routine, const void* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const void* owner);
    bool IsRunning(RoutineHandle handle) const;
    int RunningCount(const void* owner) const;
    int RunningCount() const;

    // The frame phase: resumes every routine whose wait is over, then sweeps.
    void ResumeDue();
    // Frees the frames of routines that ended or were stopped.
    void Sweep();

private:
    void Resume(RoutineRecord& record);

    std::vector<std::unique_ptr<RoutineRecord>> _records;
    std::uint64_t _nextId = 1;
    int _depth = 0;
    bool _inLoop = false;
};
