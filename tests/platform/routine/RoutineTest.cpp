/*
 * Tests coroutines that a component starts on a scene and a headless loop resumes frame by frame.
 * Runner's coroutines append what they do to the fixture's shared trace, and the tests compare
 * that trace and the scene's count of running routines. A routine runs up to its first wait inside
 * StartRoutine itself, so entries can appear before any step. The fixture asks for 10 frames a
 * second, so a step is 0.1 s unless a test changes the rate.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "tests/platform/scene/SceneProbes.h"

namespace {

using Strings = std::vector<std::string>;

class Runner : public Component {
public:
    explicit Runner(Strings& trace) : _trace(trace) {}

    Routine Frames(int count) {
        for (int i = 0; i < count; ++i) {
            _trace.push_back("frame " + std::to_string(Time::FrameCount()));
            co_await NextFrame{};
        }
        _trace.push_back("frames done");
    }

    Routine Seconds(float seconds) {
        _trace.push_back("wait from " + std::to_string(Time::FrameCount()));
        co_await WaitSeconds{seconds};
        _trace.push_back("waited until " + std::to_string(Time::FrameCount()));
    }

    // An awaited child begins at once, and its parent goes on in the frame the child ends. Started
    // in frame 0, Frames(2) logs frames 0 and 1 and ends in frame 2, where Failing starts; that
    // throws in frame 3, which ends this parent too.
    Routine Nested() {
        _trace.push_back("outer start");
        co_await Frames(2);
        _trace.push_back("outer after child");
        co_await Failing();
        _trace.push_back("not reached");
    }

    Routine Failing() {
        co_await NextFrame{};
        throw std::runtime_error("broken step");
    }

    // The flag is held by reference across frames, so the caller's bool must outlive the routine.
    Routine Until(const bool& flag) {
        co_await WaitUntil{[&flag] { return flag; }};
        _trace.push_back("flag seen");
    }

    Routine StopsItself() {
        _trace.push_back("before stop");
        // Stopping from inside does not cut the running code short: it goes on to the next
        // co_await and is not resumed from there.
        StopAllRoutines();
        co_await NextFrame{};
        _trace.push_back("after stop");
    }

    Routine Instant(int& count) {
        ++count;
        // Without co_return this would not be a coroutine, as the body has no other co_ keyword.
        co_return;
    }

    // Children that end at once, one after another within one frame.
    Routine ManyChildren(int children, int& count) {
        for (int i = 0; i < children; ++i) {
            co_await Instant(count);
        }
        _trace.push_back("children done");
    }

    // Routines nested depth deep; the innermost waits a frame.
    Routine Chain(int depth) {
        // Depth 0 returns here, so the modulo below never logs a level 0.
        if (depth == 0) {
            co_await NextFrame{};
            _trace.push_back("leaf resumed");
            co_return;
        }
        co_await Chain(depth - 1);
        if (depth % 1000 == 0) {
            _trace.push_back("level " + std::to_string(depth));
        }
    }

private:
    Strings& _trace;
};

class RoutineTest : public SceneTest {
protected:
    RoutineTest() : loop(scene), runner(scene.CreateObject("runner").AddComponent<Runner>(trace)) {
        Time::SetTargetFrameRate(10);
    }
    // Declared first because loop and runner are built from it, and members are built in
    // declaration order.
    Scene scene;
    HeadlessLoop loop;
    Runner& runner;
};

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrame) {
    runner.StartRoutine(runner.Frames(3));
    EXPECT_EQ(trace, (Strings{"frame 0"}));
    loop.Run(4);
    EXPECT_EQ(trace, (Strings{"frame 0", "frame 1", "frame 2", "frames done"}));
    EXPECT_EQ(scene.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, WaitSecondsCountsScaledTime) {
    runner.StartRoutine(runner.Seconds(0.5f));  // frames of 0.1 s
    loop.Run(4);
    EXPECT_EQ(trace.size(), 1u);
    loop.Step();
    EXPECT_EQ(trace, (Strings{"wait from 0", "waited until 5"}));

    // A zero wait still lasts one frame; a frozen clock holds the wait.
    trace.clear();
    runner.StartRoutine(runner.Seconds(0));
    EXPECT_EQ(trace.size(), 1u);
    loop.Step();
    EXPECT_EQ(trace.size(), 2u);
    trace.clear();
    Time::SetTimeScale(0);
    runner.StartRoutine(runner.Seconds(0.1f));
    // Five frames at scale 0 add nothing to the wait; one frame at scale 1 then supplies the 0.1
    // s.
    loop.Run(5);
    EXPECT_EQ(trace.size(), 1u);
    Time::SetTimeScale(1);
    loop.Step();
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirParentAndFailuresAreLogged) {
    LogCapture log;
    runner.StartRoutine(runner.Nested());
    loop.Run(5);
    EXPECT_EQ(trace, (Strings{"outer start", "frame 0", "frame 1", "frames done", "outer after child"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("broken step"));
    EXPECT_EQ(scene.Routines().RunningCount(), 0);
}

// The hand-over between a routine and its children goes through the runner, so neither many
// children in a row nor deep nesting piles up stack frames (no tail calls needed).
TEST_F(RoutineTest, ManyChildrenInOneFrameAndDeepNestingKeepTheStackFlat) {
    int count = 0;
    runner.StartRoutine(runner.ManyChildren(200000, count));
    EXPECT_EQ(count, 200000);
    EXPECT_EQ(trace, (Strings{"children done"}));

    trace.clear();
    runner.StartRoutine(runner.Chain(3000));
    EXPECT_TRUE(trace.empty());
    // The 3001 nested routines count as one running routine.
    EXPECT_EQ(scene.Routines().RunningCount(), 1);
    loop.Step();
    EXPECT_EQ(trace, (Strings{"leaf resumed", "level 1000", "level 2000", "level 3000"}));
    EXPECT_EQ(scene.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponentOrObject) {
    runner.StartRoutine(runner.Frames(100));
    runner.StartRoutine(runner.Frames(100));
    EXPECT_EQ(scene.Routines().RunningCount(&runner), 2);

    runner.GetObject().SetActive(false);
    EXPECT_EQ(scene.Routines().RunningCount(&runner), 0);
    runner.GetObject().SetActive(true);
    // Deactivation ended both routines for good; activating the object again does not resume them.
    const std::size_t before = trace.size();
    loop.Run(3);
    EXPECT_EQ(trace.size(), before);

    LogCapture log;
    runner.GetObject().SetActive(false);
    EXPECT_FALSE(runner.StartRoutine(runner.Frames(1)));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    runner.GetObject().SetActive(true);

    runner.StartRoutine(runner.Frames(100));
    // The object goes when the next step ends, so runner must not be used after that, and the last
    // count is taken over the whole scene.
    scene.Destroy(runner.GetObject());
    loop.Step();
    trace.clear();
    loop.Run(3);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(scene.Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, StopHaltsOneRoutineAndSelfStopIsSafe) {
    RoutineHandle first = runner.StartRoutine(runner.Frames(100));
    runner.StartRoutine(runner.Seconds(100));
    runner.StopRoutine(first);
    EXPECT_FALSE(scene.Routines().IsRunning(first));
    EXPECT_EQ(scene.Routines().RunningCount(), 1);

    runner.StopAllRoutines();
    trace.clear();
    runner.StartRoutine(runner.StopsItself());
    loop.Run(2);
    EXPECT_EQ(trace, (Strings{"before stop"}));
}

TEST_F(RoutineTest, WaitSecondsIsNotStretchedByFloatFrameTimes) {
    Time::SetTargetFrameRate(50);  // 1/50 as a float is a little under 0.02
    runner.StartRoutine(runner.Seconds(0.1f));
    // Five frames of the float 1/50 add up to slightly less than 0.1f. A bare comparison would
    // need a sixth frame, but the wait must end on the fifth.
    loop.Run(4);
    EXPECT_EQ(trace.size(), 1u);
    loop.Step();
    EXPECT_EQ(trace, (Strings{"wait from 0", "waited until 5"}));
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFirstFrameItHolds) {
    bool flag = false;
    runner.StartRoutine(runner.Until(flag));
    loop.Run(3);
    EXPECT_TRUE(trace.empty());
    flag = true;
    loop.Step();
    EXPECT_EQ(trace, (Strings{"flag seen"}));
}

}  // namespace
