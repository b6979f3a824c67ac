/*
 * Connects suspending coroutines to the runner through a shared RoutineRecord. Each suspension
 * stores the handle to resume in Leaf and the reason in Waiting, then returns control to whoever
 * resumed the coroutine. The runner's resume loop goes on while Waiting is Running, which is how
 * control passes into a child and back to its parent.
 */
#include "platform/routine/Routine.h"

#include "platform/core/Time.h"
#include "platform/routine/RoutineRecord.h"

void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> self) noexcept {
    promise_type& promise = self.promise();
    if (!promise.Record) {
        return;
    }
    // With a parent, Waiting stays Running: the runner resumes the parent next.
    if (promise.Parent) {
        promise.Record->Leaf = promise.Parent;
    } else {
        promise.Record->Waiting = RoutineRecord::Wait::Done;
    }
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
    // Null after a move or Release, so a frame handed to the runner is not destroyed twice.
    if (_handle) {
        _handle.destroy();
    }
}

bool Routine::await_suspend(Handle parent) noexcept {
    RoutineRecord* record = parent.promise().Record;
    _handle.promise().Record = record;
    _handle.promise().Parent = parent;
    if (record) {
        record->Leaf = _handle;
        record->Waiting = RoutineRecord::Wait::Running;
        return true;
    }
    // Outside a runner nothing would resume the child: it runs here, and the parent goes on at
    // once when it ended.
    _handle.resume();
    // False lets the parent continue without suspending.
    return !_handle.done();
}

void Routine::await_resume() {
    // Runs in the parent once it is resumed, so a child's exception surfaces at the co_await
    // expression.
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
        // A wait begun in frame 10 is not due before frame 11, even WaitSeconds{0}.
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
        record->ReadyTime = Time::TimeSinceStartup() + Seconds;
    }
}

void WaitUntil::await_suspend(Routine::Handle self) const {
    if (RoutineRecord* record = Suspend(self, RoutineRecord::Wait::Until)) {
        // The record keeps its own copy, which the runner's due check calls.
        record->Until = Predicate;
    }
}
