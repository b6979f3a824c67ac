/*
 * Spreads numbered units over forked processes and collects their results through one pipe per
 * process. Each child makes its own runner, runs its share in RunChild and writes a line per unit;
 * the parent polls the pipes and ReadChild passes complete lines to collect. Lines from different
 * jobs arrive in no fixed order, so collect has to go by the unit number. SIGINT and SIGTERM only
 * set a flag, which children check between units and the parent checks in its poll loop; an
 * InterruptGuard has to be alive for that.
 */
#include "sim/SimJobs.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "sim/Simulator.h"

namespace {

// The one kind of object a signal handler may portably set. After a fork each process has its own
// copy, so setting it in the parent does not stop the children.
volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) {
    gInterrupted = 1;
}

void WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // A pipe may take only part of the text, so the loop goes on with the rest.
        const ssize_t written = ::write(fd, data, left);
        if (written <= 0) {
            return;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// A worker process: writes "unit<TAB>result" lines, or "E<TAB>message" and stops.
[[noreturn]] void RunChild(const std::function<std::unique_ptr<UnitRunner>()>& make, int job, int jobs,
                           int units, int fd) {
    int code = 0;
    {
        // Lives in an inner block so that the runner is destroyed before _exit, which runs no
        // destructors.
        std::unique_ptr<UnitRunner> runner = make();
        std::string error;
        if (!runner->Prepare(error)) {
            WriteAll(fd, "E\t" + error + "\n");
            code = 1;
        } else {
            // Jobs take units in strides, so they need no coordination: with 3 jobs and 8 units,
            // job 1 runs 1, 4 and 7. An interrupt takes effect between units; the one being run is
            // completed first.
            for (int i = job; i < units && !gInterrupted; i += jobs) {
                std::string result;
                if (!runner->Run(i, result)) {
                    // A failed unit may leave its own message in result; the general text is used
                    // when it is empty.
                    WriteAll(fd,
                             "E\t" +
                                 (result.empty() ? "sim: race " + std::to_string(i) + " could not be set up"
                                                 : result) +
                                 "\n");
                    code = 1;
                    break;
                }
                WriteAll(fd, std::to_string(i) + "\t" + result + "\n");
            }
        }
    }
    ::close(fd);
    ::_exit(gInterrupted ? InterruptedExit : code);
}

struct Child {
    pid_t Pid;
    int Fd;
    bool Open = true;
    // The start of a line whose newline has not been read yet.
    std::string Pending;
};

// Takes the complete lines a child has sent; false at its end of file.
bool ReadChild(Child& child, const std::function<void(int, const std::string&)>& collect,
               std::string& failure) {
    char buffer[65536];
    const ssize_t got = ::read(child.Fd, buffer, sizeof buffer);
    if (got <= 0) {
        return false;
    }
    // A read can stop in the middle of a line or bring several. "3", a tab and "ab" wait here
    // until "c" and a newline arrive, then go out as unit 3 with "abc".
    child.Pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t newline;
    while ((newline = child.Pending.find('\n')) != std::string::npos) {
        const std::string line = child.Pending.substr(0, newline);
        child.Pending.erase(0, newline + 1);
        const std::size_t tab = line.find('\t');
        // A line without a tab is treated as a failure too. A later failure replaces an earlier
        // one, and reading goes on so that the pipe is drained.
        if (line.rfind("E\t", 0) == 0 || tab == std::string::npos) {
            failure = line.size() > 2 ? line.substr(2) : "sim: a job failed";
            continue;
        }
        // Split at the first tab, so a result may contain tabs but no newline.
        collect(std::stoi(line.substr(0, tab)), line.substr(tab + 1));
    }
    return true;
}

}  // namespace

// The handlers in place before the guard, which its destructor puts back.
struct InterruptGuard::Saved {
    struct sigaction Int {};
    struct sigaction Term {};
};

InterruptGuard::InterruptGuard() : _saved(std::make_unique<Saved>()) {
    // An interrupt left from an earlier run must not stop this one. The destructor leaves the flag
    // alone, so it can still be read afterwards.
    gInterrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in poll returns at once, so the jobs can be told.
    ::sigaction(SIGINT, &action, &_saved->Int);
    ::sigaction(SIGTERM, &action, &_saved->Term);
}

InterruptGuard::~InterruptGuard() {
    ::sigaction(SIGINT, &_saved->Int, nullptr);
    ::sigaction(SIGTERM, &_saved->Term, nullptr);
}

bool InterruptGuard::Interrupted() {
    return gInterrupted != 0;
}

JobsOutcome RunInProcesses(int jobs, int units, const std::function<std::unique_ptr<UnitRunner>()>& make,
                           const std::function<void(int, const std::string&)>& collect,
                           std::string& failure) {
    // No more jobs than units, but at least one: 8 jobs for 3 units become 3, and 0 units still
    // start one job, which finds nothing to run.
    jobs = std::max(1, std::min(jobs, units));
    std::vector<Child> children;
    for (int job = 0; job < jobs; ++job) {
        int fds[2];
        if (::pipe(fds) != 0) {
            failure = "sim: cannot create a pipe for job " + std::to_string(job);
            return JobsOutcome::Failed;
        }
        // Each side closes the end it does not use. The parent has to drop its write end, or the
        // pipe would never report end of file and the loop below would wait for ever.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // The child also inherits the read ends of the jobs started before it, which only the
            // parent should hold.
            for (const Child& other : children) {
                ::close(other.Fd);
            }
            RunChild(make, job, jobs, units, fds[1]);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            failure = "sim: cannot start job " + std::to_string(job);
            return JobsOutcome::Failed;
        }
        children.push_back({pid, fds[0], true, {}});
    }
    std::size_t open = children.size();
    bool told = false;
    while (open > 0) {
        if (gInterrupted && !told) {
            // A terminal's Ctrl+C reaches the jobs already; a SIGTERM to this process does not.
            told = true;
            for (const Child& child : children) {
                ::kill(child.Pid, SIGTERM);
            }
        }
        // Rebuilt each round from the pipes still open; which[k] is the child behind polled[k].
        // The pointers hold because children no longer grows.
        std::vector<pollfd> polled;
        std::vector<Child*> which;
        for (Child& child : children) {
            if (child.Open) {
                polled.push_back({child.Fd, POLLIN, 0});
                which.push_back(&child);
            }
        }
        // A signal ends the wait with an error; going round again reaches the check that passes
        // the interrupt on.
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            continue;
        }
        for (std::size_t k = 0; k < polled.size(); ++k) {
            // A hang-up can be reported while data is still in the pipe, so the child is closed
            // only once a read brings nothing more.
            if ((polled[k].revents & (POLLIN | POLLHUP | POLLERR)) &&
                !ReadChild(*which[k], collect, failure)) {
                which[k]->Open = false;
                ::close(which[k]->Fd);
                --open;
            }
        }
    }
    bool childFailed = false;
    for (const Child& child : children) {
        int status = 0;
        ::waitpid(child.Pid, &status, 0);
        // Catches a job that died or exited with an error without sending a failure line.
        childFailed = childFailed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    // Tested first, so an interrupted run is reported as such even if a job failed as well.
    if (gInterrupted) {
        return JobsOutcome::Interrupted;
    }
    if (!failure.empty() || childFailed) {
        if (failure.empty()) {
            failure = "sim: a job ended before its races were done";
        }
        return JobsOutcome::Failed;
    }
    return JobsOutcome::Done;
}
