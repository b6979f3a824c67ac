/*
 * Tests the static Haptics calls by installing a RecordingHapticsSink and reading back what
 * reached it. The sink is global state, so the fixture sets a fresh one before each test and
 * resets Haptics afterwards. LogCapture shows which refusals are reported and which calls are
 * dropped quietly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/Haptics.h"

namespace {

using Kind = RecordingHapticsSink::Kind;

class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() { Haptics::SetSink(sink); }
    ~HapticsTest() override { Haptics::Reset(); }

    std::shared_ptr<RecordingHapticsSink> sink = std::make_shared<RecordingHapticsSink>();
};

TEST_F(HapticsTest, PulsesReachTheSinkWithTheirLengths) {
    Haptics::Pulse(25);
    Haptics::Pulse(15);
    Haptics::Vibrate();
    // Lengths of zero or less never reach the sink, which is why three entries remain from five
    // calls.
    Haptics::Pulse(0);
    Haptics::Pulse(-10);
    EXPECT_EQ(sink->Pulses(), (std::vector<int>{25, 15, Haptics::DefaultMilliseconds}));
    EXPECT_EQ(Haptics::DefaultMilliseconds, 400);
    EXPECT_EQ(sink->Entries().size(), 3u);
}

TEST_F(HapticsTest, CancelAndPatternsAreForwarded) {
    Haptics::Pattern({0, 100, 50, 200}, 1);
    Haptics::Cancel();
    ASSERT_EQ(sink->Entries().size(), 2u);
    EXPECT_EQ(sink->Entries()[0].What, Kind::Pattern);
    EXPECT_EQ(sink->Entries()[0].Durations, (std::vector<std::int64_t>{0, 100, 50, 200}));
    EXPECT_EQ(sink->Entries()[0].Repeat, 1);
    EXPECT_EQ(sink->Entries()[1].What, Kind::Cancel);
}

TEST_F(HapticsTest, PatternsThatAndroidWouldRejectAreRefusedWithALine) {
    struct Case {
        std::vector<std::int64_t> Pattern;
        int Repeat;
        bool Accepted;
    };
    // Repeat is -1 for playing once, or an index into the pattern: two entries allow 0 and 1 but
    // not 2. An empty pattern is refused even with -1.
    const Case cases[] = {
        {{}, -1, false},      {{10, 20}, 2, false}, {{10, 20}, -2, false},
        {{10, 20}, -1, true}, {{10, 20}, 0, true},  {{10}, 0, true},
    };
    for (const Case& c : cases) {
        sink->Clear();
        // A new capture for each case keeps earlier errors out of the count.
        LogCapture log;
        Haptics::Pattern(c.Pattern, c.Repeat);
        SCOPED_TRACE("size " + std::to_string(c.Pattern.size()) + " repeat " + std::to_string(c.Repeat));
        EXPECT_EQ(sink->Entries().size(), c.Accepted ? 1u : 0u);
        EXPECT_EQ(log.Count(LogLevel::Error), c.Accepted ? 0 : 1);
    }
}

TEST_F(HapticsTest, WithoutASinkEveryCallIsDroppedSilently) {
    Haptics::Reset();
    LogCapture log;
    Haptics::Pulse(25);
    Haptics::Vibrate();
    Haptics::Pattern({10, 20}, -1);
    Haptics::Cancel();
    EXPECT_FALSE(Haptics::HasVibrator());
    EXPECT_TRUE(sink->Entries().empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HapticsTest, SetSinkHandsBackThePreviousOneAndHasVibratorAsksTheSink) {
    EXPECT_TRUE(Haptics::HasVibrator());
    // This sink reports no vibrator, yet pulses are still forwarded to it: HasVibrator informs the
    // caller and does not filter.
    auto silent = std::make_shared<RecordingHapticsSink>(false);
    EXPECT_EQ(Haptics::SetSink(silent), sink);
    EXPECT_FALSE(Haptics::HasVibrator());
    Haptics::Pulse(25);
    EXPECT_TRUE(sink->Entries().empty());
    EXPECT_EQ(silent->Pulses(), (std::vector<int>{25}));
    EXPECT_EQ(Haptics::SetSink(nullptr), silent);
}

}  // namespace
