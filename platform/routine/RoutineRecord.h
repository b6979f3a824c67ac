#pragma once

#include <cstdint>
#include <functional>

#include "platform/routine/Routine.h"

// What the runner knows of one started routine. Internal to the routine folder.
struct RoutineRecord {
    enum class Wait { Running, NextFrame, Seconds, Until, Done };

    Routine::Handle Root;
    // The innermost routine of a chain of nested ones: the one to resume.
    std::coroutine_handle<> Leaf;
    Wait Waiting = Wait::Running;
    int ReadyFrame = 0;
    double ReadyTime = 0;
    std::function<bool()> Until;
    const void* Owner = nullptr;
    std::uint64_t Id = 0;
    bool Stopped = false;
};
