/*
 * Checks the CommonUtils helpers and the CustomBounds component against worked values. Random
 * draws come from two separate generators, the global one behind Random and the selection one
 * behind SeedSelection, so a test that draws first seeds the generator it relies on. The movement
 * and delay fixtures set the shared Time clock and reset it before and after a test, so that no
 * frame time leaks into the next one. Table tests loop over Case rows and stream the input into
 * the failure message, which tells which row failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "tests/support/MathExpect.h"
#include "utils/CommonUtils.h"
#include "utils/CustomBounds.h"

namespace {

using MinMax = CommonUtils::MinMax;
using MinMaxFloat = CommonUtils::MinMaxFloat;
using Strings = std::vector<std::string>;

// Seeds, found by search, whose first draw of the generator's Value() is exactly 0 and exactly 1.
constexpr std::uint64_t FirstValueZeroSeed = 3054910;
constexpr std::uint64_t FirstValueOneSeed = 19333426;

TEST(CommonUtilsRangeTest, IntDrawsExcludeMaxAndAnEmptyRangeGivesMin) {
    Random::InitState(11);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        // With two possible values, 200 fair draws would miss one of them with a chance of about
        // 2^-199, and the fixed seed makes the outcome repeatable. Comparing whole sets also
        // catches a 7 that slips in.
        seen.insert(MinMax(5, 7).Random());
    }
    EXPECT_EQ(seen, (std::set<int>{5, 6}));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(MinMax(3, 3).Random(), 3);
    }
}

TEST(CommonUtilsRangeTest, FloatDrawsReachBothEnds) {
    Random::InitState(FirstValueZeroSeed);
    // The seeds are verified first, because the checks of the exact ends below mean nothing unless
    // Value() gives 0 and 1 for them. ASSERT stops the test here with the hint.
    ASSERT_EQ(Random::Value(), 0.0f) << "the generator changed: search a new seed";
    Random::InitState(FirstValueOneSeed);
    ASSERT_EQ(Random::Value(), 1.0f) << "the generator changed: search a new seed";

    // The check above has used up the first draw, so the generator is seeded again to get it back.
    // A first value of 0 has to land on Min, 1, and a first value of 1 on Max, 2.
    Random::InitState(FirstValueZeroSeed);
    EXPECT_EQ(MinMaxFloat(1, 2).Random(), 1.0f);
    Random::InitState(FirstValueOneSeed);
    EXPECT_EQ(MinMaxFloat(1, 2).Random(), 2.0f);

    Random::InitState(11);
    // Guards against draws that give nothing but the two ends, which the InRange check alone would
    // accept.
    bool between = false;
    for (int i = 0; i < 50; ++i) {
        const float value = MinMaxFloat(1, 2).Random();
        ASSERT_TRUE(MinMaxFloat(1, 2).InRange(value)) << value;
        between = between || (value > 1.0f && value < 2.0f);
    }
    EXPECT_TRUE(between);
}

TEST(CommonUtilsRangeTest, InRangeIncludesBothEndsAndNormalizedValueIsNotClamped) {
    EXPECT_TRUE(MinMax(5, 7).InRange(5));
    EXPECT_TRUE(MinMax(5, 7).InRange(7));
    EXPECT_FALSE(MinMax(5, 7).InRange(8));
    EXPECT_TRUE(CommonUtils::InRange(2.0f, 1.0f, 2.0f));
    // Whole-number arguments pick the int overload, while the line above uses the float one.
    EXPECT_FALSE(CommonUtils::InRange(4, 5, 7));

    // 5 of 0 to 10 is 5 / 10 = 0.5; 15 and -5 lie outside the bounds and have to come out as 1.5
    // and -0.5.
    EXPECT_FLOAT_EQ(CommonUtils::NormalizedValue(5, 0.0f, 10.0f), 0.5f);
    EXPECT_FLOAT_EQ(CommonUtils::NormalizedValue(15.0f, 0.0f, 10.0f), 1.5f);
    EXPECT_FLOAT_EQ(CommonUtils::NormalizedValue(-5, 0.0f, 10.0f), -0.5f);
    // (6 − 5) / (5 − 5) is 1 / 0, infinity in float arithmetic. The value has to differ from the
    // bounds, since 0 / 0 would give NaN and fail the check.
    EXPECT_TRUE(std::isinf(CommonUtils::NormalizedValue(6, 5.0f, 5.0f)));
}

class MoveTest : public ::testing::Test {
protected:
    MoveTest() {
        Time::Reset();
        Time::BeginFrame(0.02f);
    }
    ~MoveTest() override { Time::Reset(); }

    Scene scene;
    // Has to stay below scene: members are initialized in declaration order, and this one creates
    // its object in the scene.
    Transform& mover = scene.CreateObject("mover").GetTransform();
};

TEST_F(MoveTest, StepsAtSpeedTimesFrameTimeAndArrivesWithoutOvershoot) {
    struct Case {
        Vector3 Start;
        Vector3 Target;
        bool Reached;
        Vector3 End;
    };
    // The first row covers 0.04 of 1 unit and is still on its way. The second has 0.03 left, less
    // than a full step, so the step is cut to land on the target. The third starts on the target,
    // and a distance of zero counts as arrived.
    const Case cases[] = {
        {{0, 0, 0}, {0, 1, 0}, false, {0, 0.04f, 0}},
        {{0, 0, 0}, {0, 0.03f, 0}, true, {0, 0.03f, 0}},
        {{1, 2, 3}, {1, 2, 3}, true, {1, 2, 3}},
        // Closer than the 1e-5 below which Normalized() gives zero: still arrives.
        {{0, 0, 0}, {0, 0, 5e-6f}, true, {0, 0, 5e-6f}},
    };
    for (const Case& c : cases) {
        mover.SetPosition(c.Start);
        // A rotate speed of 0 skips the turn, which leaves the position and the result under test.
        EXPECT_EQ(CommonUtils::MoveAndRotateToTargetSlowly(mover, c.Target, 2.0f, 0.0f, true), c.Reached)
            << c.Target;
        // The tolerance is finer than the smallest move in the table, 5e-6, so a mover that stayed
        // put in that row would be caught.
        EXPECT_TRUE(Near(mover.Position(), c.End, 1e-6f)) << c.Target;
    }
}

TEST_F(MoveTest, TurnsTowardTheTravelDirectionByFrameTimeTimesRotateSpeed) {
    // The direction to (3, 4, 0) has length 5, hence (0.6, 0.8, 0); with FixedYLook its height is
    // dropped and (1, 0, 0) remains. A speed of 100 gives 0.02 × 100 = 2, clamped to 1, the full
    // turn; 25 gives 0.5, half of it; 0 leaves the mover facing its initial +Z.
    struct Case {
        bool FixedYLook;
        float RotateSpeed;
        Vector3 Forward;
    };
    // From the origin toward (3, 4, 0): up and to the right.
    const Case cases[] = {
        {true, 100.0f, {1, 0, 0}},
        {false, 100.0f, {0.6f, 0.8f, 0}},
        {true, 25.0f, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},  // half of the 90° turn
        {true, 0.0f, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        // The call both moves and turns the mover, so every case starts again from the same pose.
        mover.SetPosition(Vector3::Zero());
        mover.SetRotation(Quaternion::Identity());
        CommonUtils::MoveAndRotateToTargetSlowly(mover, {3, 4, 0}, 2.0f, c.RotateSpeed, c.FixedYLook);
        EXPECT_TRUE(Near(mover.Forward(), c.Forward)) << c.FixedYLook << " " << c.RotateSpeed;
        if (c.FixedYLook) {
            EXPECT_TRUE(Near(mover.Up(), Vector3::Up())) << c.RotateSpeed;
        }
    }
}

// At 10 frames a second a step lasts 0.1 s, so the delay of 0.35 s used below ends between the
// third step (0.3 s) and the fourth (0.4 s), clear of rounding at a frame boundary.
class DelayTest : public ::testing::Test {
protected:
    DelayTest() {
        Time::Reset();
        Time::SetTargetFrameRate(10);
    }
    ~DelayTest() override { Time::Reset(); }

    Scene scene;
    // Refers to scene, so it has to be declared after it, which also means that it is destroyed
    // first.
    HeadlessLoop loop{scene};
    Component& owner = scene.CreateObject("owner").AddComponent<Component>();
    int calls = 0;
};

TEST_F(DelayTest, RunsTheActionOnceAfterTheTimeOut) {
    CommonUtils::Delay(owner, 0.35f, [this] { ++calls; });
    loop.Run(3);
    EXPECT_EQ(calls, 0);
    loop.Step();
    EXPECT_EQ(calls, 1);
    // More steps show that the action does not repeat, and the count of 0 that the finished
    // routine no longer runs.
    loop.Run(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene.Routines().RunningCount(), 0);
}

TEST_F(DelayTest, NeverRunsWhenItsComponentIsDestroyedFirst) {
    CommonUtils::Delay(owner, 0.35f, [this] { ++calls; });
    // The component goes after 0.1 s, while the delay is still pending. The ten steps that follow
    // carry the clock well past 0.35 s, so a count of 0 cannot mean that the test merely looked
    // too early.
    loop.Step();
    scene.Destroy(owner);
    loop.Run(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scene.Routines().RunningCount(), 0);
}

TEST(CommonUtilsSelectTest, EmptyListsGiveTheDefaultAndNothing) {
    // An empty list gives T{}, so a caller cannot tell it from a list that holds such a value.
    EXPECT_EQ(CommonUtils::SelectRandomElement(Strings{}), "");
    EXPECT_EQ(CommonUtils::SelectRandomElement(std::vector<Vector3>{}), Vector3::Zero());
    EXPECT_TRUE(CommonUtils::SelectRandomElement(Strings{}, 3).empty());
    EXPECT_TRUE(CommonUtils::SelectRandomElement(Strings{"a", "b"}, 0).empty());
}

TEST(CommonUtilsSelectTest, SinglePicksReachEveryElement) {
    CommonUtils::SeedSelection(5);
    const Strings list{"a", "b", "c"};
    std::set<std::string> seen;
    // For uniform picks the chance that 100 of them miss one of three elements is below 1e-16.
    for (int i = 0; i < 100; ++i) {
        seen.insert(CommonUtils::SelectRandomElement(list));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
}

TEST(CommonUtilsSelectTest, CountPicksAreShuffledWithoutRepeats) {
    CommonUtils::SeedSelection(5);
    const Strings list{"a", "b", "c"};
    std::set<Strings> orders;
    for (int i = 0; i < 60; ++i) {
        // Asking for 5 of 3 elements has to give all three. The order is recorded before the sort,
        // which destroys it; the sorted copy then equals list only if nothing is missing or
        // repeated.
        Strings picked = CommonUtils::SelectRandomElement(list, 5);
        orders.insert(picked);
        std::sort(picked.begin(), picked.end());
        ASSERT_EQ(picked, list);
    }
    // Three elements have 3 × 2 × 1 = 6 orders. Sixty fair shuffles would miss one with a chance
    // of about 1 in 10,000, and the seed fixes the outcome.
    EXPECT_EQ(orders.size(), 6u);

    const Strings two = CommonUtils::SelectRandomElement(Strings{"a", "b", "c", "d", "e"}, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0], two[1]);
}

TEST(CommonUtilsSelectTest, TheSameSeedGivesTheSameSelections) {
    const Strings list{"a", "b", "c", "d", "e", "f"};
    // Uses both overloads in turn, so the generator state that the counted pick leaves behind is
    // part of the comparison too.
    auto draw = [&list] {
        Strings drawn = CommonUtils::SelectRandomElement(list, 4);
        for (int i = 0; i < 4; ++i) {
            drawn.push_back(CommonUtils::SelectRandomElement(list));
        }
        return drawn;
    };
    CommonUtils::SeedSelection(1234);
    const Strings first = draw();
    // The global generator must not feed the selection.
    Random::InitState(1);
    CommonUtils::SeedSelection(1234);
    EXPECT_EQ(draw(), first);
}

TEST(CommonUtilsContainerTest, UpdateDictionaryKeyMovesTheValueOnlyWhenTheKeyExists) {
    using Map = std::map<int, std::string>;
    struct Case {
        int Key;
        int NewKey;
        Map Expected;
    };
    // The second row moves onto an occupied key: "one" replaces "two" and the map shrinks. The
    // third names an absent key and changes nothing. The last moves a key onto itself, where the
    // value survives because it is taken out before the entry is erased.
    const Case cases[] = {
        {1, 5, {{2, "two"}, {5, "one"}}},
        {1, 2, {{2, "one"}}},
        {7, 5, {{1, "one"}, {2, "two"}}},
        {1, 1, {{1, "one"}, {2, "two"}}},
    };
    for (const Case& c : cases) {
        Map dict{{1, "one"}, {2, "two"}};
        CommonUtils::UpdateDictionaryKey(dict, c.Key, c.NewKey);
        EXPECT_EQ(dict, c.Expected) << c.Key << " -> " << c.NewKey;
    }

    std::unordered_map<std::string, int> hashed{{"old", 3}};
    CommonUtils::UpdateDictionaryKey(hashed, "old", "new");
    EXPECT_EQ(hashed, (std::unordered_map<std::string, int>{{"new", 3}}));
}

TEST(CommonUtilsContainerTest, AddAppendsAndUpdateVectorReplacesOnlyGivenComponents) {
    std::vector<int> list{1};
    // A std::set iterates in ascending order, so 2 and 3 follow the existing 1.
    CommonUtils::Add(list, std::set<int>{3, 2});
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CommonUtils::UpdateVector({1, 2, 3}, std::nullopt, 7.0f), Vector3(1, 7, 3));
}

TEST(CommonUtilsShapeTest, ParabolaRisesByHeightAtTheMiddleAndFallsBeyondTheEnd) {
    const Vector3 start(0, 0, 0);
    const Vector3 end(4, 2, 0);
    struct Case {
        float T;
        Vector3 Expected;
    };
    // With height 2 the rise is 8t − 8t². At 0.5 that is 4 − 2 = 2 above the line's midpoint (2,
    // 1, 0). At 1.5 it is 12 − 18 = -6, taken from end itself, since the line's own t is clamped
    // to 1.
    const Case cases[] = {
        {0.0f, start},
        {0.5f, {2, 1 + 2, 0}},
        {1.0f, end},
        {1.5f, end - Vector3(0, 6, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(CommonUtils::Parabola(start, end, 2.0f, c.T), c.Expected)) << c.T;
    }
}

TEST(CommonUtilsShapeTest, ColorFromHexReadsHtmlFormsAndFallsBackToWhite) {
    struct Case {
        const char* Hex;
        bool Parsed;
        Color Expected;
    };
    const float x88 = 136.0f / 255.0f;
    // The rejected rows fail in different ways: five digits, a letter beyond F, no digits at all,
    // and a second '#' that stays after the first is dropped and makes seven characters.
    const Case cases[] = {
        {"#FF0000", true, {1, 0, 0, 1}},     {"00ff0088", true, {0, 1, 0, x88}},
        {"#0F8", true, {0, 1, x88, 1}},      {"#F008", true, {1, 0, 0, x88}},
        {"#12345", false, Color::White()},   {"#GG0000", false, Color::White()},
        {"#", false, Color::White()},        {"", false, Color::White()},
        {"##FF0000", false, Color::White()},
    };
    for (const Case& c : cases) {
        // Starts as black, so a failed parse that left the argument untouched would not pass for
        // white.
        Color color = Color::Black();
        EXPECT_EQ(CommonUtils::ColorFromHex(c.Hex, color), c.Parsed) << c.Hex;
        EXPECT_EQ(color, c.Expected) << c.Hex;
        EXPECT_EQ(CommonUtils::ColorFromHex(c.Hex), c.Expected) << c.Hex;
    }
}

TEST(CommonUtilsClockTest, CurrentUnixTimeIsWholeSecondsOfTheSystemClock) {
    // std::time may read a coarse clock that lags the precise one by a tick, so both bounds come
    // from the precise clock.
    const auto seconds = [] {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
    };
    // Reading the clock on both sides allows for a second that ends during the test, when a plain
    // comparison for equality would fail.
    const auto before = seconds();
    const auto now = static_cast<long long>(CommonUtils::CurrentUnixTime());
    const auto after = seconds();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(CustomBoundsTest, ClampsIntoTheBoxAndScalesNormalizedPointsBySizeXAndZ) {
    Scene scene;
    auto& bounds = scene.CreateObject("bounds").AddComponent<CustomBounds>();
    // Centre (1, 0, 0) and size (2, 4, 6) span x 0 to 2, y -2 to 2 and z -3 to 3, so 5 and -5 are
    // cut to 2 and -2 while z = 0.5 stays.
    bounds.WorldBounds = Bounds({1, 0, 0}, {2, 4, 6});

    EXPECT_TRUE(Near(bounds.ClampPositionInBounds({5, -5, 0.5f}), {2, -2, 0.5f}));
    for (auto plane : {CustomBounds::WorldPlane::xy, CustomBounds::WorldPlane::yz}) {
        // The second component scales by the z size: 0.25 × 6 = 1.5, beside 0.5 × 2 = 1 for the
        // first.
        EXPECT_TRUE(Near(bounds.NormalizedValueToBoundPosition({0.5f, 0.25f}, plane), {1, 1.5f, 0}));
    }
}

}  // namespace
