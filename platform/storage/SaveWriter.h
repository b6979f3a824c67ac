#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Whole-file saves kept off the frame. Write queues the text and returns; one background thread
// replaces each file as FileIO::WriteAllTextAtomic does (temporary, fsync, rename, folder fsync),
// so a crash still leaves the old file or the new one. A write to a path that is already queued
// replaces the queued text (a burst of saves costs one write); a write to a path whose write is
// under way waits for it and follows. Writes to different paths keep their order.
//
// Main thread only. Anything that reads a queued file back, removes it, or may end the process
// (exit, the app going to the background) calls Flush first; the process also flushes at exit.
// fork() waits for the queue to drain, so the child starts with nothing queued (posix_spawn and
// popen do not: flush before another program reads a file). A forked child starts no thread: its
// writes are done at once, durably, on the calling thread.
class SaveWriter {
public:
    // Gets the cause of a failed write (path and system message), on the main thread, from the
    // next Write, Flush or ReportFailures. May call Write again.
    using FailureHandler = std::function<void(const std::string& error)>;

    static void Write(const std::string& path, std::string text, FailureHandler onFailure = {});

    // Makes the file's text (true) or the cause it cannot be made (false), on the writer's thread
    // when there is one: it must own what it reads (a snapshot) and be safe to run off the main
    // thread. A failure is reported as a failed write.
    using Producer = std::function<bool(std::string& text, std::string& error)>;

    // As Write, with the text made by make just before the file is written: the encoding of a
    // save leaves the frame too, and a burst of saves makes the text once.
    static void Write(const std::string& path, Producer make, FailureHandler onFailure = {});

    // Returns once every queued write has finished, after reporting the failures.
    static void Flush();

    // Reports the failures of finished writes; costs one atomic read when there are none.
    static void ReportFailures();

    // False for a scratch folder (the simulator's) whose files need not outlive the process: each
    // Write is then done at once on the calling thread, without any fsync. True by default.
    static void SetDurable(bool durable);
    static bool Durable();

    // Files replaced since the process started.
    static std::uint64_t FilesWritten();

    // Keeps the thread from starting queued writes until released, so that a burst piles up in a
    // known state (tests; release before Flush).
    static void HoldForTests(bool hold);

    // Releases a hold, flushes, stops the thread and goes back to durable writes (tests).
    static void Reset();
};
