/*
 * Plans a run's races, shares them out and reports the results. Each planned race has a unit
 * number, which is also its slot in the result list, so results may arrive in any order and are
 * still printed in plan order. Races run either in this process or through worker processes; both
 * ways hand the same one-line text to one collecting function. JSON and tables are written only
 * once the whole run has succeeded. Options are expected to have passed validation beforehand.
 */
#include "sim/Simulator.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

#include "sim/SimJobs.h"
#include "sim/SimSummary.h"
#include "sim/SimWorker.h"

using sim_worker::RacePlan;
using sim_worker::Worker;

namespace {

// The races of a fixed run or a sweep, in output order (a sweep: cell by cell).
std::vector<RacePlan> PlanRaces(const SimOptions& options) {
    std::vector<RacePlan> plans;
    if (!options.Sweep) {
        for (int i = 0; i < options.Races; ++i) {
            plans.push_back({options.FirstRace + i, options.Difficulty, options.Skill});
        }
        return plans;
    }
    // Skill is the outer loop, so the defaults make 6 x 3 x 10 = 180 plans, and units 10 to 19 are
    // the first skill at the second difficulty. Seed indices start over in each cell, so cells
    // differ in their settings and not in their seeds.
    for (const float skill : options.Skills) {
        for (const int difficulty : options.Difficulties) {
            for (int i = 0; i < options.Races; ++i) {
                plans.push_back({options.FirstRace + i, difficulty, skill});
            }
        }
    }
    return plans;
}

struct Collected {
    std::string Json;
    RaceSummary Summary;
};

// The carriage return redraws the same line. Time left assumes the average pace so far: 5 of 20
// races in 10 s draws 7 of the 30 marks and shows 30 s left. Before the first result the estimate
// is 0.
void DrawProgress(std::ostream& out, int done, int total, double wallSeconds) {
    const int width = 30;
    const int filled = total > 0 ? done * width / total : width;
    const double left = done > 0 ? wallSeconds / done * (total - done) : 0.0;
    char line[128];
    std::snprintf(line, sizeof line, "\r[%-*s] %d/%d  %.1f s left ", width, std::string(filled, '#').c_str(),
                  done, total, left);
    out << line << std::flush;
}

// For children the system reports the largest single process that has been waited for, not their
// sum. The result is therefore the peak of one process, whatever the number of jobs.
long PeakKilobytes() {
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return std::max(self.ru_maxrss, children.ru_maxrss);
}

// Races in this process, in order (a campaign always: each level follows the last).
int RunHere(const SimOptions& options, const std::vector<RacePlan>& plans, std::size_t count,
            std::ostream& summary, const std::function<void(int, const std::string&)>& collect) {
    Worker worker(options, plans);
    std::string error;
    if (!worker.Prepare(error)) {
        summary << error << "\n";
        return 1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Checked between races only, so a race under way is finished first. Returning from here
        // also destroys the worker, which removes its data folder.
        if (InterruptGuard::Interrupted()) {
            summary << "sim: interrupted after " << i << " of " << count << " races\n";
            return InterruptedExit;
        }
        RaceRecord record;
        const int unit = static_cast<int>(i);
        const bool ran =
            options.Campaign ? worker.RunCampaignLevel(unit, record) : worker.RunFixed(unit, record);
        // A replay that could not be written has its own message, so it is tested before the
        // general setup failure.
        if (!ran && !worker.ReplayError().empty()) {
            summary << "sim: " << worker.ReplayError() << "\n";
            return 1;
        }
        if (!ran) {
            summary << "sim: race " << i << " could not be set up\n";
            return 1;
        }
        // Must keep the format of Worker::Run, since the same collect function reads both.
        collect(unit, SummaryText(Summarize(record)) + "\t" + RaceToJson(record));
    }
    return 0;
}

}  // namespace

std::uint64_t RaceSeed(std::uint64_t seed, int index) {
    // splitmix64 of the pair: neighbouring indices give unrelated seeds.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) + 1;
    // Relies on unsigned arithmetic wrapping around. Without the 1 added above, seed 0 with index
    // 0 would stay 0 through each of these steps.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string ReplayFileName(int index) {
    char name[32];
    // Padding to five digits makes names sort by index up to 99999: index 7 gives race-00007.rwr.
    // Larger indices simply get longer names.
    std::snprintf(name, sizeof name, "race-%05d.rwr", index);
    return name;
}

// Checks run in order and the first problem found is the one returned. Skills and Difficulties are
// looked at only for a sweep, but the single skill and difficulty are checked in each mode.
std::string ValidateSimOptions(const SimOptions& options) {
    if (options.ReplayFilter != "all" && options.ReplayFilter != "early-fall" &&
        options.ReplayFilter != "idle") {
        return "--replay-filter must be all, early-fall or idle";
    }
    if (options.Races < 1) {
        return "--races must be at least 1";
    }
    if (options.FirstRace < 0) {
        return "the first race must be 0 or more";
    }
    if (options.Campaign && options.Sweep) {
        return "--sweep and --campaign cannot be combined";
    }
    const auto badDifficulty = [&options](int difficulty) {
        return difficulty < 0 || (options.MaxDifficulty >= 0 && difficulty > options.MaxDifficulty);
    };
    const std::string range = options.MaxDifficulty >= 0
                                  ? "between 0 and " + std::to_string(options.MaxDifficulty) +
                                        " (MaxDifficultyLevel of the game data)"
                                  : "0 or more";
    if (badDifficulty(options.Difficulty)) {
        return "--difficulty " + std::to_string(options.Difficulty) + " is out of range; it must be " + range;
    }
    // Written as a negated range so that NaN, which fails every comparison, is rejected too. The
    // race limit below uses the same form.
    if (!(options.Skill >= 0.0f && options.Skill <= 1.0f)) {
        return "--skill must be between 0 and 1";
    }
    if (options.Sweep) {
        if (options.Skills.empty() || options.Difficulties.empty()) {
            return "--sweep needs at least one skill and one difficulty";
        }
        for (const float skill : options.Skills) {
            if (!(skill >= 0.0f && skill <= 1.0f)) {
                return "--skills must be between 0 and 1";
            }
        }
        for (const int difficulty : options.Difficulties) {
            if (badDifficulty(difficulty)) {
                return "--difficulties " + std::to_string(difficulty) + " is out of range; it must be " +
                       range;
            }
        }
    }
    if (options.Jobs < 1 || options.Jobs > 256) {
        return "--jobs must be between 1 and 256";
    }
    if (!(options.MaxRaceSeconds > 0.0f)) {
        return "--race-limit must be more than 0 seconds";
    }
    return "";
}

int RunSimulation(const SimOptions& options, std::ostream& json, std::ostream& summary,
                  std::ostream* progress) {
    const auto began = std::chrono::steady_clock::now();
    const auto wall = [&began] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    const std::vector<RacePlan> plans = PlanRaces(options);
    const int total = static_cast<int>(plans.size());
    // Sized up front, so that collect can fill a slot by unit number whatever the order of
    // arrival.
    std::vector<Collected> races(plans.size());
    int done = 0;
    const auto collect = [&](int unit, const std::string& result) {
        const std::size_t tab = result.find('\t');
        Collected& slot = races[static_cast<std::size_t>(unit)];
        slot.Summary = ParseSummaryText(result.substr(0, tab));
        // The test for a missing tab is needed: npos + 1 wraps to 0, and substr would then return
        // the whole line as JSON.
        slot.Json = tab == std::string::npos ? std::string() : result.substr(tab + 1);
        ++done;
        if (progress) {
            DrawProgress(*progress, done, total, wall());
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
    // Has to exist before jobs are forked, so that they inherit the signal handling, and it stays
    // until the run returns.
    const InterruptGuard interrupts;
    if (options.Jobs == 1 || options.Campaign || total == 1) {
        if (const int code = RunHere(options, plans, races.size(), summary, collect); code != 0) {
            return code;
        }
    } else {
        // Text still buffered at a fork would be copied into each child and could be written more
        // than once.
        summary.flush();
        json.flush();
        std::string failure;
        const JobsOutcome outcome = RunInProcesses(
            options.Jobs, total, [&options, &plans] { return std::make_unique<Worker>(options, plans); },
            collect, failure);
        if (outcome == JobsOutcome::Interrupted) {
            summary << "sim: interrupted after " << done << " of " << total << " races\n";
            return InterruptedExit;
        }
        // The count also catches a job that ended without reporting a failure but left races
        // undone.
        if (outcome == JobsOutcome::Failed || done != total) {
            summary << (failure.empty() ? "sim: a job ended before its races were done" : failure) << "\n";
            return 1;
        }
    }
    if (progress) {
        *progress << "\n";
    }
    std::vector<RaceSummary> summaries;
    // Going through the slots in unit order keeps the JSON the same however many jobs ran.
    for (const Collected& race : races) {
        json << race.Json << "\n";
        summaries.push_back(race.Summary);
    }
    json.flush();
    if (options.Sweep) {
        WriteSweepTable(summary, summaries);
    }
    WriteSummary(summary, summaries, wall(), PeakKilobytes());
    return 0;
}
