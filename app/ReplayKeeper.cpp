/*
 * Files a finished recording on disk in two ways: as the next numbered race in a rolling set, and
 * as the best race of its level when it beats the one stored. KeepReplay writes the new race
 * before removing old ones, so a failed write costs no earlier recording. Better decides the
 * second part, using RaceSeconds to break ties.
 */
#include "app/ReplayKeeper.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "replay/ReplayFile.h"

namespace {

double RaceSeconds(const Replay& replay) {
    double seconds = 0;
    for (const ReplayStep& step : replay.Steps) {
        seconds += step.FrameTime;
    }
    return seconds;
}

// A race without a finish never beats one with a finish. Between two unfinished races the place is
// ignored and the shorter one wins.
bool Better(const Replay& a, const Replay& b) {
    const bool aFinished = !a.Fell && a.Place > 0;
    const bool bFinished = !b.Fell && b.Place > 0;
    if (aFinished != bFinished) {
        return aFinished;
    }
    if (aFinished && a.Place != b.Place) {
        return a.Place < b.Place;
    }
    return RaceSeconds(a) < RaceSeconds(b);
}

}  // namespace

bool KeepReplay(const std::string& folder, int keep, const Replay& replay, std::string& error) {
    if (keep <= 0) {
        return true;
    }
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) {
        error = "cannot create the replay folder " + folder + ": " + failed.message();
        return false;
    }
    std::vector<std::string> races;
    int last = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        int number = 0;
        char tail = 0;
        // The name race-000042.rwr has 15 characters; the length check refuses names with extra
        // text after the r.
        if (std::sscanf(name.c_str(), "race-%6d.rw%c", &number, &tail) == 2 && tail == 'r' &&
            name.size() == 15) {
            races.push_back(name);
            last = std::max(last, number);
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "race-%06d.rwr", last + 1);
    if (!WriteReplayFile(folder + "/" + name, replay, error)) {
        return false;
    }
    races.push_back(name);
    // Zero padding makes name order the same as number order.
    std::sort(races.begin(), races.end());
    // With keep 3 and five races, indexes 0 and 1 are removed.
    for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < races.size(); ++i) {
        std::filesystem::remove(folder + "/" + races[i], failed);
    }
    const std::string best = folder + "/best-level-" + std::to_string(replay.Level) + ".rwr";
    std::string ignored;
    const std::optional<Replay> kept = ReadReplayFile(best, std::nullopt, ignored);
    // An exact tie leaves the stored race in place.
    if (!kept || Better(replay, *kept)) {
        return WriteReplayFile(best, replay, error);
    }
    return true;
}
