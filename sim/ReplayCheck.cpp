/*
 * Rebuilds a recorded race through a worker and compares it with the recording. Hashing the data,
 * reading the file, preparing the worker and playing the race each have to succeed before the next
 * step; a failure writes its reason to err and returns 1. The tape then tells whether and where
 * the steps parted, and the session gives the player's final outcome.
 */
#include "sim/ReplayCheck.h"

#include <optional>
#include <ostream>

#include "characters/LadderMove.h"
#include "outcome/FinishController.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayTape.h"
#include "sim/RaceSession.h"
#include "sim/SimWorker.h"

using sim_worker::Worker;

int CheckReplay(const std::string& path, const std::string& assetsDir, std::ostream& out, std::ostream& err) {
    std::string error;
    // Zero stands for failure, with the reason in error. Otherwise the hash goes to the reader
    // together with the file's path.
    const std::uint64_t dataHash = GameDataHash(assetsDir, error);
    if (dataHash == 0) {
        err << "replay: " << error << "\n";
        return 1;
    }
    const std::optional<Replay> replay = ReadReplayFile(path, dataHash, error);
    if (!replay) {
        err << "replay: " << error << "\n";
        return 1;
    }
    // The worker is asked for one of two ways to play, chosen by this source, so any other value
    // stops here before a worker is made.
    if (replay->Source != "sim" && replay->Source != "window") {
        err << "replay: " << path << ": recorded by \"" << replay->Source
            << "\", which this game does not know\n";
        return 1;
    }
    SimOptions options;
    options.AssetsDir = assetsDir;
    options.Seed = replay->Seed;
    Worker worker(options);
    if (!worker.Prepare(error)) {
        err << "replay: " << error << "\n";
        return 1;
    }
    ReplayTape* tape = nullptr;
    const bool played = replay->Source == "window" ? worker.PlayWindowReplay(*replay, tape, error)
                                                   : worker.PlayReplay(*replay, tape);
    // The worker hands back the tape through the reference argument; without one there is nothing
    // to compare, even if the race played.
    if (!played || !tape) {
        err << "replay: " << path << ": the race could not be set up" << (error.empty() ? "" : ": " + error)
            << "\n";
        return 1;
    }
    RaceSession& session = *worker.Session();
    const LadderMove* player = session.Player();
    const FinishController* finish = session.Finish();
    // A missing player counts as fallen, and a fallen one has place 0 whatever the finish reports.
    const bool fell = !player || !player->IsAlive();
    const int place = !fell && finish ? finish->PlayerPlace() : 0;
    const auto outcome = [](int p, bool f) {
        return f ? std::string("fell") : p > 0 ? "place " + std::to_string(p) : std::string("no place");
    };
    out << "replay " << path << ": " << outcome(place, fell) << ", " << tape->StepsRun() << " steps";
    // A negative step means that no step differed. The outcome is compared as well: recorded place
    // 2 against rebuilt place 3 fails even then.
    if (tape->DivergedStep() >= 0 || place != replay->Place || fell != replay->Fell) {
        out << ", differs\n";
        err << "replay: " << path << ": the rebuilt race parts from the recording";
        if (tape->DivergedStep() >= 0) {
            err << " at step " << tape->DivergedStep();
        }
        if (tape->DivergedSecond() >= 0) {
            err << " (the state hash of second " << tape->DivergedSecond() << " differs)";
        }
        err << "; recorded " << outcome(replay->Place, replay->Fell) << ", rebuilt " << outcome(place, fell)
            << "\n";
        return 1;
    }
    out << ", identical to the recording\n";
    return 0;
}
