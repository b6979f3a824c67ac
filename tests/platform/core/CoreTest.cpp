/*
 * Checks the random generator, the frame clock, log capture and saturating arithmetic, mostly
 * through fixed inputs with known results. Random, Time and Log are reached through static calls,
 * so their state outlives a single test: the tests reseed, reset or restore it themselves. The
 * RandomGenerator objects are local and carry their own seed. Exact results are compared where
 * they can be worked out, and bounds or counts where only the spread of the draws matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Saturating.h"
#include "platform/core/Time.h"

namespace {

TEST(Random, IntegerRangeExcludesMaxAndCoversTheRest) {
    RandomGenerator generator(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = generator.Range(5, 8);
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 8);
        seen.insert(v);
    }
    // With 2000 draws over three values, a missing one means a broken range, not bad luck.
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7}));
    EXPECT_EQ(generator.Range(3, 3), 3);
    // Reversed bounds give back the first argument, as an empty range does.
    EXPECT_EQ(generator.Range(4, 2), 4);
    // The widest span must not overflow.
    const int wide = generator.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
    RandomGenerator generator(11);
    float lowest = 10, highest = -10;
    for (int i = 0; i < 20000; ++i) {
        const float v = generator.Range(1.0f, 2.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 2.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // About 200 of the 20000 draws should fall in each outer hundredth of the range.
    EXPECT_LT(lowest, 1.01f);
    EXPECT_GT(highest, 1.99f);
    EXPECT_EQ(generator.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameSequence) {
    Random::InitState(1234);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) {
        first.push_back(Random::Range(0, 1000));
    }
    Random::InitState(1234);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random::Range(0, 1000), first[static_cast<std::size_t>(i)]);
    }
    // This generator must not disturb the shared one, as both are drawn from in turn below.
    RandomGenerator other(1235);
    int same = 0;
    Random::InitState(1234);
    for (int i = 0; i < 20; ++i) {
        same += other.Range(0, 1000) == Random::Range(0, 1000) ? 1 : 0;
    }
    // Two unrelated sequences over 1000 values still agree by chance now and then, so a few
    // matches are allowed.
    EXPECT_LT(same, 5);
}

TEST(Time, ClampsFramesAndScalesTime) {
    Time::Reset();
    Time::BeginFrame(0.1f);
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(0.1f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    // Scaled time adds 0.1 at full speed and 0.1 * 0.5 = 0.05 at half speed; unscaled time adds
    // 0.1 twice.
    EXPECT_NEAR(Time::TimeSinceStartup(), 0.15, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 0.2, 1e-6);
    // A negative frame counts as zero time but still as a frame, which is why FrameCount reaches 4
    // below.
    Time::BeginFrame(-1.0f);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    // Marked before the long frame, so the time since level load holds that one clamped frame
    // alone.
    Time::MarkLevelLoaded();
    Time::SetTimeScale(1);
    Time::BeginFrame(10.0f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime);
    EXPECT_FLOAT_EQ(Time::TimeSinceLevelLoad(), Time::MaximumDeltaTime);
    EXPECT_EQ(Time::FrameCount(), 4);
    // Between BeginFixedStep and EndFixedStep, DeltaTime reports the fixed step instead of the
    // frame's time.
    Time::BeginFixedStep();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    Time::EndFixedStep();
    Time::Reset();
}

TEST(Log, CaptureTakesLinesAndRestoresThePreviousSink) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Warning("inner line");
        EXPECT_EQ(inner.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(inner.Contains("inner"));
    }
    Log::Error("outer line");
    // A single entry shows that the inner line never reached the outer capture; it also guards the
    // indexing below.
    ASSERT_EQ(outer.Entries().size(), 1u);
    EXPECT_EQ(outer.Entries()[0].Text, "outer line");
    EXPECT_EQ(outer.Entries()[0].Level, LogLevel::Error);
}

TEST(Log, TheThresholdDropsLowerLinesBeforeTheSink) {
    ASSERT_EQ(Log::Threshold(), LogLevel::Info);
    struct Case {
        LogLevel Threshold;
        int Kept;  // of one info, one warning and one error line
    };
    for (const Case c : {Case{LogLevel::Info, 3}, Case{LogLevel::Warning, 2}, Case{LogLevel::Error, 1}}) {
        LogCapture capture;
        Log::SetThreshold(c.Threshold);
        Log::Info("i");
        Log::Warning("w");
        Log::Error("e");
        // The threshold is global, so it goes back to Info before the checks; the next test or
        // round relies on it.
        Log::SetThreshold(LogLevel::Info);
        EXPECT_EQ(static_cast<int>(capture.Entries().size()), c.Kept) << static_cast<int>(c.Threshold);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
        for (const LogCapture::Entry& entry : capture.Entries()) {
            EXPECT_GE(static_cast<int>(entry.Level), static_cast<int>(c.Threshold)) << entry.Text;
        }
    }
}

TEST(SaturatingTest, SumsAndProductsStopAtTheBounds) {
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    struct Case {
        int A, B, Sum, Product;
    };
    // Examples: -5 * Min is too large and stops at Max, while -70000 * 70000 = -4900000000 stops
    // at Min. Max * -1 is exactly -Max, which fits, so it must not be clamped.
    for (const Case c :
         {Case{100, 2147483600, Max, Max}, Case{-5, Min, Min, Max}, Case{Max, -1, Max - 1, -Max},
          Case{Min, 1, Min + 1, Min}, Case{3, -4, -1, -12}, Case{-70000, 70000, 0, Min}}) {
        EXPECT_EQ(SaturatingAdd(c.A, c.B), c.Sum) << c.A << " + " << c.B;
        EXPECT_EQ(SaturatingMul(c.A, c.B), c.Product) << c.A << " * " << c.B;
    }
    EXPECT_EQ(SaturatingAdd<std::int64_t>(INT64_MAX, 1), INT64_MAX);
}

}  // namespace
