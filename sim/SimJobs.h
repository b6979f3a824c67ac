#pragma once

#include <functional>
#include <memory>
#include <string>

// Runs numbered units of work in worker processes (the game's services are process-wide, so
// races never share a process). Each process makes its own runner and takes the units
// index % jobs == job; their one-line results come back to the calling process in any order.
class UnitRunner {
public:
    virtual ~UnitRunner() = default;
    // False with error set when the process cannot run any unit.
    virtual bool Prepare(std::string& error) = 0;
    // One unit; its result is one line without a newline. False when it cannot be run (result then
    // says why, or is empty for "could not be set up").
    virtual bool Run(int unit, std::string& result) = 0;
};

enum class JobsOutcome { Done, Failed, Interrupted };

// jobs processes (at most units). collect is called in the calling process for every result.
// On failure, failure holds one line.
JobsOutcome RunInProcesses(int jobs, int units, const std::function<std::unique_ptr<UnitRunner>()>& make,
                           const std::function<void(int unit, const std::string& result)>& collect,
                           std::string& failure);

// Routes SIGINT and SIGTERM to a flag while it lives (forked jobs inherit it): every process
// stops after its current unit.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    static bool Interrupted();

private:
    struct Saved;
    std::unique_ptr<Saved> _saved;
};
