/*
 * Checks the percentiles and the summary text of frame lengths that are added in seconds and
 * compared in milliseconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameTimes.h"

namespace {

TEST(FrameTimesTest, PercentilesAreNearestRanksOfTheSortedFrames) {
    struct Case {
        std::vector<double> Milliseconds;
        double Share;
        double Expected;
    };
    // Added from longest to shortest, so a percentile taken in order of arrival would come out
    // wrong.
    const std::vector<double> hundred = [] {
        std::vector<double> v;
        for (int i = 100; i >= 1; --i) {
            v.push_back(i);
        }
        return v;
    }();
    // With three frames, 0.95 x 3 = 2.85 goes up to rank 3, giving 40; a share of 0 gives the
    // shortest.
    const Case cases[] = {
        {hundred, 0.5, 50},      {hundred, 0.95, 95},      {hundred, 1.0, 100}, {hundred, 0.0, 1},
        {{40, 10, 20}, 0.5, 20}, {{40, 10, 20}, 0.95, 40}, {{33}, 0.95, 33},
    };
    for (const Case& c : cases) {
        FrameTimes times;
        for (double ms : c.Milliseconds) {
            times.Add(ms / 1000);
        }
        EXPECT_DOUBLE_EQ(times.Percentile(c.Share) * 1000, c.Expected)
            << c.Milliseconds.size() << " frames, share " << c.Share;
        EXPECT_EQ(times.Count(), static_cast<int>(c.Milliseconds.size()));
    }
}

TEST(FrameTimesTest, TheSummaryNamesTheMedianTheNinetyFifthAndTheLongest) {
    FrameTimes times;
    EXPECT_EQ(times.Summary(), "no frames");
    EXPECT_EQ(times.Percentile(0.95), 0);
    for (int i = 0; i < 19; ++i) {
        times.Add(0.016);
    }
    times.Add(0.041);
    // 0.95 x 20 is rank 19, still 16 ms, so the one slow frame shows only as the longest.
    EXPECT_EQ(times.Summary(), "p50 16.0 ms, p95 16.0 ms, longest 41.0 ms over 20 frames");
}

}  // namespace
