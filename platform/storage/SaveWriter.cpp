#include "platform/storage/SaveWriter.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"

namespace {

struct Job {
    std::string Path;
    std::string Text;
    // When set, makes Text first.
    SaveWriter::Producer Make;
    SaveWriter::FailureHandler OnFailure;
};

// The job's text, made now if it has a maker; false with the cause when it cannot be made.
bool MakeText(Job& job, std::string& error) {
    if (!job.Make) {
        return true;
    }
    std::string made;
    if (!job.Make(made, error)) {
        if (error.empty()) {
            error = job.Path + ": the text to write could not be made";
        }
        return false;
    }
    job.Text = std::move(made);
    job.Make = nullptr;
    return true;
}

struct Failure {
    SaveWriter::FailureHandler OnFailure;
    std::string Error;
};

// Everything the thread shares with the main thread sits behind Lock, except HasNews.
struct Queue {
    std::mutex Lock;
    std::condition_variable Work;
    std::condition_variable Idle;
    std::deque<Job> Pending;
    bool Busy = false;
    bool Stop = false;
    bool Held = false;
    std::vector<Failure> Failures;
    // Folder syncs that failed after the rename: the file is in place, the main thread logs them.
    std::vector<std::string> Warnings;
    // Failures or warnings wait: lets ReportFailures skip the lock on every frame.
    std::atomic<bool> HasNews{false};
    // Main thread only.
    std::thread* Thread = nullptr;
    bool Durable = true;
    // In a forked child: no thread is started there (a child of a threaded process should not),
    // writes are done at once.
    bool AtOnce = false;
    // The queue a forked child inherited and set aside, kept reachable.
    Queue* Inherited = nullptr;
};

std::atomic<std::uint64_t> filesWritten{0};

// Replaced, never destroyed: a forked child gets a fresh one (the copy it inherits names a thread
// the child does not have), and writes may still be waited for while the process exits.
Queue* current = nullptr;

Queue& Current();

// The writer mostly waits on the disk; when it does want the CPU it should not take it from a
// frame: woken by a save, a batch thread does not preempt the thread that woke it. Its share of
// the CPU stays a normal one, so that a busy game cannot starve its saves.
void YieldToTheGame() {
#if defined(SCHED_BATCH) && !defined(__EMSCRIPTEN__)
    const sched_param param{};
    ::sched_setscheduler(0, SCHED_BATCH, &param);
#endif
}

void Run(Queue* queue) {
    YieldToTheGame();
    std::unique_lock lock(queue->Lock);
    for (;;) {
        queue->Work.wait(lock, [queue] { return queue->Stop || (!queue->Pending.empty() && !queue->Held); });
        if (queue->Pending.empty()) {
            return;
        }
        Job job = std::move(queue->Pending.front());
        queue->Pending.pop_front();
        queue->Busy = true;
        lock.unlock();
        std::string error;
        std::string warning;
        FileIO::WriteOptions options;
        options.Warning = &warning;
        const bool written =
            MakeText(job, error) && FileIO::WriteAllTextAtomic(job.Path, job.Text, &error, options);
        if (written) {
            filesWritten.fetch_add(1, std::memory_order_relaxed);
        }
        lock.lock();
        queue->Busy = false;
        if (!written) {
            queue->Failures.push_back({std::move(job.OnFailure), std::move(error)});
            queue->HasNews.store(true, std::memory_order_release);
        } else if (!warning.empty()) {
            queue->Warnings.push_back(std::move(warning));
            queue->HasNews.store(true, std::memory_order_release);
        }
        if (queue->Pending.empty()) {
            queue->Idle.notify_all();
        }
    }
}

void WaitIdle(Queue& queue) {
    std::unique_lock lock(queue.Lock);
    queue.Idle.wait(lock, [&queue] { return queue.Pending.empty() && !queue.Busy; });
}

void StopThread(Queue& queue) {
    if (!queue.Thread) {
        return;
    }
    {
        std::lock_guard lock(queue.Lock);
        queue.Stop = true;
    }
    queue.Work.notify_all();
    queue.Thread->join();
    delete queue.Thread;
    queue.Thread = nullptr;
    queue.Stop = false;
}

// At exit the queue is written out; what failed then can only go to stderr, the log's own
// statics may already be gone.
void AtExit() {
    Queue& queue = Current();
    StopThread(queue);
    for (const Failure& failure : queue.Failures) {
        std::fprintf(stderr, "a save was lost at exit: %s\n", failure.Error.c_str());
    }
    queue.Failures.clear();
}

// Drained before the fork, so the child inherits no queued work; the lock is held across it so
// the thread cannot pick up new work in between (nothing can queue any: Write is main-thread only).
// Not registered in the browser build, which has no fork.
[[maybe_unused]] void BeforeFork() {
    if (current) {
        WaitIdle(*current);
        current->Lock.lock();
    }
}

[[maybe_unused]] void AfterForkInParent() {
    if (current) {
        current->Lock.unlock();
    }
}

[[maybe_unused]] void AfterForkInChild() {
    if (current) {
        // The inherited lock, condition variables and thread handle belong to a thread that did
        // not come along; they are left alone and the child starts afresh.
        Queue* fresh = new Queue();
        fresh->Durable = current->Durable;
        fresh->AtOnce = true;
        fresh->Inherited = current;
        current = fresh;
    }
}

Queue& Current() {
    if (!current) {
        current = new Queue();
#ifdef __EMSCRIPTEN__
        // The browser build has no threads: its files live in memory until the page persists them.
        current->AtOnce = true;
#else
        ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
#endif
        std::atexit(AtExit);
    }
    return *current;
}

void Report(Queue& queue) {
    if (!queue.HasNews.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<Failure> failures;
    std::vector<std::string> warnings;
    {
        std::lock_guard lock(queue.Lock);
        failures.swap(queue.Failures);
        warnings.swap(queue.Warnings);
        queue.HasNews.store(false, std::memory_order_relaxed);
    }
    for (const std::string& warning : warnings) {
        Log::Warning(warning);
    }
    for (Failure& failure : failures) {
        if (failure.OnFailure) {
            failure.OnFailure(failure.Error);
        } else {
            Log::Warning("a save failed: " + failure.Error);
        }
    }
}

}  // namespace

namespace {

void Enqueue(Job job) {
    Queue& queue = Current();
    Report(queue);
    if (!queue.Durable || queue.AtOnce) {
        std::string error;
        FileIO::WriteOptions options;
        options.Sync = queue.Durable;
        if (MakeText(job, error) && FileIO::WriteAllTextAtomic(job.Path, job.Text, &error, options)) {
            filesWritten.fetch_add(1, std::memory_order_relaxed);
        } else {
            if (job.OnFailure) {
                job.OnFailure(error);
            } else {
                Log::Warning("a save failed: " + error);
            }
        }
        return;
    }
    {
        std::lock_guard lock(queue.Lock);
        bool merged = false;
        for (Job& queued : queue.Pending) {
            if (queued.Path == job.Path) {
                queued = std::move(job);
                merged = true;
                break;
            }
        }
        if (!merged) {
            queue.Pending.push_back(std::move(job));
        }
    }
    if (!queue.Thread) {
        queue.Thread = new std::thread(Run, &queue);
    }
    queue.Work.notify_one();
}

}  // namespace

void SaveWriter::Write(const std::string& path, std::string text, FailureHandler onFailure) {
    Enqueue({path, std::move(text), nullptr, std::move(onFailure)});
}

void SaveWriter::Write(const std::string& path, Producer make, FailureHandler onFailure) {
    Enqueue({path, std::string(), std::move(make), std::move(onFailure)});
}

void SaveWriter::Flush() {
    Queue& queue = Current();
    WaitIdle(queue);
    Report(queue);
}

void SaveWriter::ReportFailures() {
    if (current) {
        Report(*current);
    }
}

void SaveWriter::SetDurable(bool durable) {
    Queue& queue = Current();
    if (!durable) {
        // What is queued was asked for durably.
        WaitIdle(queue);
    }
    queue.Durable = durable;
}

bool SaveWriter::Durable() {
    return Current().Durable;
}

std::uint64_t SaveWriter::FilesWritten() {
    return filesWritten.load(std::memory_order_relaxed);
}

void SaveWriter::HoldForTests(bool hold) {
    Queue& queue = Current();
    {
        std::lock_guard lock(queue.Lock);
        queue.Held = hold;
    }
    queue.Work.notify_all();
}

void SaveWriter::Reset() {
    Queue& queue = Current();
    HoldForTests(false);
    WaitIdle(queue);
    Report(queue);
    StopThread(queue);
    queue.Durable = true;
}
