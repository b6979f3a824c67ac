#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "platform/routine/Coroutine.h"

struct RoutineRecord;

// A frame routine: a C++20 coroutine that runs across frames. It runs at once up to its first
// wait when started, then resumes once per frame after Update while its wait is over.
//   co_await NextFrame{};         the next frame
//   co_await WaitSeconds{1.5f};   1.5 s of scaled time (at least one frame)
//   co_await WaitUntil{pred};     the first frame on which pred() holds
//   co_await OtherRoutine();      runs a nested routine to its end
// A routine ends when its body returns or when its runner stops it (its owner is destroyed or
// deactivated, or StopAllRoutines is called); a stopped routine is never resumed again.
class Routine {
public:
    struct promise_type {
        RoutineRecord* Record = nullptr;
        std::coroutine_handle<> Parent;
        std::exception_ptr Failure;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }

    // Awaiting a routine from another runs it as a child; a failure inside it is rethrown here.
    // Neither awaiting nor ending resumes the next routine itself: the runner does, so nesting
    // needs no tail calls (which not every WebAssembly engine has) and the stack stays flat.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    bool await_suspend(Handle parent) noexcept;
    void await_resume();

    // For the runner: takes over the coroutine frame.
    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle self) const noexcept;
    void await_resume() const noexcept {}
};

// Waits in scaled time, like every timed effect of the game; at least one frame.
struct WaitSeconds {
    float Seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle self) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> Predicate;
    bool await_ready() const { return !Predicate || Predicate(); }
    void await_suspend(Routine::Handle self) const;
    void await_resume() const noexcept {}
};
