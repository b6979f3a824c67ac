/*
 * Drives TimerManager frame by frame and compares when its messages arrive. Timers are set through
 * TarvWrapper, HeadlessLoop advances the scene, and the manager's walk over its list emits marks
 * that Recorder stores with the frame number. The bus, the clocks and the pause flag are static,
 * so the fixture resets them around each test, and Restart starts the clock and the manager afresh
 * between the cases of one test.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "game/GameManager.h"
#include "game/RacePause.h"
#include "game/TimerManager.h"
#include "messages/TimerMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

namespace {

using Assets::Scripts::Manager::TimerManager;
using Assets::Scripts::Utils::TarvWrapper;
using namespace Assets::Scripts::Interfaces;
using Trace = std::vector<std::string>;
using Ids = std::vector<int>;

// A message that names itself; every timer message of these tests is one, under TimerTick. It is
// an entity record, so the recorder (registered globally only) hears it only in the global form.
class Mark : public EntityMessage {
public:
    explicit Mark(std::string name)
        : EntityMessage(TARV::Entity::UITitleScreen, TARV::Events::TimerTick), Name(std::move(name)) {}
    std::string Name;
};

// Writes "<frame>:<name>" for every mark delivered, then runs Hook with the name.
class Recorder : public TARVListener, public ITimerTick {
public:
    void GetInterfaceListeners(TARVListenerTable& table) override { table.Add<ITimerTick>(this); }
    void I_TimerTick(const TARVPayload& data) override {
        // Payloads that are not marks are skipped, so the trace holds just the timers set by these
        // tests.
        if (auto* mark = PayloadAs<Mark>(data)) {
            Seen.push_back(std::to_string(Time::FrameCount()) + ":" + mark->Name);
            if (Hook) {
                Hook(mark->Name);
            }
        }
    }

    Trace Seen;
    // Runs inside the delivery, while the manager may still be walking its list, so a hook can set
    // or remove timers in the middle of that walk.
    std::function<void(const std::string&)> Hook;
};

// A timer that completes with the mark "A" and, when Tick is set, ticks with "a".
struct TimerOrder {
    // Must not be empty and should start with a capital, as the tick's mark is made by lowering
    // the first letter.
    const char* Name;
    float Delay;
    bool Tick = false;
    float TickTime = 0;
    bool IgnorePause = false;
};

// 50 frames per second, so every frame is 0.02 s; frame 0 is the time before the first frame.
class TimerManagerTest : public ::testing::Test {
protected:
    TimerManagerTest() {
        // The static state is reset before the manager is created and the recorder registered, so
        // both start on an empty bus and a clock at 0.
        TARV::Reset();
        Time::Reset();
        Time::SetTargetFrameRate(50);
        TimerManager::ResetClock();
        GameManager::GamePause = false;
        manager = &scene.CreateObject("TimerManager").AddComponent<TimerManager>();
        TARV::AddAllInterfaceListeners(recorder);
    }
    ~TimerManagerTest() override {
        GameManager::GamePause = false;
        // This body runs before the members are destroyed, so the bus is reset while the recorder
        // registered on it still exists.
        TARV::Reset();
        Time::Reset();
        TimerManager::ResetClock();
    }

    // A new manager on a clock back at 0, with an empty trace.
    void Restart() {
        // The old manager goes at once, before the new one is added; otherwise two managers could
        // answer the same request. The bus is not reset, so the recorder stays registered.
        scene.DestroyImmediate(manager->GetObject());
        Time::Reset();
        Time::SetTargetFrameRate(50);
        TimerManager::ResetClock();
        recorder.Seen.clear();
        recorder.Hook = nullptr;
        manager = &scene.CreateObject("TimerManager").AddComponent<TimerManager>();
    }

    // Returns the id given by the manager. Without Tick the tick message is null and the timer
    // just completes.
    static int Set(const TimerOrder& order) {
        std::string tickName = order.Name;
        tickName[0] = static_cast<char>(std::tolower(tickName[0]));
        return TarvWrapper::SetTimer(order.Delay, std::make_shared<Mark>(order.Name),
                                     order.Tick ? std::make_shared<Mark>(tickName) : nullptr, order.TickTime,
                                     order.IgnorePause);
    }
    static Ids SetAll(const std::vector<TimerOrder>& orders) {
        Ids ids;
        for (const TimerOrder& order : orders) {
            ids.push_back(Set(order));
        }
        return ids;
    }

    Scene scene;
    // Takes the scene, so it has to be declared after it.
    HeadlessLoop loop{scene};
    Recorder recorder;
    // Not owned: the component lives in the scene, and the pointer is stale once its object is
    // destroyed.
    TimerManager* manager = nullptr;
};

TEST_F(TimerManagerTest, IdsCountFromOneThroughEveryShortcutAndAreNeverReused) {
    EXPECT_EQ(TarvWrapper::SetTimer(1, std::make_shared<Mark>("A")), 1);
    EXPECT_EQ(TarvWrapper::SetTimer(1, std::make_shared<Mark>("B"), true), 2);
    EXPECT_EQ(TarvWrapper::SetTimer(1, std::make_shared<Mark>("C"), std::make_shared<Mark>("c"), 0.5f), 3);
    // Removing the newest timer must not free its number: the next one gets 4, so an id kept by a
    // caller cannot come to mean another timer.
    TarvWrapper::RemoveTimer(3);
    EXPECT_EQ(Set({"D", 1}), 4);
}

TEST_F(TimerManagerTest, FramesOfTicksAndCompletions) {
    struct Case {
        const char* What;
        std::vector<TimerOrder> Timers;
        // GamePause is set while the timers are set and up to this frame; 0: never.
        int PausedUntil;
        int Frames;
        Trace Expected;
    };
    // A timer completes on the first frame at or past its delay: 0.05 s falls between frames 2 and
    // 3, so at 3, and 0.25 s at 13. One completion ends the walk, which spreads three due timers
    // over frames 3, 4 and 5. A paused timer ends the walk too, so one behind it waits even if it
    // ignores the pause. The finish time does not move during a pause, so an overdue timer
    // completes on the first free frame, 11.
    const Case cases[] = {
        {"delay 0 completes on the next frame", {{"A", 0}}, 0, 5, {"1:A"}},
        {"timers due together complete in consecutive frames, in list order",
         {{"A", 0.05f}, {"B", 0.05f}, {"C", 0.05f}},
         0,
         8,
         {"3:A", "4:B", "5:C"}},
        {"a tick at once, ticks while running, a tick right before completion",
         {{"A", 0.25f, true, 0.05f}},
         0,
         20,
         {"0:a", "4:a", "8:a", "12:a", "13:a", "13:A"}},
        {"a tick interval of 0 never ticks", {{"A", 0.25f, true, 0}}, 0, 20, {"13:A"}},
        {"a paused timer waits, then completes at once", {{"A", 0.05f}}, 10, 20, {"11:A"}},
        {"the pause holds ticks but not the finish time",
         {{"A", 0.25f, true, 0.05f}},
         10,
         20,
         {"0:a", "13:a", "13:A"}},
        {"a timer that ignores pause runs through it", {{"A", 0.05f, false, 0, true}}, 10, 20, {"3:A"}},
        {"a timer that ignores pause waits behind one that does not",
         {{"N", 1}, {"A", 0.05f, false, 0, true}},
         10,
         20,
         {"11:A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Restart();
        // The flag is already set when the timers are created, which shows that the first tick at
        // frame 0 is sent even during a pause.
        GameManager::GamePause = c.PausedUntil > 0;
        SetAll(c.Timers);
        for (int frame = 1; frame <= c.Frames; ++frame) {
            GameManager::GamePause = frame <= c.PausedUntil;
            loop.Step();
        }
        EXPECT_EQ(recorder.Seen, c.Expected);
    }
}

TEST_F(TimerManagerTest, AFrozenRaceLeavesTheTimersToTheirOwnRule) {
    struct Case {
        const char* What;
        TimerOrder Timer;
        bool GamePause;
        Trace Expected;
    };
    const Case cases[] = {
        {"a timer runs on through the freeze", {"A", 0.05f}, false, {"3:A"}},
        {"the pause flag still holds a timer", {"A", 0.05f}, true, {}},
        {"a timer that ignores the pause flag runs", {"A", 0.05f, false, 0, true}, true, {"3:A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Restart();
        // The freeze of the race is separate from GamePause: alone it holds no timer, and together
        // with the flag the flag decides.
        RacePause::Pause();
        GameManager::GamePause = c.GamePause;
        Set(c.Timer);
        loop.Run(6);
        // Both are undone before the next case, as Restart touches neither.
        RacePause::Resume();
        GameManager::GamePause = false;
        EXPECT_EQ(recorder.Seen, c.Expected);
    }
}

TEST_F(TimerManagerTest, RemovedTimerNeverFiresAndAnUnknownIdChangesNothing) {
    // The first tick is sent while the timer is being set, so "0:a" is in the trace before the
    // removal.
    const Ids ids = SetAll({{"A", 0.05f, true, 0.02f}, {"B", 0.05f}});
    TarvWrapper::RemoveTimer(ids[0]);
    TarvWrapper::RemoveTimer(99);
    loop.Run(6);
    EXPECT_EQ(recorder.Seen, (Trace{"0:a", "3:B"}));
}

TEST_F(TimerManagerTest, ProgressFollowsTheClockAndIsZeroOnceTheTimerIsGone) {
    const int id = Set({"A", 2});
    EXPECT_EQ(TarvWrapper::GetTimerProgress(id), 0.0f);
    loop.RunSeconds(1);
    // One frame is 0.02 s of 2 s, or 0.01 of the progress, so the tolerance allows the loop to
    // stop one frame off.
    EXPECT_NEAR(TarvWrapper::GetTimerProgress(id), 0.5f, 0.011f);
    loop.RunSeconds(1.1f);
    ASSERT_EQ(recorder.Seen.size(), 1u);
    EXPECT_EQ(TarvWrapper::GetTimerProgress(id), 0.0f);

    // An unknown id leaves the record as it was.
    auto query = std::make_shared<GetTimerProgress_Message>(id);
    query->NormalizedProgress = 0.7f;
    TARV::Emit(query);
    EXPECT_EQ(query->NormalizedProgress, 0.7f);
}

TEST_F(TimerManagerTest, NormalizedProgressIsClampedAndFullWithoutDuration) {
    struct Case {
        float Start, Finish, Now, Expected;
    };
    // At time 0 a timer from 1 to 3 would be at -0.5 and at time 5 at 2, so both ends are clamped.
    // With finish equal to or before start there is no duration to divide by, and the progress is
    // 1.
    const Case cases[] = {{1, 3, 0, 0}, {1, 3, 2, 0.5f}, {1, 3, 5, 1}, {1, 1, 1, 1}, {1, 0, 1, 1}};
    for (const Case& c : cases) {
        const TimerManager::Timer timer(1, c.Start, c.Finish, 0, nullptr, nullptr, false);
        // The clock is static, so it can be set by hand without running frames; the fixture resets
        // it afterwards.
        TimerManager::CurrentTime = c.Now;
        EXPECT_EQ(timer.GetNormalizedProgress(), c.Expected)
            << c.Start << ".." << c.Finish << " at " << c.Now;
    }
}

// X is before A, C after it. A ticks at frames 0, 4, 8...; C is due at frame 4, after A's tick.
// The action runs in the handler of the first delivery of Trigger after frame 0.
TEST_F(TimerManagerTest, HandlersMaySetAndRemoveTimersDuringTheWalk) {
    struct Case {
        const char* What;
        std::vector<TimerOrder> Timers;
        const char* Trigger;
        std::function<void(const Ids&)> Action;
        Trace Expected;
    };
    // X and A last 5 s and cannot complete in the 6 frames run, so only A's ticks and C's
    // completion appear unless the action changes something.
    const std::vector<TimerOrder> xac = {{"X", 5}, {"A", 5, true, 0.05f}, {"C", 0.07f}};
    const auto remove = [](int index) {
        return [index](const Ids& ids) { TarvWrapper::RemoveTimer(ids[index]); };
    };
    // With no delay, D completes the first time a walk reaches it. That is frame 5 if C's
    // completion ended the walk of frame 4, or still frame 4 if C was removed.
    const auto setD = [](const Ids&) { Set({"D", 0}); };
    const Case cases[] = {
        {"nothing", xac, "a", [](const Ids&) {}, {"0:a", "4:a", "4:C"}},
        {"removing the timer the walk stands on ends the walk", xac, "a", remove(1), {"0:a", "4:a", "5:C"}},
        {"removing an earlier timer skips none after it", xac, "a", remove(0), {"0:a", "4:a", "4:C"}},
        {"removing a later timer drops it", xac, "a", remove(2), {"0:a", "4:a"}},
        {"a timer set is appended at the end", xac, "a", setD, {"0:a", "4:a", "4:C", "5:D"}},
        {"the same walk reaches a timer set in it",
         xac,
         "a",
         [](const Ids& ids) {
             TarvWrapper::RemoveTimer(ids[2]);
             Set({"D", 0});
         },
         {"0:a", "4:a", "4:D"}},
        {"a completion ends the walk before a timer it sets", xac, "C", setD, {"0:a", "4:a", "4:C", "5:D"}},
        {"removed by its last tick, a timer still completes",
         {{"B", 0.05f, true, 0.05f}},
         "b",
         remove(0),
         {"0:b", "3:b", "3:B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Restart();
        const Ids ids = SetAll(c.Timers);
        bool done = false;
        // Installed after the timers are set, when the ids are known. It holds references to
        // locals of this loop, so it is cleared before they go out of scope.
        recorder.Hook = [&](const std::string& name) {
            if (!done && name == c.Trigger && Time::FrameCount() > 0) {
                // Set before the action runs, so a delivery caused by the action cannot start it a
                // second time.
                done = true;
                c.Action(ids);
            }
        };
        loop.Run(6);
        EXPECT_EQ(recorder.Seen, c.Expected);
        recorder.Hook = nullptr;
    }
}

TEST_F(TimerManagerTest, DestroyedManagerDropsItsTimersUnsentAndANewOneCountsFromOne) {
    Set({"A", 0.05f, true, 0.02f});
    recorder.Seen.clear();
    // The removal is carried out by the following step. From then on nobody answers the request,
    // and SetTimer returns 0, which is never a valid id as counting starts at 1.
    scene.Destroy(manager->GetObject());
    loop.Step();
    EXPECT_EQ(Set({"B", 0}), 0);
    loop.Run(10);
    EXPECT_EQ(recorder.Seen, Trace{});

    scene.CreateObject("TimerManager").AddComponent<TimerManager>();
    EXPECT_EQ(Set({"C", 0}), 1);
    loop.Step();
    // The clock was not restarted: 1 + 10 + 1 steps make this frame 12, and a timer without delay
    // completes on the frame after it is set.
    EXPECT_EQ(recorder.Seen, (Trace{"12:C"}));
}

}  // namespace
