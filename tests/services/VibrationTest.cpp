/*
 * Checks that vibration requests arrive at the haptics layer as the right pulses, at the right
 * times. The fixture installs a recording sink in Haptics; the tests call VibrationUtils or the
 * Android wrapper, step frames through a HeadlessLoop where time matters, and read back what the
 * sink noted. Sequences run as routines owned by a Host component, so they advance as the loop
 * steps and end with their owner. The clock and the sink are process-wide, which is why the
 * fixture resets both when a test ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Haptics.h"
#include "platform/scene/Scene.h"
#include "services/VibrationAndroidCustom.h"
#include "services/VibrationUtils.h"

namespace {

using Assets::Scripts::Utils::VibrationUtils;
using VibrationType = VibrationUtils::VibrationType;
using HapticKind = RecordingHapticsSink::Kind;

class Host : public Component {};

class VibrationTest : public ::testing::Test {
protected:
    // Member initialisers run before this body, so the sink already exists when it is handed to
    // Haptics. At 50 fps a frame lasts 0.02 s.
    VibrationTest() {
        Time::Reset();
        Time::SetTargetFrameRate(50);
        Haptics::SetSink(sink);
    }
    ~VibrationTest() override {
        Haptics::Reset();
        Time::Reset();
    }

    std::shared_ptr<RecordingHapticsSink> sink = std::make_shared<RecordingHapticsSink>();
    Scene scene;
    HeadlessLoop loop{scene};
    Host& host = scene.CreateObject("host").AddComponent<Host>();
};

TEST_F(VibrationTest, EachTypeGivesItsPulse) {
    struct Case {
        VibrationType Type;
        int Milliseconds;
    };
    const Case cases[] = {
        {VibrationType::Small, 25}, {VibrationType::Tiny, 15}, {VibrationType::Normal, 400}};
    for (const Case& c : cases) {
        for (bool iphone6 : {true, false}) {
            sink->Clear();
            VibrationUtils::Vibrate(iphone6, c.Type);
            EXPECT_EQ(sink->Pulses(), (std::vector<int>{c.Milliseconds}))
                << static_cast<int>(c.Type) << " iphone6 " << iphone6;
        }
    }
}

TEST_F(VibrationTest, AnUnknownTypeIsLoggedAndDoesNotPulse) {
    LogCapture log;
    // 7 has to stay outside the enumerators, or this would become an ordinary pulse.
    VibrationUtils::Vibrate(true, static_cast<VibrationType>(7));
    EXPECT_TRUE(sink->Entries().empty());
    EXPECT_EQ(log.Count("Unknown vibration type 7"), 1);
}

TEST_F(VibrationTest, SequencesPulseOnTheirScheduleAndEnd) {
    struct Case {
        const char* Name;
        // 20 fps where 0.1 s is two frames and 0.5 s ten: at 50 fps the float frame times add up
        // to a hair under 0.1 s after five frames, so each timed wait takes a frame more.
        int FrameRate;
        float DelayBetweenVibro;
        int Times;
        VibrationType Type;
        float Delay;
        // Seconds after the start.
        std::vector<double> PulseTimes;
        int Milliseconds;
    };
    // A pause of zero or less still costs one frame per pulse. In the third case the 0.1 s delay
    // is two frames of 0.05 s, then each pulse follows one frame later: 0.1, 0.15, 0.2.
    const Case cases[] = {
        {"timed pause after a delay", 20, 0.1f, 3, VibrationType::Tiny, 0.5f, {0.5, 0.6, 0.7}, 15},
        {"no pause: consecutive frames", 50, 0, 2, VibrationType::Small, 0, {0.02, 0.04}, 25},
        {"negative pause counts as none", 20, -1, 3, VibrationType::Normal, 0.1f, {0.1, 0.15, 0.2}, 400},
        {"zero times", 50, 0.1f, 0, VibrationType::Small, 0, {}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh clock per case, so that the times are exact sums of the frame length.
        Time::Reset();
        Time::SetTargetFrameRate(c.FrameRate);
        sink->Clear();
        Scene caseScene;
        HeadlessLoop caseLoop(caseScene);
        Host& owner = caseScene.CreateObject("owner").AddComponent<Host>();
        const RoutineHandle handle = VibrationUtils::VibrateSequence(owner, c.DelayBetweenVibro, c.Times,
                                                                     c.Type, c.Delay, false, true);
        ASSERT_TRUE(handle);
        // Two seconds run well past the last expected pulse at 0.7 s, so a surplus pulse would be
        // counted and the routine has time to finish.
        caseLoop.RunSeconds(2);
        ASSERT_EQ(sink->Entries().size(), c.PulseTimes.size());
        for (std::size_t i = 0; i < c.PulseTimes.size(); ++i) {
            EXPECT_NEAR(sink->Entries()[i].Time, c.PulseTimes[i], 1e-6) << "pulse " << i;
            EXPECT_EQ(sink->Entries()[i].Milliseconds, c.Milliseconds);
        }
        EXPECT_FALSE(caseScene.Routines().IsRunning(handle));
    }
}

TEST_F(VibrationTest, ALoopIgnoresTimesAndEndsOnlyWithItsOwner) {
    Time::SetTargetFrameRate(20);
    struct Case {
        const char* Name;
        void (*Stop)(Host& host, RoutineHandle handle);
        // Destruction waits for the end of the next frame, whose routines still run.
        std::size_t PulsesAfterStop;
    };
    // At 20 fps the first second is frames 1 to 20, with pulses on the odd ones. The next falls on
    // frame 21, the first after the stop, so it tells a stop that acts at once (10) from a
    // destruction that lets one more frame run (11).
    const Case cases[] = {
        {"stopped by handle", [](Host& h, RoutineHandle r) { h.StopRoutine(r); }, 10},
        {"owner deactivated", [](Host& h, RoutineHandle) { h.GetObject().SetActive(false); }, 10},
        {"owner destroyed", [](Host& h, RoutineHandle) { h.GetScene().Destroy(h.GetObject()); }, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        sink->Clear();
        // A new owner per case, as the last one may be inactive or destroyed. The clock runs on
        // between cases, which does not matter because pulses are counted here, not timed.
        Host& owner = scene.CreateObject(c.Name).AddComponent<Host>();
        const RoutineHandle handle =
            VibrationUtils::VibrateSequence(owner, 0.1f, 2, VibrationType::Small, 0, true, false);
        loop.RunSeconds(1);
        // A pulse on the first frame, then one every 0.1 s: the last at 0.95 s, the next due at 1.05 s.
        EXPECT_EQ(sink->Pulses().size(), 10u);
        c.Stop(owner, handle);
        loop.RunSeconds(1);
        EXPECT_EQ(sink->Pulses().size(), c.PulsesAfterStop);
        EXPECT_FALSE(scene.Routines().IsRunning(handle));
    }
}

TEST_F(VibrationTest, TheRoutineFormWaitsToBeStarted) {
    // Building the routine does not pulse; the sequence begins once a component takes it over
    // through StartRoutine.
    Routine sequence = VibrationUtils::VibrateSequence(0, 1, VibrationType::Tiny, 0, false, false);
    loop.Run(5);
    EXPECT_TRUE(sink->Entries().empty());
    host.StartRoutine(std::move(sequence));
    loop.Run(5);
    EXPECT_EQ(sink->Pulses(), (std::vector<int>{15}));
}

TEST_F(VibrationTest, AndroidWrapperForwardsEveryCall) {
    VibrationAndroidCustom::Vibrate();
    VibrationAndroidCustom::Vibrate(std::int64_t{120});
    // 2^40 ms does not fit an int and is expected as the largest int, not as a wrapped value.
    VibrationAndroidCustom::Vibrate(std::int64_t{1} << 40);
    VibrationAndroidCustom::Vibrate({0, 30, 70, 30}, -1);
    VibrationAndroidCustom::Cancel();
    const auto& entries = sink->Entries();
    ASSERT_EQ(entries.size(), 5u);
    // Pulses leaves out the pattern and the cancel, so five entries give three pulses; the call
    // without an argument counts as 400 ms.
    EXPECT_EQ(sink->Pulses(), (std::vector<int>{400, 120, std::numeric_limits<int>::max()}));
    EXPECT_EQ(entries[3].What, HapticKind::Pattern);
    EXPECT_EQ(entries[3].Durations, (std::vector<std::int64_t>{0, 30, 70, 30}));
    EXPECT_EQ(entries[3].Repeat, -1);
    EXPECT_EQ(entries[4].What, HapticKind::Cancel);

    Haptics::Reset();
    EXPECT_TRUE(VibrationAndroidCustom::HasVibrator());
    EXPECT_TRUE(VibrationAndroidCustom::isAndroid());
}

}  // namespace
