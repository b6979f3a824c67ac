/*
 * Exercises the log's filtering and formatting: which calls produce an entry, at which level and
 * with what text. Tests write through LogSystem::Log or through a bus emit, then read back the
 * entries held by the fixture's log. The static LogImportanceParam decides what passes, so a test
 * either sets it or depends on its default at the start.
 */
#include <gtest/gtest.h>

#include "tests/bus/BusProbes.h"

namespace {

using Importance = LogSystem::LogImportance;
using Kind = LogSystem::NotificationType;

TEST_F(BusTest, ThresholdDecidesWhatIsWritten) {
    struct Case {
        Importance threshold;
        Importance given;
        Kind kind;
        bool written;
        LogLevel level;
    };
    // A line passes when its importance reaches the threshold: important passes unimportant but
    // not veryImportant. The none value blocks from both sides, as a threshold even for
    // veryImportant and as a given importance even at events. The kind only picks the level, so an
    // Error below the threshold is dropped too.
    const Case cases[] = {
        {Importance::unimportant, Importance::important, Kind::Warning, true, LogLevel::Warning},
        {Importance::unimportant, Importance::events, Kind::Error, false, LogLevel::Error},
        {Importance::unimportant, Importance::unimportant, Kind::Log, true, LogLevel::Info},
        {Importance::veryImportant, Importance::important, Kind::Error, false, LogLevel::Error},
        {Importance::veryImportant, Importance::veryImportant, Kind::Error, true, LogLevel::Error},
        {Importance::none, Importance::veryImportant, Kind::Error, false, LogLevel::Error},
        {Importance::events, Importance::none, Kind::Log, false, LogLevel::Info},
        {Importance::events, Importance::events, Kind::Log, true, LogLevel::Info},
    };
    for (const Case& c : cases) {
        log.Clear();
        LogSystem::LogImportanceParam = c.threshold;
        LogSystem::Log("line", c.given, c.kind);
        // Has to stop the test on a mismatch, because entry 0 is read below.
        ASSERT_EQ(log.Entries().size(), c.written ? 1u : 0u)
            << "threshold " << static_cast<int>(c.threshold) << ", given " << static_cast<int>(c.given);
        if (c.written) {
            EXPECT_EQ(log.Entries()[0].Level, c.level);
            EXPECT_EQ(log.Entries()[0].Text, "line");
        }
    }
}

TEST_F(BusTest, ShortFormsUseTheirDefaults) {
    LogSystem::Log("plain");                            // unimportant, Log: written by default
    LogSystem::Log("warned", Kind::Warning);            // unimportant, Warning
    LogSystem::Log("event level", Importance::events);  // below the default threshold
    LogSystem::Log("unknown kind", Importance::veryImportant, static_cast<Kind>(7));  // writes nothing
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].Level, LogLevel::Info);
    EXPECT_EQ(log.Entries()[1].Level, LogLevel::Warning);
    EXPECT_EQ(log.Entries()[1].Text, "warned");
}

TEST_F(BusTest, ValuesAreWrittenByTheirTextForm) {
    LogSystem::Log(42);
    LogSystem::Log(0.5f);
    // 0.1f has no exact binary value; the short decimal form is expected, not its longer
    // expansion.
    LogSystem::Log(0.1f);
    LogSystem::Log(true);
    LogSystem::Log(std::string("text"));
    ASSERT_EQ(log.Entries().size(), 5u);
    EXPECT_EQ(log.Entries()[0].Text, "42");
    EXPECT_EQ(log.Entries()[1].Text, "0.5");
    EXPECT_EQ(log.Entries()[2].Text, "0.1");
    EXPECT_EQ(log.Entries()[3].Text, "True");
    EXPECT_EQ(log.Entries()[4].Text, "text");
}

TEST_F(BusTest, EmitTraceIsWrittenOnlyAtTheEventsThreshold) {
    Probe a("a", trace);
    TARV::AddAllInterfaceListeners(a);
    TARV::Emit(TARV::Events::Update);
    EXPECT_EQ(log.Entries().size(), 0u);
    LogSystem::LogImportanceParam = Importance::events;
    TARV::Emit(TARV::Events::Update);
    TARV::Emit(TARV::Events::EntitySetActive, TARV::Entity::UIHUDScreen);  // no such address
    // Only the second Update counts: the first ran at the default threshold, and the addressed
    // emit had nobody to reach.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].Text, "Emmiting event:Update");
}

}  // namespace
