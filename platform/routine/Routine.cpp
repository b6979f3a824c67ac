/*
 * Passes control between nested routines and notes what the innermost one waits for. A child
 * shares its parent's RoutineRecord: Leaf moves to the child when it is awaited and back to the
 * parent when it ends. The waits store their condition in that record for the runner to check.
 */
#include "platform/routine/Routine.h"

#include "platform/core/Time.h"
#include "platform/routine/RoutineRecord.h"

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> self) noexcept {
    // Returning the parent's handle resumes it directly, without growing the stack. A root has no
    // parent, so it is marked Done and control goes back to whoever resumed it.
    promise_type& promise = self.promise();
    if (promise.Parent) {
        if (promise.Record) {
            promise.Record->Leaf = promise.Parent;
        }
        return promise.Parent;
    }
    if (promise.Record) {
        promise.Record->Waiting = RoutineRecord::Wait::Done;
    }
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = other._handle;
        other._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineRecord* record = parent.promise().Record;
    // The child has not run yet, as it suspends on creation, so its links are in place before its
    // first line.
    _handle.promise().Record = record;
    _handle.promise().Parent = parent;
    if (record) {
        record->Leaf = _handle;
        record->Waiting = RoutineRecord::Wait::Running;
    }
    return _handle;
}

void Routine::await_resume() {
    if (_handle && _handle.promise().Failure) {
        std::rethrow_exception(_handle.promise().Failure);
    }
}

namespace {

RoutineRecord* Suspend(Routine::Handle self, RoutineRecord::Wait wait) {
    RoutineRecord* record = self.promise().Record;
    if (record) {
        record->Leaf = self;
        record->Waiting = wait;
        // Even a wait of zero seconds lasts until the next frame.
        record->ReadyFrame = Time::FrameCount() + 1;
    }
    return record;
}

}  // namespace

void NextFrame::await_suspend(Routine::Handle self) const noexcept {
    Suspend(self, RoutineRecord::Wait::NextFrame);
}

void WaitSeconds::await_suspend(Routine::Handle self) const noexcept {
    if (RoutineRecord* record = Suspend(self, RoutineRecord::Wait::Seconds)) {
        // 1.5 seconds asked for at time 10 is due at 11.5.
        record->ReadyTime = Time::TimeSinceStartup() + Seconds;
    }
}

void WaitUntil::await_suspend(Routine::Handle self) const {
    if (RoutineRecord* record = Suspend(self, RoutineRecord::Wait::Until)) {
        // The record gets its own copy, which the runner calls on later frames.
        record->Until = Predicate;
    }
}
