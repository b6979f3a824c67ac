#include "platform/routine/RoutineRunner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/routine/RoutineRecord.h"

namespace {

bool IsDue(const RoutineRecord& record) {
    if (record.Stopped || Time::FrameCount() < record.ReadyFrame) {
        return false;
    }
    switch (record.Waiting) {
        case RoutineRecord::Wait::NextFrame:
            return true;
        case RoutineRecord::Wait::Seconds:
            // The tolerance lets a wait end on the frame that reaches its time but for rounding.
            return Time::TimeSinceStartup() >= record.ReadyTime - Time::ReachTolerance;
        case RoutineRecord::Wait::Until:
            return !record.Until || record.Until();
        // Running here means that the routine is executing right now, or is suspended on something
        // that recorded no wait.
        case RoutineRecord::Wait::Running:
        case RoutineRecord::Wait::Done:
            return false;
    }
    return false;
}

bool IsOver(const RoutineRecord& record) {
    return record.Stopped || record.Waiting == RoutineRecord::Wait::Done;
}

}  // namespace

RoutineRunner::RoutineRunner() = default;

RoutineRunner::~RoutineRunner() {
    for (auto& record : _records) {
        // Destroying the root is enough: nested routines are owned by Routine objects inside their
        // parents' frames.
        record->Root.destroy();
    }
}

RoutineHandle RoutineRunner::Start(Routine routine, const void* owner) {
    if (!routine.Valid()) {
        return {};
    }
    auto record = std::make_unique<RoutineRecord>();
    record->Root = routine.Release();
    // The promise keeps a raw pointer, so the record must not move in memory. The list holds
    // unique_ptrs for that reason, and started stays valid when the list grows.
    record->Root.promise().Record = record.get();
    record->Leaf = record->Root;
    record->Owner = owner;
    record->Id = _nextId++;
    RoutineRecord& started = *record;
    // Copied now because Sweep may delete the record before the return, when the routine ends
    // without waiting.
    const RoutineHandle handle{started.Id};
    _records.push_back(std::move(record));
    Resume(started);
    Sweep();
    return handle;
}

void RoutineRunner::Resume(RoutineRecord& record) {
    record.Waiting = RoutineRecord::Wait::Running;
    ++_depth;
    // A routine that starts a child, or a child that ends, suspends with Waiting still Running and
    // the routine to go on with in Leaf: the hand-over happens here, one resume after another.
    do {
        record.Leaf.resume();
    } while (record.Waiting == RoutineRecord::Wait::Running);
    --_depth;
    // The root's failure ends the routine; nested failures were rethrown into their parents.
    if (record.Waiting == RoutineRecord::Wait::Done && record.Root.promise().Failure) {
        try {
            std::rethrow_exception(record.Root.promise().Failure);
        } catch (const std::exception& e) {
            Log::Error(std::string("A frame routine failed: ") + e.what());
        } catch (...) {
            Log::Error("A frame routine failed with an unknown error");
        }
        record.Root.promise().Failure = nullptr;
    }
}

// Takes effect at once for IsRunning, but the frame stays alive until a later Sweep, so a routine
// can stop itself and run on to its next suspension.
void RoutineRunner::Stop(RoutineHandle handle) {
    for (auto& record : _records) {
        if (record->Id == handle.Id) {
            record->Stopped = true;
        }
    }
}

void RoutineRunner::StopAll(const void* owner) {
    for (auto& record : _records) {
        if (record->Owner == owner) {
            record->Stopped = true;
        }
    }
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    for (const auto& record : _records) {
        if (record->Id == handle.Id) {
            return !IsOver(*record);
        }
    }
    return false;
}

int RoutineRunner::RunningCount(const void* owner) const {
    int count = 0;
    for (const auto& record : _records) {
        count += record->Owner == owner && !IsOver(*record) ? 1 : 0;
    }
    return count;
}

int RoutineRunner::RunningCount() const {
    int count = 0;
    for (const auto& record : _records) {
        count += IsOver(*record) ? 0 : 1;
    }
    return count;
}

void RoutineRunner::ResumeDue() {
    _inLoop = true;
    // Index loop: routines started meanwhile are appended and have already run to their first wait.
    for (std::size_t i = 0; i < _records.size(); ++i) {
        // Refers to the record itself, not to the list's slot, so it survives appends during
        // Resume. A routine started in this loop waits for a later frame and is not resumed twice.
        RoutineRecord& record = *_records[i];
        if (IsDue(record)) {
            Resume(record);
        }
    }
    _inLoop = false;
    Sweep();
}

void RoutineRunner::Sweep() {
    // Never while a routine runs (it may have stopped itself) or while the loop walks the list.
    if (_depth > 0 || _inLoop) {
        return;
    }
    // The stable form keeps the surviving routines in the order they were started, which is the
    // order they are resumed in.
    auto over = std::stable_partition(_records.begin(), _records.end(),
                                      [](const std::unique_ptr<RoutineRecord>& r) { return !IsOver(*r); });
    // Move the ended records out first: destroying a frame may run code that starts or stops routines.
    std::vector<std::unique_ptr<RoutineRecord>> ended(std::make_move_iterator(over),
                                                      std::make_move_iterator(_records.end()));
    // Only emptied pointers are left in this range, so erasing it destroys no frame.
    _records.erase(over, _records.end());
    for (auto& record : ended) {
        record->Root.destroy();
    }
}
