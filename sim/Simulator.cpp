#include "sim/Simulator.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "sim/SimWorker.h"

namespace {

using sim_worker::Fixed;
using sim_worker::Worker;

// Set by SIGINT or SIGTERM: every process stops after its current race and removes its folder.
volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) {
    gInterrupted = 1;
}

// Routes SIGINT and SIGTERM to OnInterrupt while it lives (the forked jobs inherit it).
class InterruptGuard {
public:
    InterruptGuard() {
        gInterrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a wait in poll returns at once, so the jobs can be told.
        ::sigaction(SIGINT, &action, &_int);
        ::sigaction(SIGTERM, &action, &_term);
    }
    ~InterruptGuard() {
        ::sigaction(SIGINT, &_int, nullptr);
        ::sigaction(SIGTERM, &_term, nullptr);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction _int {};
    struct sigaction _term {};
};

// The numbers the summary needs, passed from a worker process with the race's line.
std::string SummaryFields(const RaceRecord& r) {
    std::ostringstream out;
    out << r.Place << ' ' << (r.Fell ? 1 : 0) << ' ' << Fixed(r.RaceLength) << ' ' << r.Coins << ' '
        << Fixed(r.SimulatedSeconds);
    return out.str();
}

struct Collected {
    std::string Json;
    RaceRecord Summary;
};

RaceRecord ParseSummaryFields(const std::string& text) {
    std::istringstream in(text);
    RaceRecord r;
    int fell = 0;
    in >> r.Place >> fell >> r.RaceLength >> r.Coins >> r.SimulatedSeconds;
    r.Fell = fell != 0;
    return r;
}

void DrawProgress(std::ostream& out, int done, int total, double wallSeconds) {
    const int width = 30;
    const int filled = total > 0 ? done * width / total : width;
    const double left = done > 0 ? wallSeconds / done * (total - done) : 0.0;
    char line[128];
    std::snprintf(line, sizeof line, "\r[%-*s] %d/%d  %.1f s left ", width, std::string(filled, '#').c_str(),
                  done, total, left);
    out << line << std::flush;
}

void WriteSummary(std::ostream& out, const std::vector<Collected>& races, double wallSeconds, long peakKb) {
    int podium = 0;
    int falls = 0;
    long coins = 0;
    double simulated = 0;
    std::vector<float> lengths;
    for (const Collected& race : races) {
        podium += race.Summary.Place >= 1 && race.Summary.Place <= 3 ? 1 : 0;
        falls += race.Summary.Fell ? 1 : 0;
        coins += race.Summary.Coins;
        simulated += race.Summary.SimulatedSeconds;
        lengths.push_back(race.Summary.RaceLength);
    }
    std::sort(lengths.begin(), lengths.end());
    const std::size_t n = races.size();
    const double median =
        n == 0
            ? 0.0
            : (n % 2 == 1 ? lengths[n / 2] : (static_cast<double>(lengths[n / 2 - 1]) + lengths[n / 2]) / 2);
    const auto rate = [n](int count) { return n == 0 ? 0.0 : 100.0 * count / static_cast<double>(n); };
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "races               %zu\n"
                  "podium rate         %.1f %%\n"
                  "fall rate           %.1f %%\n"
                  "median race length  %.2f s\n"
                  "coins per race      %.2f\n",
                  n, rate(podium), rate(falls), median, n == 0 ? 0.0 : static_cast<double>(coins) / n);
    out << buffer;
    std::snprintf(buffer, sizeof buffer,
                  "speed               %.0f x real time (%.1f s simulated in %.2f s)\n",
                  wallSeconds > 0 ? simulated / wallSeconds : 0.0, simulated, wallSeconds);
    out << buffer;
    std::snprintf(buffer, sizeof buffer, "peak memory         %.1f MB\n",
                  static_cast<double>(peakKb) / 1024.0);
    out << buffer;
}

long PeakKilobytes() {
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return std::max(self.ru_maxrss, children.ru_maxrss);
}

// A worker process: runs races index % jobs == job and writes "index<TAB>fields<TAB>json" lines.
[[noreturn]] void RunChild(const SimOptions& options, int job, int fd) {
    int code = 0;
    {
        Worker worker(options);
        std::string error;
        if (!worker.Prepare(error)) {
            const std::string line = "E\t" + error + "\n";
            [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
            code = 1;
        } else {
            for (int i = job; i < options.Races && !gInterrupted; i += options.Jobs) {
                RaceRecord record;
                std::string line;
                if (worker.RunFixed(i, record)) {
                    line =
                        std::to_string(i) + "\t" + SummaryFields(record) + "\t" + RaceToJson(record) + "\n";
                } else if (!worker.ReplayError().empty()) {
                    line = "E\tsim: " + worker.ReplayError() + "\n";
                    code = 1;
                } else {
                    line = "E\tsim: race " + std::to_string(i) + " could not be set up\n";
                    code = 1;
                }
                const char* data = line.data();
                std::size_t left = line.size();
                while (left > 0) {
                    const ssize_t written = ::write(fd, data, left);
                    if (written <= 0) {
                        break;
                    }
                    data += written;
                    left -= static_cast<std::size_t>(written);
                }
                if (code != 0) {
                    break;
                }
            }
        }
    }
    ::close(fd);
    ::_exit(gInterrupted ? InterruptedExit : code);
}

}  // namespace

std::uint64_t RaceSeed(std::uint64_t seed, int index) {
    // splitmix64 of the pair: neighbouring indices give unrelated seeds.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string ReplayFileName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "race-%05d.rwr", index);
    return name;
}

std::string ValidateSimOptions(const SimOptions& options) {
    if (options.ReplayFilter != "all" && options.ReplayFilter != "early-fall" &&
        options.ReplayFilter != "idle") {
        return "--replay-filter must be all, early-fall or idle";
    }
    if (options.Races < 1) {
        return "--races must be at least 1";
    }
    if (options.Difficulty < 0) {
        return "--difficulty must be 0 or more";
    }
    if (!(options.Skill >= 0.0f && options.Skill <= 1.0f)) {
        return "--skill must be between 0 and 1";
    }
    if (options.Jobs < 1 || options.Jobs > 256) {
        return "--jobs must be between 1 and 256";
    }
    return "";
}

std::string RaceToJson(const RaceRecord& r) {
    std::ostringstream out;
    out << "{\"race\":" << r.Index << ",\"seed\":" << r.Seed << ",\"difficulty\":" << r.Difficulty
        << ",\"columns\":" << r.Columns << ",\"cells\":" << r.Cells << ",\"bots\":" << r.Bots
        << ",\"place\":";
    if (r.Place > 0) {
        out << r.Place;
    } else {
        out << "null";
    }
    out << ",\"fell\":" << (r.Fell ? "true" : "false") << ",\"fallRow\":";
    if (r.Fell) {
        out << r.FallRow << ",\"fallHeight\":" << Fixed(r.FallHeight);
    } else {
        out << "null,\"fallHeight\":null";
    }
    out << ",\"podiumTimes\":[";
    for (std::size_t i = 0; i < r.PodiumTimes.size(); ++i) {
        out << (i ? "," : "") << Fixed(r.PodiumTimes[i]);
    }
    out << "],\"raceLength\":" << Fixed(r.RaceLength) << ",\"timedOut\":" << (r.TimedOut ? "true" : "false")
        << ",\"coins\":" << r.Coins << ",\"points\":" << r.Points << ",\"rating\":" << r.Rating
        << ",\"botsFell\":" << r.BotsFell << ",\"botIdleMax\":[";
    for (std::size_t i = 0; i < r.BotIdleMax.size(); ++i) {
        out << (i ? "," : "") << Fixed(r.BotIdleMax[i]);
    }
    out << "],\"frames\":" << r.Frames << "}";
    return out.str();
}

int RunSimulation(const SimOptions& options, std::ostream& json, std::ostream& summary,
                  std::ostream* progress) {
    const auto began = std::chrono::steady_clock::now();
    const auto wall = [&began] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    std::vector<Collected> races(static_cast<std::size_t>(options.Races));
    int done = 0;
    const auto keep = [&](int index, const RaceRecord& record) {
        Collected& slot = races[static_cast<std::size_t>(index)];
        slot.Json = RaceToJson(record);
        slot.Summary = ParseSummaryFields(SummaryFields(record));
        ++done;
        if (progress) {
            DrawProgress(*progress, done, options.Races, wall());
        }
    };

    if (!options.ReplayDir.empty()) {
        std::error_code failed;
        std::filesystem::create_directories(options.ReplayDir, failed);
        if (failed || !std::filesystem::is_directory(options.ReplayDir)) {
            summary << "sim: cannot create the replay folder " << options.ReplayDir << "\n";
            return 1;
        }
    }
    const InterruptGuard interrupts;
    if (options.Jobs == 1 || options.Campaign || options.Races == 1) {
        Worker worker(options);
        std::string error;
        if (!worker.Prepare(error)) {
            summary << error << "\n";
            return 1;
        }
        for (int i = 0; i < options.Races; ++i) {
            if (gInterrupted) {
                summary << "sim: interrupted after " << i << " of " << options.Races << " races\n";
                return InterruptedExit;
            }
            RaceRecord record;
            const bool ran =
                options.Campaign ? worker.RunCampaignLevel(i, record) : worker.RunFixed(i, record);
            if (!ran && !worker.ReplayError().empty()) {
                summary << "sim: " << worker.ReplayError() << "\n";
                return 1;
            }
            if (!ran) {
                summary << "sim: race " << i << " could not be set up\n";
                return 1;
            }
            keep(i, record);
        }
    } else {
        const int jobs = std::min(options.Jobs, options.Races);
        std::vector<pid_t> children;
        std::vector<int> pipes;
        summary.flush();
        json.flush();
        for (int job = 0; job < jobs; ++job) {
            int fds[2];
            if (::pipe(fds) != 0) {
                summary << "sim: cannot create a pipe for job " << job << "\n";
                return 1;
            }
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                for (int other : pipes) {
                    ::close(other);
                }
                RunChild(options, job, fds[1]);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                summary << "sim: cannot start job " << job << "\n";
                return 1;
            }
            children.push_back(pid);
            pipes.push_back(fds[0]);
        }
        std::vector<std::string> pending(pipes.size());
        std::vector<bool> open(pipes.size(), true);
        std::string failure;
        int openCount = static_cast<int>(pipes.size());
        bool told = false;
        while (openCount > 0) {
            std::vector<pollfd> polled;
            std::vector<std::size_t> which;
            for (std::size_t j = 0; j < pipes.size(); ++j) {
                if (open[j]) {
                    polled.push_back({pipes[j], POLLIN, 0});
                    which.push_back(j);
                }
            }
            if (gInterrupted && !told) {
                // A terminal's Ctrl+C reaches the jobs already; a SIGTERM to this process does not.
                told = true;
                for (const pid_t child : children) {
                    ::kill(child, SIGTERM);
                }
            }
            if (::poll(polled.data(), polled.size(), -1) < 0) {
                continue;
            }
            for (std::size_t k = 0; k < polled.size(); ++k) {
                if (!(polled[k].revents & (POLLIN | POLLHUP | POLLERR))) {
                    continue;
                }
                const std::size_t j = which[k];
                char buffer[65536];
                const ssize_t got = ::read(pipes[j], buffer, sizeof buffer);
                if (got <= 0) {
                    open[j] = false;
                    --openCount;
                    ::close(pipes[j]);
                    continue;
                }
                pending[j].append(buffer, static_cast<std::size_t>(got));
                std::size_t newline;
                while ((newline = pending[j].find('\n')) != std::string::npos) {
                    const std::string line = pending[j].substr(0, newline);
                    pending[j].erase(0, newline + 1);
                    const std::size_t tab1 = line.find('\t');
                    const std::size_t tab2 = line.find('\t', tab1 + 1);
                    if (line.rfind("E\t", 0) == 0 || tab1 == std::string::npos || tab2 == std::string::npos) {
                        failure = line.size() > 2 ? line.substr(2) : "sim: a job failed";
                        continue;
                    }
                    const int index = std::stoi(line.substr(0, tab1));
                    Collected& slot = races[static_cast<std::size_t>(index)];
                    slot.Summary = ParseSummaryFields(line.substr(tab1 + 1, tab2 - tab1 - 1));
                    slot.Json = line.substr(tab2 + 1);
                    ++done;
                    if (progress) {
                        DrawProgress(*progress, done, options.Races, wall());
                    }
                }
            }
        }
        bool childFailed = false;
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            childFailed = childFailed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
        if (gInterrupted) {
            summary << "sim: interrupted after " << done << " of " << options.Races << " races\n";
            return InterruptedExit;
        }
        if (!failure.empty() || childFailed || done != options.Races) {
            summary << (failure.empty() ? "sim: a job ended before its races were done" : failure) << "\n";
            return 1;
        }
    }
    if (progress) {
        *progress << "\n";
    }
    for (const Collected& race : races) {
        json << race.Json << "\n";
    }
    json.flush();
    WriteSummary(summary, races, wall(), PeakKilobytes());
    return 0;
}
