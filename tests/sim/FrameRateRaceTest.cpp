#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "level/LevelGenerator.h"
#include "platform/core/Time.h"
#include "tests/sim/RaceFixture.h"

namespace {

using Cell = LevelGenerator::LadderArrayElement::LadderCellEnum;

// What one seeded race came to: the order of arrival on the cap and the climbs through a gap that
// spent no ladder.
struct RaceRecord {
    std::vector<std::string> Arrivals;
    int GapSkips = 0;
};

class FrameRateRaceTest : public RaceFixture {
protected:
    RaceRecord RunRace(int fps, std::uint64_t seed) {
        RaceRecord record;
        RaceSession::ResetProcessState(seed);
        Boot(0);
        if (!session) {
            return record;
        }
        Time::SetTargetFrameRate(fps);
        session->Drive(*session->Player(), 1.0f, 3);
        session->TapStart();
        std::vector<LadderMove*> characters = session->Bots();
        characters.push_back(session->Player());
        std::vector<Ref<LadderMove>> watched(characters.begin(), characters.end());
        std::vector<std::string> names;
        std::map<std::string, Vector2Int> last;
        for (LadderMove* character : characters) {
            names.push_back(character->GetObject().Name);
            last[character->GetObject().Name] = character->Position();
        }
        const LevelGenerator& generator = *session->Generator();
        const int maxFrames = 240 * fps;
        for (int frame = 0; frame < maxFrames && session->Finish()->Winners().size() < characters.size();
             ++frame) {
            session->Step();
            bool anyoneClimbing = false;
            for (std::size_t i = 0; i < watched.size(); ++i) {
                LadderMove* character = watched[i].Get();
                if (!character || !character->IsAlive()) {
                    continue;
                }
                anyoneClimbing = anyoneClimbing || character->IsCanMove;
                const Vector2Int now = character->Position();
                Vector2Int& before = last[names[i]];
                // Every row passed in the same column must hold a ladder by now.
                if (now.x == before.x) {
                    for (int row = before.y + 1; row <= now.y; ++row) {
                        if (generator.GetElement({now.x, row}).Cell != Cell::Ladder) {
                            ++record.GapSkips;
                        }
                    }
                }
                before = now;
            }
            // Everyone has arrived, fallen or stands still on the cap: the race is over.
            if (!anyoneClimbing && !session->Ratings().empty()) {
                break;
            }
        }
        for (const FinishController::WinnerType& winner : session->Finish()->Winners()) {
            record.Arrivals.push_back(winner.WinnerTransform ? winner.WinnerTransform->Name : "?");
        }
        return record;
    }
};

// A seeded race on the shipped tower ends in the same order of arrival, the player's place
// included, at 30, 60 and 3 frames a second (frames of a third of a second, the longest the clock
// takes, run as ten gameplay steps of 1/30 s), and no frame rate lets a climber pass a gap without
// closing it.
TEST_F(FrameRateRaceTest, TheSameSeededRaceKeepsItsPlacesAndNoFrameRateSkipsAGap) {
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        std::map<int, RaceRecord> records;
        for (int fps : {30, 60, 3}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << fps << " fps");
            if (session) {
                TearDown();
                SetUp();
            }
            records[fps] = RunRace(fps, seed);
            ASSERT_GE(records[fps].Arrivals.size(), 3u);
            EXPECT_EQ(records[fps].GapSkips, 0);
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const auto podium = [](const RaceRecord& record) {
            return std::vector<std::string>(record.Arrivals.begin(), record.Arrivals.begin() + 3);
        };
        const auto playerPlace = [](const RaceRecord& record) {
            return std::find(record.Arrivals.begin(), record.Arrivals.end(), "Player") -
                   record.Arrivals.begin();
        };
        EXPECT_EQ(podium(records[60]), podium(records[30]));
        EXPECT_EQ(playerPlace(records[60]), playerPlace(records[30]));
        // Long frames play the 30 fps race step for step: every arrival is the same.
        EXPECT_EQ(records[3].Arrivals, records[30].Arrivals);
    }
}

}  // namespace
