/*
 * Tests how a scene drives its components: when hooks run and in which order, how activation and
 * destruction spread through the object tree, how references expire and how frame time is split
 * into steps. Typically a test attaches LifecycleProbe or a small local component that records its
 * calls, steps a HeadlessLoop and compares the record. Awake and OnEnable run inside AddComponent
 * on an active object, Start waits for a frame, and Destroy marks its target, which goes when the
 * frame ends. Tests therefore clear the trace after setup and step once before they check that
 * something is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "tests/platform/scene/SceneProbes.h"

namespace {

using Strings = std::vector<std::string>;

// Keeps the order and drops each entry that contains hook anywhere: "FixedUpdate" spares
// "probe.Update", but a bare "Update" would drop FixedUpdate and LateUpdate entries as well. It
// serves tests that leave the frame rate alone, since the number of fixed steps in a frame depends
// on the frame time.
Strings Without(const Strings& trace, const std::string& hook) {
    Strings kept;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(kept),
                 [&](const std::string& s) { return s.find(hook) == std::string::npos; });
    return kept;
}

TEST_F(SceneTest, LifecycleOrderOverTwoFrames) {
    Time::SetTargetFrameRate(50);  // one fixed step of 0.02 s per frame
    Scene scene;
    HeadlessLoop loop(scene);
    SceneObject& object = scene.CreateObject("object");
    object.AddComponent<LifecycleProbe>(trace);
    EXPECT_EQ(trace, (Strings{"probe.Awake", "probe.OnEnable"}));

    loop.Step();
    EXPECT_EQ(trace, (Strings{"probe.Awake", "probe.OnEnable", "probe.Start", "probe.FixedUpdate",
                              "probe.Update", "probe.LateUpdate"}));
    trace.clear();
    scene.Destroy(object);
    EXPECT_TRUE(trace.empty());  // destruction waits for the end of the frame
    // A marked object still answers for its components until the frame ends. A component destroyed
    // by itself is hidden from GetComponent at once, as DestroyingAComponentLeavesItsObject shows.
    EXPECT_NE(object.GetComponent<LifecycleProbe>(), nullptr);
    loop.Step();
    // Marked objects get no more frame hooks; they go when the frame ends.
    EXPECT_EQ(trace, (Strings{"probe.OnDisable", "probe.OnDestroy"}));
    trace.clear();
    loop.Step();
    EXPECT_TRUE(trace.empty());
}

TEST_F(SceneTest, DestroyedThisFrameGetsNoLaterHooksThatFrame) {
    Scene scene;
    HeadlessLoop loop(scene);
    SceneObject& object = scene.CreateObject("object");
    object.AddComponent<LifecycleProbe>(trace);
    // This frame gets Start out of the way, so that it does not show up in the trace compared
    // below.
    loop.Step();
    trace.clear();

    class Destroyer : public Component {
    public:
        explicit Destroyer(SceneObject& target) : Target(target) {}
        Ref<SceneObject> Target;

    protected:
        void Update() override {
            // The Ref goes empty once the target is gone, so a later frame does not destroy it a
            // second time.
            if (Target) {
                GetScene().Destroy(*Target);
            }
        }
    };
    // Created after the probe: its Update runs after the probe's, so only LateUpdate is skipped.
    scene.CreateObject("destroyer").AddComponent<Destroyer>(object);
    Ref<SceneObject> watched(object);
    loop.Step();
    EXPECT_EQ(Without(trace, "FixedUpdate"), (Strings{"probe.Update", "probe.OnDisable", "probe.OnDestroy"}));
    EXPECT_FALSE(watched);
}

TEST_F(SceneTest, TemplateFieldsAreSetBeforeAwake) {
    ResourceCatalogue::RegisterTemplate("Screen", [this](SceneObject& root) {
        // Configured is set after AddComponent has returned. On an ordinary active object Awake
        // would have run by then and seen the old value; inside a template waking is put off until
        // the builder is done, so Awake reads 7.
        root.AddComponent<LifecycleProbe>(trace, "root").Configured = 7;
        SceneObject& child = root.GetScene().CreateObject("child", &root.GetTransform());
        child.AddComponent<LifecycleProbe>(trace, "child").Configured = 8;
        SceneObject& hidden = root.GetScene().CreateObject("hidden", &root.GetTransform());
        hidden.SetActive(false);
        hidden.AddComponent<LifecycleProbe>(trace, "hidden");
        EXPECT_TRUE(trace.empty());  // nothing wakes while the template is being built
    });
    Scene scene;
    SceneObject* screen = scene.Instantiate("Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(trace, (Strings{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
    EXPECT_EQ(screen->GetComponent<LifecycleProbe>()->ConfiguredAtAwake, 7);
    // Passing true also takes in inactive objects, which gives root, child and hidden in that
    // order; false leaves hidden out.
    auto probes = screen->GetComponentsInChildren<LifecycleProbe>(true);
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[1]->ConfiguredAtAwake, 8);
    EXPECT_EQ(screen->GetComponentsInChildren<LifecycleProbe>(false).size(), 2u);

    // The inactive child wakes on its first activation, once.
    trace.clear();
    // Transform's Find also returns an inactive child, while the scene's Find skips inactive
    // objects, as FindAndSiblingOrder checks.
    SceneObject& hidden = screen->GetTransform().Find("hidden")->GetObject();
    hidden.SetActive(true);
    hidden.SetActive(false);
    hidden.SetActive(true);
    EXPECT_EQ(trace, (Strings{"hidden.Awake", "hidden.OnEnable", "hidden.OnDisable", "hidden.OnEnable"}));
}

TEST_F(SceneTest, MissingTemplateIsReportedAndYieldsNothing) {
    Scene scene;
    LogCapture log;
    EXPECT_EQ(scene.Instantiate("NoSuchScreen"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("NoSuchScreen"));
    // A failed instantiation must not leave an empty root behind.
    EXPECT_EQ(scene.ObjectCount(), 0);
}

TEST_F(SceneTest, ActivationReachesTheSubtreeAndNeverDestroyedComponentsGetNoOnDestroy) {
    Scene scene;
    HeadlessLoop loop(scene);
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent.GetTransform());
    child.AddComponent<LifecycleProbe>(trace, "child");
    loop.Step();
    trace.clear();

    parent.SetActive(false);
    // ActiveSelf is the object's own switch, while ActiveInHierarchy also needs its ancestors to
    // be active. That is why activating the parent is enough to bring the child back.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    loop.Step();  // inactive: no frame hooks
    parent.SetActive(true);
    EXPECT_EQ(trace, (Strings{"child.OnDisable", "child.OnEnable"}));

    // A component disabled on its own keeps its object but misses the frame hooks.
    trace.clear();
    child.GetComponent<LifecycleProbe>()->SetEnabled(false);
    loop.Step();
    EXPECT_EQ(trace, (Strings{"child.OnDisable"}));

    // Never woken (created inactive): destroyed without OnDestroy.
    trace.clear();
    SceneObject& sleeper = scene.CreateObject("sleeper");
    sleeper.SetActive(false);
    sleeper.AddComponent<LifecycleProbe>(trace, "sleeper");
    // OnDestroy pairs with Awake, and an object made inactive before AddComponent never woke. The
    // child's probe is still in the scene but was disabled above, so it adds nothing to the trace
    // either.
    scene.Destroy(sleeper);
    loop.Step();
    EXPECT_TRUE(trace.empty());
}

TEST_F(SceneTest, StartWaitsUntilTheComponentIsFirstEnabled) {
    Scene scene;
    HeadlessLoop loop(scene);
    SceneObject& object = scene.CreateObject("object");
    auto& probe = object.AddComponent<LifecycleProbe>(trace);
    // Awake and OnEnable have already run; disabling before the first frame holds back Start. Of
    // the three steps below, the last two run Update and the first of those also runs Start, hence
    // the counts 2 and 1.
    probe.SetEnabled(false);
    loop.Step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "probe.Start"), 0);
    probe.SetEnabled(true);
    loop.Step();
    loop.Step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "probe.Start"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "probe.Update"), 2);
}

TEST_F(SceneTest, RefReadsMissingOnceItsTargetIsDestroyed) {
    Scene scene;
    HeadlessLoop loop(scene);
    SceneObject& object = scene.CreateObject("object");
    auto& probe = object.AddComponent<LifecycleProbe>(trace);
    Ref<SceneObject> objectRef(object);
    Ref<LifecycleProbe> probeRef(probe);
    // Converting to a Ref of the base type keeps the same target, so this one expires with the
    // others.
    Ref<Component> asComponent = probeRef;
    // Taken after setup, so the difference measures the destruction alone: the object and its
    // probe make two.
    const int alive = RefTarget::AliveCount();

    scene.Destroy(object);
    EXPECT_TRUE(objectRef);  // still there until the end of the frame
    loop.Step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(asComponent);
    EXPECT_EQ(probeRef.Get(), nullptr);
    EXPECT_EQ(RefTarget::AliveCount(), alive - 2);

    // A new object may reuse the slot; the old reference must not see it.
    SceneObject& next = scene.CreateObject("next");
    EXPECT_FALSE(objectRef);
    EXPECT_TRUE(Ref<SceneObject>(next));
    EXPECT_FALSE(Ref<SceneObject>());
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
    Scene scene;
    HeadlessLoop loop(scene);
    SceneObject& object = scene.CreateObject("object");
    auto& probe = object.AddComponent<LifecycleProbe>(trace);
    loop.Step();
    trace.clear();
    scene.Destroy(probe);
    EXPECT_EQ(object.GetComponent<LifecycleProbe>(), nullptr);
    loop.Step();
    EXPECT_EQ(trace, (Strings{"probe.OnDisable", "probe.OnDestroy"}));
    EXPECT_TRUE(object.Components().empty());
    EXPECT_EQ(scene.ObjectCount(), 1);
}

TEST_F(SceneTest, DestroyTakesTheSubtreeAndHooksMayDestroyMore) {
    class DestroysOther : public Component {
    public:
        Ref<SceneObject> Other;

    protected:
        void OnDestroy() override {
            // This runs while the scene is already removing objects, and Other may itself be gone
            // by then, so the Ref is tested first.
            if (Other) {
                GetScene().Destroy(*Other);
            }
        }
    };
    Scene scene;
    HeadlessLoop loop(scene);
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent.GetTransform());
    SceneObject& other = scene.CreateObject("other");
    child.AddComponent<DestroysOther>().Other = other;
    scene.Destroy(parent);
    // One step must clear everything: the child goes with its marked parent, and its OnDestroy
    // marks other, which has to be picked up before the same frame finishes.
    loop.Step();
    EXPECT_EQ(scene.ObjectCount(), 0);
    EXPECT_TRUE(scene.Roots().empty());
}

TEST_F(SceneTest, SceneDestructionRunsOnDestroy) {
    {
        Scene scene;
        scene.CreateObject("a").AddComponent<LifecycleProbe>(trace, "a");
        SceneObject& b = scene.CreateObject("b");
        scene.CreateObject("c", &b.GetTransform()).AddComponent<LifecycleProbe>(trace, "c");
        trace.clear();
    }
    // This test does not fix the order in which the scene takes down its objects, so the trace is
    // sorted. OnDestroy then stands before OnDisable by spelling, not by order of calls.
    std::sort(trace.begin(), trace.end());
    EXPECT_EQ(trace, (Strings{"a.OnDestroy", "a.OnDisable", "c.OnDestroy", "c.OnDisable"}));
}

TEST_F(SceneTest, ApplicationPauseReachesActiveComponents) {
    Scene scene;
    HeadlessLoop loop(scene);
    scene.CreateObject("on").AddComponent<LifecycleProbe>(trace, "on");
    SceneObject& off = scene.CreateObject("off");
    off.AddComponent<LifecycleProbe>(trace, "off");
    off.SetActive(false);
    trace.clear();
    // The backend holds the pause until the next step, so each queued change is followed by a step
    // of its own.
    loop.GetBackend().QueueApplicationPause(true);
    loop.Step();
    loop.GetBackend().QueueApplicationPause(false);
    loop.Step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "on.Pause"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "on.Resume"), 1);
    EXPECT_EQ(trace[0], "on.Pause");  // delivered in the input stage, before the frame's hooks
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "off.Pause"), 0);
}

TEST_F(SceneTest, FixedStepsFollowFrameTime) {
    class Counter : public Component {
    public:
        int Fixed = 0;
        float SeenDelta = 0;

    protected:
        void FixedUpdate() override {
            ++Fixed;
            // Inside a fixed step DeltaTime reports the fixed 0.02 s, not the frame's 1/30 s.
            SeenDelta = Time::DeltaTime();
        }
    };
    Time::SetTargetFrameRate(30);
    Scene scene;
    HeadlessLoop loop(scene);
    auto& counter = scene.CreateObject("c").AddComponent<Counter>();
    loop.Run(30);  // one second
    // 1 s / 0.02 s = 50 fixed steps over 30 frames, about 1.67 a frame, so the time a frame leaves
    // over has to carry into the next one.
    EXPECT_EQ(counter.Fixed, 50);
    EXPECT_FLOAT_EQ(counter.SeenDelta, 0.02f);
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 1.0f, 1e-4f);
    EXPECT_EQ(Time::FrameCount(), 30);

    // A stall is clamped to a third of a second, not simulated whole.
    scene.RunFrame(5.0f);
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 3.0f, 1e-6f);
}

// With a longest step of 1/30 s, a longer frame runs as equal steps of at most that (the clock's
// clamp first), each a whole frame of Update, routines and LateUpdate; the frame's key press reaches
// the first step only, while the held key stays held. Without a limit a frame is one step.
TEST_F(SceneTest, LongFramesRunAsEqualGameplaySteps) {
    class StepProbe : public Component {
    public:
        std::vector<float> Steps;
        int Presses = 0;
        int HeldSteps = 0;

    protected:
        void Update() override {
            Steps.push_back(Time::DeltaTime());
            Presses += Input::KeyPressedThisFrame(Input::Key::Cancel) ? 1 : 0;
            HeldSteps += Input::KeyHeld(Input::Key::Cancel) ? 1 : 0;
        }
    };
    struct Case {
        float Longest;
        int Fps;
        int Steps;
        float Step;
    };
    const float game = 1.0f / 30.0f;
    // The step count is the frame time over the longest step, rounded up: at 20 fps, 0.05 s /
    // 0.0333 s = 1.5 gives two steps of 1/40 s. At 3 fps the quotient is 10 and float rounding
    // must not make it 11. At 1 fps the clock first clamps 1 s to 1/3 s, so the result is the same
    // ten steps. A longest step of 0 means no limit.
    for (const Case& c :
         {Case{game, 30, 1, 1.0f / 30.0f}, Case{game, 60, 1, 1.0f / 60.0f}, Case{game, 20, 2, 1.0f / 40.0f},
          Case{game, 3, 10, 1.0f / 30.0f}, Case{game, 1, 10, 1.0f / 30.0f}, Case{0, 3, 1, 1.0f / 3.0f}}) {
        SCOPED_TRACE(testing::Message() << c.Fps << " fps, longest step " << c.Longest);
        // Clock and input are static state. Without the resets, the frame count and the held key
        // of one case would run into the next.
        Time::Reset();
        Input::Reset();
        Time::SetTargetFrameRate(c.Fps);
        Time::SetMaximumStepTime(c.Longest);
        // Depends on the longest step set just above. It takes the raw frame time: 1 s gives 10
        // and not 30, so the clamp is part of this count.
        EXPECT_EQ(GameplaySteps(1.0f / static_cast<float>(c.Fps)), c.Steps);
        Scene scene;
        HeadlessLoop loop(scene);
        auto& probe = scene.CreateObject("probe").AddComponent<StepProbe>();
        loop.GetBackend().SetInputScript([](Scene&) { Input::SetKeys(Input::Bit(Input::Key::Cancel)); });
        loop.Step();
        ASSERT_EQ(probe.Steps.size(), static_cast<std::size_t>(c.Steps));
        for (float step : probe.Steps) {
            EXPECT_EQ(step, c.Step);
        }
        // Each gameplay step counts as a frame of its own, so one loop step can advance the count
        // by ten.
        EXPECT_EQ(Time::FrameCount(), c.Steps);
        EXPECT_EQ(probe.Presses, 1);
        EXPECT_EQ(probe.HeldSteps, c.Steps);
    }
    // The last case leaves Cancel held, which must not reach a later test.
    Input::Reset();
}

TEST_F(SceneTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    class Spawner : public Component {
    public:
        explicit Spawner(std::vector<std::string>& trace) : _trace(trace) {}

    protected:
        void Update() override {
            if (!_done) {
                _done = true;
                GetScene().CreateObject("spawned").AddComponent<LifecycleProbe>(_trace, "spawned");
            }
        }

    private:
        std::vector<std::string>& _trace;
        bool _done = false;
    };
    Scene scene;
    HeadlessLoop loop(scene);
    scene.CreateObject("spawner").AddComponent<Spawner>(trace);
    loop.Step();
    // Waking is immediate, but LateUpdate is missing even though that stage was still to come in
    // this frame: a component gets no frame hooks before its Start.
    EXPECT_EQ(trace, (Strings{"spawned.Awake", "spawned.OnEnable"}));
    trace.clear();
    loop.Step();
    EXPECT_EQ(Without(trace, "FixedUpdate"),
              (Strings{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(SceneTest, FindAndSiblingOrder) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    SceneObject& c = scene.CreateObject("c", &a.GetTransform());
    SceneObject& d = scene.CreateObject("d", &a.GetTransform());
    EXPECT_EQ(scene.Find("d"), &d);
    EXPECT_EQ(a.GetTransform().Find("d"), &d.GetTransform());
    // The children are c and d at indices 0 and 1, in order of creation. SetAsFirstSibling then
    // moves d to 0 and pushes c to 1.
    EXPECT_EQ(d.GetTransform().GetSiblingIndex(), 1);
    d.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(a.GetTransform().GetChild(0), &d.GetTransform());
    EXPECT_EQ(c.GetTransform().GetSiblingIndex(), 1);
    b.GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(scene.Roots().front(), &b);
    a.SetActive(false);
    EXPECT_EQ(scene.Find("d"), nullptr);

    // Reparenting moves between the roots and the children.
    c.GetTransform().SetParent(nullptr);
    // The roots are b, a and now c, which is active again because it has left its inactive parent.
    EXPECT_EQ(scene.Roots().size(), 3u);
    EXPECT_TRUE(c.ActiveInHierarchy());
    LogCapture log;
    a.GetTransform().SetParent(&d.GetTransform());  // d is a's child: refused
    // Accepting the move would make a its own ancestor. The refusal leaves it a root and logs one
    // error.
    EXPECT_EQ(a.GetTransform().Parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(SceneTest, FrameHooksKeepCreationOrderWhateverEachComponentOverrides) {
    class UpdateOnly : public Component {
    public:
        UpdateOnly(Strings& trace, std::string label) : _trace(trace), _label(std::move(label)) {}

    protected:
        void Update() override { _trace.push_back(_label + ".Update"); }

    private:
        Strings& _trace;
        std::string _label;
    };
    class FixedAndLate : public Component {
    public:
        FixedAndLate(Strings& trace, std::string label) : _trace(trace), _label(std::move(label)) {}

    protected:
        void FixedUpdate() override { _trace.push_back(_label + ".FixedUpdate"); }
        void LateUpdate() override { _trace.push_back(_label + ".LateUpdate"); }

    private:
        Strings& _trace;
        std::string _label;
    };
    class Quiet : public Component {};

    Time::SetTargetFrameRate(50);  // one fixed step per frame
    Scene scene;
    HeadlessLoop loop(scene);
    SceneObject& first = scene.CreateObject("a");
    first.AddComponent<UpdateOnly>(trace, "a");
    scene.CreateObject("quiet").AddComponent<Quiet>();
    scene.CreateObject("b").AddComponent<FixedAndLate>(trace, "b");
    auto& c = scene.CreateObject("c").AddComponent<UpdateOnly>(trace, "c");

    // Hooks go stage by stage, and by creation order within a stage: b has the fixed and late
    // stages to itself, and a comes before c in Update. None of these classes records Start, so
    // the first frame looks like the rest.
    const Strings steady{"b.FixedUpdate", "a.Update", "c.Update", "b.LateUpdate"};
    for (int frame = 0; frame < 3; ++frame) {
        loop.Step();
        EXPECT_EQ(trace, steady) << "frame " << frame;
        trace.clear();
    }

    scene.Destroy(first);
    loop.Step();  // first goes at the end of this frame
    trace.clear();
    c.SetEnabled(false);
    scene.CreateObject("d").AddComponent<UpdateOnly>(trace, "d");
    loop.Step();
    EXPECT_EQ(trace, (Strings{"b.FixedUpdate", "d.Update", "b.LateUpdate"}));
    trace.clear();

    c.SetEnabled(true);
    loop.Step();
    // c returns to its place by creation, ahead of d, instead of joining at the end.
    EXPECT_EQ(trace, (Strings{"b.FixedUpdate", "c.Update", "d.Update", "b.LateUpdate"}));
}

// Components passed over while they cannot run (inactive object, disabled, not started) run again
// from the first visit after whatever lets them: in the same pass when an earlier component wakes
// them, in the next frame when a later one does.
TEST_F(SceneTest, SkippedComponentsRunAgainFromTheFirstVisitAfterTheyMay) {
    class Hand : public Component {
    public:
        std::function<void()> Act;

    protected:
        void Update() override {
            if (Act) {
                // Act is cleared after the call, so it runs in a single frame. An Act that
                // assigned a new one from within would have it wiped here.
                Act();
                Act = nullptr;
            }
        }
    };
    class Counted : public Component {
    public:
        explicit Counted(Strings& trace) : _trace(trace) {}

    protected:
        void Start() override { _trace.push_back("t.Start"); }
        void Update() override { _trace.push_back("t.Update"); }

    private:
        Strings& _trace;
    };
    // The case table is built before any scene exists, so its functions receive the objects of the
    // current combination through this.
    struct World {
        Scene& scene;
        SceneObject& parent;
        SceneObject& target;
        Counted& counted;
    };
    using Step = std::function<void(World&)>;
    struct Case {
        const char* name;
        Step sleep;
        Step wake;
    };
    const Case cases[] = {
        {"object deactivated", [](World& w) { w.target.SetActive(false); },
         [](World& w) { w.target.SetActive(true); }},
        {"parent deactivated", [](World& w) { w.parent.SetActive(false); },
         [](World& w) { w.parent.SetActive(true); }},
        {"component disabled", [](World& w) { w.counted.SetEnabled(false); },
         [](World& w) { w.counted.SetEnabled(true); }},
        {"moved out from under an inactive parent", [](World& w) { w.parent.SetActive(false); },
         [](World& w) { w.target.GetTransform().SetParent(nullptr); }},
    };
    enum class Who { BetweenFrames, EarlierComponent, LaterComponent };
    for (const Case& c : cases) {
        for (const Who who : {Who::BetweenFrames, Who::EarlierComponent, Who::LaterComponent}) {
            SCOPED_TRACE(
                std::string(c.name) + ", woken " +
                (who == Who::BetweenFrames
                     ? "between frames"
                     : (who == Who::EarlierComponent ? "by an earlier component" : "by a later component")));
            trace.clear();
            Scene scene;
            HeadlessLoop loop(scene);
            // Creation order decides the order of Update: early, then the target, then late. Both
            // hands sit on roots of their own, so putting the parent to sleep does not stop them.
            Hand& early = scene.CreateObject("early").AddComponent<Hand>();
            SceneObject& parent = scene.CreateObject("parent");
            SceneObject& target = scene.CreateObject("target", &parent.GetTransform());
            Counted& counted = target.AddComponent<Counted>(trace);
            Hand& late = scene.CreateObject("late").AddComponent<Hand>();
            World world{scene, parent, target, counted};
            loop.Step();
            EXPECT_EQ(trace, (Strings{"t.Start", "t.Update"}));
            c.sleep(world);
            // Several sleeping frames let the scene pass the component over more than once; the
            // fourth, after the clear, is the one checked.
            for (int i = 0; i < 3; ++i) {
                loop.Step();
            }
            trace.clear();
            loop.Step();
            EXPECT_TRUE(trace.empty()) << "asleep";
            switch (who) {
                case Who::BetweenFrames:
                    c.wake(world);
                    break;
                case Who::EarlierComponent:
                    early.Act = [&] { c.wake(world); };
                    break;
                case Who::LaterComponent:
                    late.Act = [&] { c.wake(world); };
                    break;
            }
            loop.Step();
            // late acts when the Update pass has already gone by the target, so that frame has no
            // t.Update. With the other two wakers the target is visited after it wakes. Start does
            // not come again, as it ran before the sleep.
            EXPECT_EQ(trace, who == Who::LaterComponent ? Strings{} : Strings{"t.Update"}) << "waking frame";
            trace.clear();
            loop.Step();
            EXPECT_EQ(trace, Strings{"t.Update"}) << "the frame after";
        }
    }

    // Never started: it starts, then runs, once its object is first activated.
    trace.clear();
    Scene scene;
    HeadlessLoop loop(scene);
    SceneObject& idle = scene.CreateObject("idle");
    // Deactivated before the component is added, so it has neither woken nor started. After
    // activation, Start and Update come in the same frame.
    idle.SetActive(false);
    idle.AddComponent<Counted>(trace);
    for (int i = 0; i < 3; ++i) {
        loop.Step();
    }
    EXPECT_TRUE(trace.empty());
    idle.SetActive(true);
    loop.Step();
    EXPECT_EQ(trace, (Strings{"t.Start", "t.Update"}));
}

}  // namespace
