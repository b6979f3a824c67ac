#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Time.h"
#include "tests/bots/BotTestSupport.h"

namespace {

using P = BotPatternType;

class BotRivalsTest : public BotsTest {
protected:
    // Seconds of game time, frame by frame at fps; step is called after every frame.
    template <class Step>
    void RunFor(float seconds, int fps, Step step) {
        Time::SetTargetFrameRate(fps);
        const int frames = static_cast<int>(seconds * static_cast<float>(fps) + 0.5f);
        for (int frame = 0; frame < frames; ++frame) {
            loop.Step();
            step(frame);
        }
    }
};

// A bot climbing into one that stands in its column sidesteps within two seconds and climbs on.
TEST_F(BotRivalsTest, ABlockedBotGivesWayWithinTwoSeconds) {
    AllLadders();
    Build(10, 40);
    LadderMove& climber = SpawnBot({4, 2}, {P::winerNoLadders}, "Climber");
    LadderMove& blocker = SpawnBot({4, 4}, {}, "Blocker");
    loop.Step();
    climber.IsCanMove = true;
    blocker.IsCanMove = true;
    float leftColumnAt = -1;
    RunFor(8.0f, 30, [&](int frame) {
        if (leftColumnAt < 0 && climber.Position().x != 4) {
            leftColumnAt = static_cast<float>(frame + 1) / 30.0f;
        }
    });
    ASSERT_GT(leftColumnAt, 0) << "the climber never left the blocked column";
    EXPECT_LE(leftColumnAt, 2.0f);
    // Then it climbs past the one that blocked it.
    EXPECT_GT(climber.Position().y, blocker.Position().y + 2);
    EXPECT_EQ(blocker.Position(), Vector2Int(4, 4));
}

// A passive bot that has nothing to do climbs for the top once it has gained no row for ten
// seconds, and not before.
TEST_F(BotRivalsTest, APassiveBotThatGainsNoRowForTenSecondsClimbs) {
    AllLadders();
    Build(10, 40);
    LadderMove& bot = SpawnBot({3, 2}, {P::passive});
    loop.Step();
    bot.IsCanMove = true;
    int rowAtNine = -1;
    RunFor(13.0f, 30, [&](int frame) {
        if (frame + 1 == 9 * 30) {
            rowAtNine = bot.Position().y;
        }
    });
    EXPECT_EQ(rowAtNine, 2);
    EXPECT_GT(bot.Position().y, 4);
}

// Mistakes come at the entry's rates per second of racing, the same count at 30 and 60 frames a
// second: a hesitation stops the bot, a wrong turn takes it off its straight column (it then climbs
// the new one).
TEST_F(BotRivalsTest, MistakesComeAtTheirRatesWhateverTheFrameRate) {
    AllLadders();
    Build(10, 400);
    struct Count {
        int Hesitations = 0;
        int ColumnChanges = 0;
    };
    std::vector<Count> counts;
    for (const int fps : {30, 60}) {
        LadderMove& bot = SpawnBot({3, 1}, {P::winerNoLadders}, "Slow" + std::to_string(fps));
        BotController& controller = ControllerOf(bot);
        controller.Traits.HesitationsPerSecond = 0.5f;
        controller.Traits.Hesitation = {0.4f, 0.4f};
        controller.Traits.WrongTurnsPerSecond = 0.1f;
        controller.Traits.Seed = 77;
        bot.VerticalMoveSpeedOverride = 0.3f;
        loop.Step();
        bot.IsCanMove = true;
        Count count;
        bool hesitating = false;
        int column = bot.Position().x;
        RunFor(60.0f, fps, [&](int) {
            if (controller.HesitationLeft() > 0 && !hesitating) {
                ++count.Hesitations;
            }
            hesitating = controller.HesitationLeft() > 0;
            if (bot.Position().x != column) {
                ++count.ColumnChanges;
                column = bot.Position().x;
            }
        });
        counts.push_back(count);
        scene.Destroy(bot.GetObject());
        loop.Step();
    }
    // About 0.5 a second over the 48 s not spent stopped, and a wrong turn every ten seconds.
    EXPECT_GT(counts[0].Hesitations, 12);
    EXPECT_LT(counts[0].Hesitations, 40);
    EXPECT_GT(counts[0].ColumnChanges, 0);
    EXPECT_EQ(counts[1].Hesitations, counts[0].Hesitations);
    // A frame's length may move the last one across the end of the minute.
    EXPECT_NEAR(counts[1].ColumnChanges, counts[0].ColumnChanges, 1);
}

// A bot waits its reaction time after the release before it moves.
TEST_F(BotRivalsTest, ABotWaitsItsReactionBeforeItMoves) {
    AllLadders();
    Build(10, 40);
    LadderMove& bot = SpawnBot({3, 1}, {P::winerNoLadders});
    ControllerOf(bot).Traits.Reaction = 1.5f;
    loop.Step();
    bot.IsCanMove = true;
    const Vector3 start = bot.GetTransform().Position();
    float movedAt = -1;
    RunFor(3.0f, 30, [&](int frame) {
        if (movedAt < 0 && (bot.GetTransform().Position() - start).Magnitude() > 0.01f) {
            movedAt = static_cast<float>(frame + 1) / 30.0f;
        }
    });
    EXPECT_GE(movedAt, 1.5f);
    EXPECT_LT(movedAt, 1.7f);
}

}  // namespace
