/*
 * Runs the same seeded race with and without a ghost and checks that the ghost retraces the
 * recorded run without changing the race. Race notes the player's positions and a hash of the
 * state per second on a ReplayTape, WriteBest saves the positions as the level's best replay, and
 * the Ghost of a later session picks them up from the shared folder. Race has to run before
 * WriteBest, because it sets the level from which the file name is made. Further tests cover the
 * cases in which no ghost may appear, and the interpolation between samples.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/physics/Collider.h"
#include "platform/storage/SaveWriter.h"
#include "replay/Ghost.h"
#include "replay/ReplayTape.h"
#include "tests/sim/RaceFixture.h"

namespace {

// Whole seeded races on the small tower, the player on the autopilot, with and without a ghost.
class GhostTest : public RaceFixture {
protected:
    struct Run {
        std::vector<std::uint64_t> SecondHashes;
        std::vector<Vector3> Positions;
        int Place = 0;
        bool Fell = false;
        int Characters = 0;
        // Frames on which the ghost was shown, and the farthest it was from where the player of
        // the same seeded race stood.
        int GhostFrames = 0;
        float GhostDrift = 0;
        bool ShownAfterResult = false;
        int GhostColliders = 0;
        int GhostCharacters = 0;
    };

    // Fresh deletes just the three save files, so a recording in this subfolder outlives the
    // session that made it and is there for the next race.
    void SetUp() override {
        RaceFixture::SetUp();
        folder = std::filesystem::path(In("replays"));
        std::filesystem::create_directories(folder);
    }

    // Plays one race from a fresh session until a result appears or 4000 frames have passed.
    // Without a player it returns an empty Run, which the callers' checks on the number of
    // positions turn into a failure.
    Run Race(bool withGhost) {
        Fresh();
        Run run;
        EXPECT_TRUE(session->Boot());
        if (!session->Player()) {
            return run;
        }
        level = DataManager::PlayerData()->CurrentLevel;
        Ghost* ghost = nullptr;
        if (withGhost) {
            ghost = &session->GetScene().CreateObject("Ghost").AddComponent<Ghost>();
            // Set after AddComponent has returned, so a Ghost that read its file while being added
            // would not see this folder.
            ghost->Folder = folder.string();
        }
        auto& tape = session->GetScene().CreateObject("Tape").AddComponent<ReplayTape>();
        tape.Record(*session->Player());
        session->Drive(*session->Player(), 0.8f, 3);
        session->TapStart();
        for (int frame = 0; frame < 4000 && session->Ratings().empty() && session->LevelResults().empty();
             ++frame) {
            session->Step();
            // Fetched again on each frame, since the player may be gone after a step. Drift is
            // measured only while he can move.
            const LadderMove* player = session->Player();
            if (ghost && ghost->Showing() && player && player->IsCanMove) {
                ++run.GhostFrames;
                run.GhostDrift =
                    std::max(run.GhostDrift, Vector3::Distance(ghost->Figure()->GetTransform().Position(),
                                                               player->GetTransform().Position()));
            }
        }
        // A few frames more, so that the ghost has the chance to react to the result before its
        // visibility is read.
        session->Step(3);
        if (ghost && ghost->Figure()) {
            run.ShownAfterResult = ghost->Showing();
            run.GhostColliders =
                static_cast<int>(ghost->Figure()->GetComponentsInChildren<Collider>(true).size());
            run.GhostCharacters =
                static_cast<int>(ghost->Figure()->GetComponentsInChildren<LadderMove>(true).size());
        }
        run.SecondHashes = tape.SecondHashes();
        run.Positions = tape.Positions();
        run.Place = session->Finish()->PlayerPlace();
        // A player no longer in the scene counts as fallen, like one who is there but not alive.
        run.Fell = !session->Player() || !session->Player()->IsAlive();
        run.Characters = static_cast<int>(session->GetScene().FindObjectsOfType<LadderMove>().size());
        return run;
    }

    // A new session on a first run's files (a race saves the player's progress).
    void Fresh() {
        session.reset();
        // The last race's saves are written on the save writer's thread: they must have landed
        // before the files go, or the next race may boot on them.
        SaveWriter::Flush();
        for (const char* name : {"pp.dat", "pp.dat.bak", "gs.dat"}) {
            std::filesystem::remove(In(name));
        }
        // The same seed each time is what makes two races comparable.
        RaceSession::ResetProcessState(7);
        // Tune changes a copy of the registered configuration, which may be tuned already. The
        // changes assign fixed values, so repeating them gives the same tower.
        TuneSmallTower();
        session = std::make_unique<RaceSession>();
    }

    // A failed ASSERT leaves this function but not the calling test, which goes on without a
    // usable recording.
    void WriteBest(const std::vector<Vector3>& positions) {
        Replay best;
        best.Level = level;
        best.Positions = positions;
        std::string error;
        ASSERT_TRUE(WriteReplayFile(BestPath(), best, error)) << error;
    }
    // Must match the name that Ghost looks for, such as best-level-1.rwr for level 1. If the two
    // differed, the cases that expect no ghost would still pass, for the wrong reason.
    std::string BestPath() const {
        return (folder / ("best-level-" + std::to_string(level) + ".rwr")).string();
    }

    std::filesystem::path folder;
    int level = 1;
};

TEST_F(GhostTest, TheGhostFollowsTheBestRunAndTheRaceIsTheSameWithIt) {
    const Run first = Race(false);
    // These lower bounds keep the comparisons below from passing on two empty or very short races.
    ASSERT_GT(first.Positions.size(), 50u);
    ASSERT_GT(first.SecondHashes.size(), 5u);
    WriteBest(first.Positions);
    const Run second = Race(true);
    // The same seeded race: every second's state, the place and the characters the bots see.
    EXPECT_EQ(second.SecondHashes, first.SecondHashes);
    EXPECT_EQ(second.Place, first.Place);
    EXPECT_EQ(second.Fell, first.Fell);
    EXPECT_EQ(second.Characters, first.Characters);
    EXPECT_EQ(second.GhostColliders, 0);
    EXPECT_EQ(second.GhostCharacters, 0);
    // It climbs where the player of the recorded race climbed, frame by frame.
    EXPECT_GT(second.GhostFrames, 100);
    EXPECT_LT(second.GhostDrift, 0.05f);
    EXPECT_FALSE(second.ShownAfterResult);
}

TEST_F(GhostTest, NoGhostWithTheSettingOffOrABadOrMissingRecording) {
    const Run first = Race(false);
    ASSERT_GT(first.Positions.size(), 50u);
    struct Case {
        const char* What;
        bool SettingOn;
        int File;  // 0: none, 1: good, 2: cut short, 3: without positions
    };
    // The first case keeps a good recording, so that the setting alone can hide the ghost; the
    // others leave the setting on and spoil the file.
    const Case cases[] = {
        {"setting off", false, 1}, {"no file", true, 0}, {"cut short", true, 2}, {"no positions", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Clears what the case before left; removing a file that does not exist is not an error.
        std::filesystem::remove(BestPath());
        if (c.File == 1 || c.File == 2) {
            WriteBest(first.Positions);
        } else if (c.File == 3) {
            WriteBest({});
        }
        if (c.File == 2) {
            std::filesystem::resize_file(BestPath(), std::filesystem::file_size(BestPath()) / 2);
        }
        Fresh();
        ASSERT_TRUE(session->Boot());
        // Set once Boot has loaded the settings and before the ghost is added.
        DataManager::GameSettings()->Ghost = c.SettingOn;
        auto& ghost = session->GetScene().CreateObject("Ghost").AddComponent<Ghost>();
        ghost.Folder = folder.string();
        session->Drive(*session->Player(), 0.8f, 3);
        session->TapStart();
        bool shown = false;
        for (int frame = 0; frame < 300; ++frame) {
            session->Step();
            // Stays true once set, so a ghost that shows for a single frame fails the case.
            shown = shown || ghost.Showing();
        }
        EXPECT_FALSE(shown);
    }
}

TEST(GhostAtTest, InterpolatesBetweenSamplesAndHoldsTheEnds) {
    const std::vector<Vector3> positions = {{0, 0, 0}, {1, 2, 0}, {1, 4, 3}};
    struct Case {
        double Time;
        Vector3 Expected;
    };
    // Samples lie 0.1 s apart. Time 0.175 is three quarters of the way from the second to the
    // third, so y is 2 + 0.75 * 2 = 3.5 and z is 0.75 * 3 = 2.25. Times before the first sample or
    // after the last give that sample.
    const Case cases[] = {{-1.0, {0, 0, 0}},         {0.0, {0, 0, 0}}, {0.05, {0.5f, 1, 0}}, {0.1, {1, 2, 0}},
                          {0.175, {1, 3.5f, 2.25f}}, {0.2, {1, 4, 3}}, {9.0, {1, 4, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Time);
        const Vector3 at = Ghost::At(positions, c.Time);
        EXPECT_NEAR(at.x, c.Expected.x, 1e-4f);
        EXPECT_NEAR(at.y, c.Expected.y, 1e-4f);
        EXPECT_NEAR(at.z, c.Expected.z, 1e-4f);
    }
    // With no samples there is no end to hold, and the height must come out as zero.
    EXPECT_NEAR(Ghost::At({}, 1.0).y, 0.0f, 1e-6f);
}

}  // namespace
