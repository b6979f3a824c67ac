#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace {

using Strings = std::vector<std::string>;

// Lines "step object+other" for an enter and "step object-other" for an exit.
struct Journal {
    // Raised just before a frame runs, so whatever is written between two frames carries the
    // number of the frame that has finished. That is how a test tells an exit sent at once from
    // one sent by the next step.
    int step = 0;
    Strings lines;

    // Empties the lines but leaves the step number running, so a check sees just what happened
    // since the previous one while the numbers go on counting from the start of the stage.
    Strings Take() {
        Strings taken;
        taken.swap(lines);
        return taken;
    }
};

// Sits on the same object as a collider and turns its trigger callbacks into journal lines, with
// its own object's name first. A contact heard by both sides therefore gives two lines, such as "1
// a+b" from a's probe and "1 b+a" from b's.
class ContactProbe : public Component {
public:
    explicit ContactProbe(Journal& journal) : _journal(journal) {}
    // Runs after an enter has been written down.
    std::function<void(ContactProbe& self, Collider& other)> OnEnter;

protected:
    void OnTriggerEnter(Collider& other) override {
        // Written before the hook runs, because the hook may disable a collider and so cause an
        // exit on the spot. The other way round, "1 pickup-a" would come before "1 pickup+a".
        Write('+', other);
        if (OnEnter) {
            OnEnter(*this, other);
        }
    }
    void OnTriggerExit(Collider& other) override { Write('-', other); }

private:
    void Write(char sign, const Collider& other) {
        _journal.lines.push_back(std::to_string(_journal.step) + " " + Name() + sign + other.Name());
    }
    // Held by reference, so the journal has to outlive the scene that owns this probe.
    Journal& _journal;
};

// A scene run one fixed step per frame, with the step number kept in the journal.
struct Stage {
    // The parameter hides the member, but both refer to the caller's journal, so the assignment
    // clears that one. It drops lines left by an earlier case, including exits from the teardown
    // of its scene, and makes the new stage count from step 1.
    explicit Stage(Journal& journal) : journal(journal) { journal = Journal{}; }

    // Builds an object with a probe and one collider. The order of calls to this is the enrolment
    // order, which decides who is told first, so swapping two calls in a test changes its expected
    // lines.
    template <class Shape>
    Shape& Make(const std::string& name, const Vector3& position, bool trigger, Transform* parent = nullptr) {
        SceneObject& object = scene.CreateObject(name, parent);
        // The object already has its parent here, and the position is a world position: a sphere
        // made at z = 3 under a column at z = 3 ends up at z = 3, not 6.
        object.GetTransform().SetPosition(position);
        object.AddComponent<ContactProbe>(journal);
        Shape& shape = object.AddComponent<Shape>();
        shape.IsTrigger = trigger;
        return shape;
    }
    // Runs whole frames. The number goes up first, so callbacks during the first frame are written
    // as step 1.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++journal.step;
            loop.Step();
        }
    }
    // Counts pairs, not callbacks: a and b touching is one contact although the journal gets two
    // lines for it.
    int Contacts() { return scene.GetOrAddSystem<PhysicsWorld>().ContactCount(); }

    Journal& journal;
    Scene scene;
    // Declared after the scene because it is built on it; members are destroyed in reverse, so the
    // loop also goes before the scene does.
    HeadlessLoop loop{scene};
};

// Time is set through static calls and so is shared by the whole process. It is reset before and
// after each test to keep this frame rate from reaching other tests.
class TriggerTest : public ::testing::Test {
protected:
    TriggerTest() {
        Time::Reset();
        Time::SetTargetFrameRate(50);  // one fixed step per frame
    }
    ~TriggerTest() override { Time::Reset(); }

    // Outlives every stage: a scene's teardown may still write exits.
    Journal journal;
};

using Maker = std::function<Collider&(Stage&)>;

// One of the two walks along x from -3 to 3, at x = -3 + 0.25 k on step k, past the other, which
// rests at the origin.
TEST_F(TriggerTest, WalkingThroughATriggerBeginsAndEndsOnceOnBothSides) {
    // The two makers are functions because each case needs its colliders in its own stage. The
    // exit step is the first one out of reach, one after the last step in contact.
    struct Case {
        const char* name;
        Maker makeTrigger;
        Maker makeWalker;
        bool triggerWalks;
        int enterStep;
        int exitStep;
    };
    const Maker sphereTrigger = [](Stage& s) -> Collider& {
        return s.Make<SphereCollider>("trigger", Vector3::Zero(), true);
    };
    const Maker sphereWalker = [](Stage& s) -> Collider& {
        return s.Make<SphereCollider>("walker", Vector3::Zero(), false);
    };
    // The steps follow from the reach, the sum of both half extents along x. With a reach of 2 m,
    // x = -2 falls on step 4 and x = 2 on step 20, so the exit is step 21; with 1.5 m contact runs
    // from step 6 to 18 and the exit is step 19.
    const Case cases[] = {
        // Reach 1 m: in contact from x = -1 (step 8) to x = 1 (step 16).
        {"sphere through sphere", sphereTrigger, sphereWalker, false, 8, 17},
        {"trigger moving past a resting sphere", sphereTrigger, sphereWalker, true, 8, 17},
        {"box through sphere", sphereTrigger,
         [](Stage& s) -> Collider& { return s.Make<BoxCollider>("walker", Vector3::Zero(), false); }, false,
         8, 17},
        {"upright capsule through sphere", sphereTrigger,
         [](Stage& s) -> Collider& { return s.Make<CapsuleCollider>("walker", Vector3::Zero(), false); },
         false, 8, 17},
        // Lying along x, 3 m long: reach 2 m.
        {"lying capsule through sphere", sphereTrigger,
         [](Stage& s) -> Collider& {
             CapsuleCollider& capsule = s.Make<CapsuleCollider>("walker", Vector3::Zero(), false);
             capsule.Direction = 0;
             capsule.Height = 3;
             return capsule;
         },
         false, 4, 21},
        // Scaled 3 on y: radius 1.5, reach 2 m.
        {"trigger scaled by its transform",
         [](Stage& s) -> Collider& {
             Collider& trigger = s.Make<SphereCollider>("trigger", Vector3::Zero(), true);
             trigger.GetTransform().SetLocalScale(Vector3(1, 3, 1));
             return trigger;
         },
         sphereWalker, false, 4, 21},
        // Radius 1 through a parent scaled 2: reach 1.5 m.
        {"trigger scaled by its parent",
         [](Stage& s) -> Collider& {
             Transform& parent = s.scene.CreateObject("parent").GetTransform();
             parent.SetLocalScale(Vector3(2, 2, 2));
             return s.Make<SphereCollider>("trigger", Vector3::Zero(), true, &parent);
         },
         sphereWalker, false, 6, 19},
        // A wall 2 m thick and 30 m across spans thousands of cells: it is kept out of the grid.
        {"sphere through a large box trigger",
         [](Stage& s) -> Collider& {
             BoxCollider& box = s.Make<BoxCollider>("trigger", Vector3::Zero(), true);
             box.Size = Vector3(2, 30, 30);
             return box;
         },
         sphereWalker, false, 6, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(journal);
        // The trigger is made first in each case, so its line comes first in the expected pairs,
        // even in the case where the trigger is the one that moves.
        Collider& trigger = c.makeTrigger(stage);
        Collider& walker = c.makeWalker(stage);
        Transform& moving = (c.triggerWalks ? trigger : walker).GetTransform();
        // Both colliders were made at the origin, but the first move to x = -2.75 comes before the
        // first step, so that overlap is not reported. Multiples of 0.25 are exact in a float, so
        // step 8 puts x at exactly -1, where spheres that just touch count as in contact.
        for (int k = 1; k <= 24; ++k) {
            moving.SetPosition(Vector3(-3 + 0.25f * static_cast<float>(k), 0, 0));
            stage.Step();
        }
        const std::string enter = std::to_string(c.enterStep);
        const std::string exit = std::to_string(c.exitStep);
        // Comparing the whole list also proves that nothing is repeated during the steps spent in
        // contact.
        EXPECT_EQ(journal.Take(), (Strings{enter + " trigger+walker", enter + " walker+trigger",
                                           exit + " trigger-walker", exit + " walker-trigger"}));
        EXPECT_EQ(stage.Contacts(), 0);
    }
}

TEST_F(TriggerTest, WhichOverlappingPairsMakeContacts) {
    struct Case {
        const char* name;
        std::function<void(Stage&)> build;
        bool contact;
    };
    // All the pairs overlap, mostly 0.5 m apart with a reach of 1 m, so the outcome rests on the
    // flags and on who owns the colliders. At least one side must be a trigger, the two may not
    // share an object or a body, and a body with DetectCollisions off takes its collider out.
    const Case cases[] = {
        {"trigger and solid",
         [](Stage& s) {
             s.Make<SphereCollider>("a", Vector3::Zero(), true);
             s.Make<SphereCollider>("b", Vector3(0.5f, 0, 0), false);
         },
         true},
        {"two triggers",
         [](Stage& s) {
             s.Make<SphereCollider>("a", Vector3::Zero(), true);
             s.Make<BoxCollider>("b", Vector3(0.5f, 0, 0), true);
         },
         true},
        {"bodies on both sides",
         [](Stage& s) {
             s.Make<SphereCollider>("a", Vector3::Zero(), true).GetObject().AddComponent<Rigidbody>();
             s.Make<SphereCollider>("b", Vector3(0.5f, 0, 0), false).GetObject().AddComponent<Rigidbody>();
         },
         true},
        {"two solids",
         [](Stage& s) {
             s.Make<SphereCollider>("a", Vector3::Zero(), false);
             s.Make<SphereCollider>("b", Vector3(0.5f, 0, 0), false);
         },
         false},
        {"trigger and solid on the same object",
         [](Stage& s) {
             s.Make<SphereCollider>("a", Vector3::Zero(), true).GetObject().AddComponent<BoxCollider>();
         },
         false},
        {"trigger child of a body with a solid",
         [](Stage& s) {
             SphereCollider& body = s.Make<SphereCollider>("a", Vector3::Zero(), false);
             body.GetObject().AddComponent<Rigidbody>();
             s.Make<SphereCollider>("b", Vector3::Zero(), true, &body.GetTransform());
         },
         false},
        {"body that does not detect collisions",
         [](Stage& s) {
             s.Make<SphereCollider>("a", Vector3::Zero(), true);
             SphereCollider& b = s.Make<SphereCollider>("b", Vector3(0.5f, 0, 0), false);
             b.GetObject().AddComponent<Rigidbody>().DetectCollisions = false;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(journal);
        c.build(stage);
        // Three steps although the enter comes in the first: a contact reported again while it
        // lasts would show up as extra lines.
        stage.Step(3);
        EXPECT_EQ(journal.Take(), (c.contact ? Strings{"1 a+b", "1 b+a"} : Strings{}));
    }
}

// Pairs of colliders that stay still still follow changes to their flags.
TEST_F(TriggerTest, FlagChangesOnRestingCollidersEndAndBeginContacts) {
    struct Case {
        const char* name;
        bool withBody;
        // Turns the pair's contact off or on. In the last case "on" destroys the body that "off"
        // added, so it relies on being called with false first.
        std::function<void(Collider& trigger, Collider& solid, bool on)> set;
        // A destroyed body goes at the end of its frame, so the pair is seen again one step later.
        int againStep;
    };
    const Case cases[] = {
        {"DetectCollisions", true,
         [](Collider&, Collider& solid, bool on) { solid.AttachedRigidbody()->DetectCollisions = on; }, 4},
        {"IsTrigger of the only trigger", false,
         [](Collider& trigger, Collider&, bool on) { trigger.IsTrigger = on; }, 4},
        {"a body that does not detect collisions, added then destroyed", false,
         [](Collider&, Collider& solid, bool on) {
             if (on) {
                 solid.GetScene().Destroy(*solid.AttachedRigidbody());
             } else {
                 solid.GetObject().AddComponent<Rigidbody>().DetectCollisions = false;
             }
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(journal);
        Collider& trigger = stage.Make<SphereCollider>("a", Vector3::Zero(), true);
        Collider& solid = stage.Make<SphereCollider>("b", Vector3(0.5f, 0, 0), false);
        // The DetectCollisions case goes through AttachedRigidbody(), which needs a body to be
        // there. The last case must start without one, as it adds its own.
        if (c.withBody) {
            solid.GetObject().AddComponent<Rigidbody>();
        }
        stage.Step();
        EXPECT_EQ(journal.Take(), (Strings{"1 a+b", "1 b+a"}));
        c.set(trigger, solid, false);
        // Takes the count to step 3, so a change made after it shows at step 4. For the destroyed
        // body, step 4 still runs with it in place and the pair is found again at step 5.
        stage.Step(2);
        EXPECT_EQ(journal.Take(), (Strings{"2 a-b", "2 b-a"}));
        c.set(trigger, solid, true);
        stage.Step(2);
        const std::string again = std::to_string(c.againStep);
        EXPECT_EQ(journal.Take(), (Strings{again + " a+b", again + " b+a"}));
    }
}

// The leaving side is told nothing; the other side hears of it once, when the collider leaves.
TEST_F(TriggerTest, ALeavingColliderEndsItsContactsOnTheOtherSide) {
    using Action = std::function<void(Collider&)>;
    struct Case {
        const char* name;
        // Picks which of the two leaves: the trigger if true, the walker if false.
        bool onTrigger;
        Action leave;
        // Step 1 means the exit is sent from within the call itself, before another frame has run.
        // Step 2 means it waits for the destruction at the end of the next frame.
        int exitStep;
        Action restore;
    };
    const Action destroyObject = [](Collider& c) { c.GetScene().Destroy(c.GetObject()); };
    const Case cases[] = {
        {"collider disabled", false, [](Collider& c) { c.SetEnabled(false); }, 1,
         [](Collider& c) { c.SetEnabled(true); }},
        {"trigger disabled", true, [](Collider& c) { c.SetEnabled(false); }, 1,
         [](Collider& c) { c.SetEnabled(true); }},
        {"object deactivated", false, [](Collider& c) { c.GetObject().SetActive(false); }, 1,
         [](Collider& c) { c.GetObject().SetActive(true); }},
        {"parent deactivated", false,
         [](Collider& c) { c.GetTransform().Parent()->GetObject().SetActive(false); }, 1,
         [](Collider& c) { c.GetTransform().Parent()->GetObject().SetActive(true); }},
        // Destruction waits for the end of the next frame.
        {"object destroyed", false, destroyObject, 2, nullptr},
        {"trigger object destroyed", true, destroyObject, 2, nullptr},
        {"collider component destroyed", false, [](Collider& c) { c.GetScene().Destroy(c); }, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(journal);
        // Only the walker hangs under this parent, so deactivating it takes away one side of the
        // contact and leaves the trigger to hear the exit.
        Transform& parent = stage.scene.CreateObject("parent").GetTransform();
        Collider& trigger = stage.Make<SphereCollider>("trigger", Vector3::Zero(), true);
        Collider& walker = stage.Make<CapsuleCollider>("walker", Vector3(0.5f, 0, 0), false, &parent);
        stage.Step();
        ASSERT_EQ(journal.Take(), (Strings{"1 trigger+walker", "1 walker+trigger"}));

        Collider& leaving = c.onTrigger ? trigger : walker;
        const std::string exit =
            std::to_string(c.exitStep) + (c.onTrigger ? " walker-trigger" : " trigger-walker");
        c.leave(leaving);
        stage.Step(3);
        // One line, not two: the side that left must not hear of its own leaving, and the further
        // steps must not repeat the exit to the other.
        EXPECT_EQ(journal.Take(), (Strings{exit}));
        EXPECT_EQ(stage.Contacts(), 0);
        // Empty for the destroyed cases, where the reference must not be used again. For the
        // others the three steps above have brought the count to 4, so the contact comes back at
        // step 5.
        if (c.restore) {
            // Coming back is a new enrolment: the returning side is now the later one.
            c.restore(leaving);
            stage.Step();
            const Strings expected = c.onTrigger ? Strings{"5 walker+trigger", "5 trigger+walker"}
                                                 : Strings{"5 trigger+walker", "5 walker+trigger"};
            EXPECT_EQ(journal.Take(), expected);
        }
    }
}

// A pickup acting on whatever enters it; walkers a and b overlap it from the first step.
TEST_F(TriggerTest, CallbacksMayRemoveCollidersOfPairsStillToBeDelivered) {
    struct Case {
        const char* name;
        std::function<void(ContactProbe& self, Collider& other)> onEnter;
        Strings expected;
    };
    // The pickup is enrolled first, so undisturbed it would hear of a, then a of it, and then the
    // same with b. Each action happens inside the pickup's own enter, while the lines for the
    // other side and for b are still to come.
    const Case cases[] = {
        // The walker leaves at once: its own enter is dropped, and the pickup hears it leave.
        {"disables the other",
         [](ContactProbe&, Collider& other) { other.SetEnabled(false); },
         {"1 pickup+a", "1 pickup-a", "1 pickup+b", "1 pickup-b"}},
        // Marked walkers hear nothing more; they leave at the end of the frame.
        {"destroys the other",
         [](ContactProbe& self, Collider& other) { self.GetScene().Destroy(other.GetObject()); },
         {"1 pickup+a", "1 pickup+b", "1 pickup-a", "1 pickup-b"}},
        // Neither walker has been told of its enter yet, so neither is told of the end.
        {"disables itself",
         [](ContactProbe& self, Collider&) { self.GetComponent<Collider>()->SetEnabled(false); },
         {"1 pickup+a"}},
        {"destroys itself",
         [](ContactProbe& self, Collider&) { self.GetScene().Destroy(self.GetObject()); },
         {"1 pickup+a", "1 a+pickup", "1 b+pickup", "1 a-pickup", "1 b-pickup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(journal);
        Collider& pickup = stage.Make<SphereCollider>("pickup", Vector3::Zero(), true);
        // Set before the first step, as that is when both walkers are found and the hook has to
        // act.
        pickup.GetObject().GetComponent<ContactProbe>()->OnEnter = c.onEnter;
        stage.Make<SphereCollider>("a", Vector3(0.5f, 0, 0), false);
        stage.Make<SphereCollider>("b", Vector3(-0.5f, 0, 0), false);
        stage.Step(3);
        EXPECT_EQ(journal.Take(), c.expected);
        EXPECT_EQ(stage.Contacts(), 0);
    }
}

// Delivery follows enrolment: not names, and not the slots the world hands out again.
TEST_F(TriggerTest, SimultaneousContactsArriveInEnrolmentOrder) {
    Stage stage(journal);
    stage.Make<SphereCollider>("trigger", Vector3::Zero(), true);
    // Kept 50 m away so that it touches nothing. It is there to be destroyed, which lets the
    // colliders made later take over its place in the world.
    Collider& early = stage.Make<SphereCollider>("x", Vector3(50, 0, 0), false);
    Collider& z = stage.Make<SphereCollider>("z", Vector3(0.5f, 0, 0), false);
    stage.Step();
    stage.scene.Destroy(early.GetObject());
    // The destruction waits for the end of this frame, so y and a have to be made after it to find
    // the place free.
    stage.Step();
    Collider& y = stage.Make<SphereCollider>("y", Vector3(50, 0, 0), false);
    Collider& a = stage.Make<SphereCollider>("a", Vector3(50, 0, 0), false);
    // Ends the contact at once, hence the exit under step 2. Switching z on again below enrols it
    // after y and a, so it comes last at step 3 although it is the oldest of the three; y before a
    // shows that names do not sort them.
    z.GetObject().SetActive(false);
    y.GetTransform().SetPosition(Vector3(0, 0.5f, 0));
    a.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
    z.GetObject().SetActive(true);
    stage.Step();
    EXPECT_EQ(journal.Take(),
              (Strings{"1 trigger+z", "1 z+trigger", "2 trigger-z", "3 trigger+y", "3 y+trigger",
                       "3 trigger+a", "3 a+trigger", "3 trigger+z", "3 z+trigger"}));
}

// A still trigger "a" hangs on a column under a tower, 1 m beyond the reach of a still solid
// ball "b" (radius 1.5) at the origin. Only the change under test reaches it, never its own
// position, and undoing the change ends the contact again.
TEST_F(TriggerTest, EveryChangeThatMovesOrResizesAStillColliderIsSeen) {
    // The chain runs tower, column, a, so a change to the tower has to pass through two levels
    // before it reaches the collider. The anchor stands apart as the other parent.
    struct Rig {
        Transform* tower;
        Transform* column;
        Transform* anchor;  // an object at (0, 0, 1)
        Collider* a;
    };
    using Make = std::function<Collider&(Stage&, Transform * column)>;
    struct Case {
        const char* name;
        Make make;
        std::function<void(Rig&, bool on)> set;
    };
    // With the default radius of 0.5, a needs to be within 2 m of b's centre and starts at 3 m.
    // Moving it by -2 brings it to 1 m; growing its radius to 2 raises the reach to 3.5 m.
    const Make sphere = [](Stage& s, Transform* column) -> Collider& {
        return s.Make<SphereCollider>("a", Vector3(0, 0, 3), true, column);
    };
    // The cast holds only for cases built with the sphere maker, since the rig keeps a as a plain
    // Collider.
    const auto setSphere = [](Rig& r, bool on, auto change) {
        change(static_cast<SphereCollider&>(*r.a), on);
    };
    const Case cases[] = {
        {"the column moves", sphere,
         [](Rig& r, bool on) { r.column->SetPosition(Vector3(0, 0, on ? -2.0f : 0.0f)); }},
        {"the tower moves", sphere,
         [](Rig& r, bool on) { r.tower->SetPosition(Vector3(0, 0, on ? -2.0f : 0.0f)); }},
        // a is at (0, 0, 0.9) with radius 0.15 while the tower is shrunk.
        {"the tower is scaled", sphere,
         [](Rig& r, bool on) { r.tower->SetLocalScale(Vector3::One() * (on ? 0.3f : 1.0f)); }},
        // The column stands where a is, so that only a's radius grows (to 2).
        {"the column is scaled",
         [](Stage& s, Transform* column) -> Collider& {
             column->SetPosition(Vector3(0, 0, 3));
             return s.Make<SphereCollider>("a", Vector3(0, 0, 3), true, column);
         },
         [](Rig& r, bool on) { r.column->SetLocalScale(Vector3::One() * (on ? 4.0f : 1.0f)); }},
        // Centre 2 m further out along the column's z: turned half round, it comes to z = 1.
        {"the column turns",
         [](Stage& s, Transform* column) -> Collider& {
             Collider& a = s.Make<SphereCollider>("a", Vector3::Zero(), true, column);
             a.GetTransform().SetLocalPosition(Vector3(0, 0, 3));
             a.Center = Vector3(0, 0, 2);
             return a;
         },
         [](Rig& r, bool on) {
             r.column->SetRotation(on ? Quaternion::Euler(0, 180, 0) : Quaternion::Identity());
             // Turned about its origin, the centre lands at z = -5; the column's shift brings it to z = 1.
             r.column->SetPosition(Vector3(0, 0, on ? 6.0f : 0.0f));
         }},
        {"a moves under another parent, keeping its local values", sphere,
         [](Rig& r, bool on) {
             r.a->GetTransform().SetParent(on ? r.anchor : r.column, false);
             r.a->GetTransform().SetLocalPosition(on ? Vector3::Zero() : Vector3(0, 0, 3));
         }},
        {"Radius", sphere,
         [setSphere](Rig& r, bool on) {
             setSphere(r, on, [](SphereCollider& c, bool o) { c.Radius = o ? 2.0f : 0.5f; });
         }},
        {"Center", sphere, [](Rig& r, bool on) { r.a->Center = Vector3(0, 0, on ? -2.0f : 0.0f); }},
        // 6 m long: along x it stays 3 m from b's centre, along z it reaches z = 0.5.
        {"capsule Direction",
         [](Stage& s, Transform* column) -> Collider& {
             CapsuleCollider& a = s.Make<CapsuleCollider>("a", Vector3(0, 0, 3), true, column);
             a.Height = 6;
             a.Direction = 0;
             return a;
         },
         [](Rig& r, bool on) { static_cast<CapsuleCollider&>(*r.a).Direction = on ? 2 : 0; }},
        {"capsule Height",
         [](Stage& s, Transform* column) -> Collider& {
             CapsuleCollider& a = s.Make<CapsuleCollider>("a", Vector3(0, 0, 3), true, column);
             a.Height = 1;
             a.Direction = 2;
             return a;
         },
         [](Rig& r, bool on) { static_cast<CapsuleCollider&>(*r.a).Height = on ? 6.0f : 1.0f; }},
        {"capsule Radius",
         [](Stage& s, Transform* column) -> Collider& {
             return s.Make<CapsuleCollider>("a", Vector3(0, 0, 3), true, column);
         },
         [](Rig& r, bool on) { static_cast<CapsuleCollider&>(*r.a).Radius = on ? 2.0f : 0.5f; }},
        {"box Size",
         [](Stage& s, Transform* column) -> Collider& {
             return s.Make<BoxCollider>("a", Vector3(0, 0, 3), true, column);
         },
         [](Rig& r, bool on) { static_cast<BoxCollider&>(*r.a).Size = Vector3(1, 1, on ? 4.0f : 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(journal);
        Rig rig{};
        rig.tower = &stage.scene.CreateObject("tower").GetTransform();
        rig.column = &stage.scene.CreateObject("column", rig.tower).GetTransform();
        rig.anchor = &stage.scene.CreateObject("anchor").GetTransform();
        rig.anchor->SetPosition(Vector3(0, 0, 1));
        rig.a = &c.make(stage, rig.column);
        stage.Make<SphereCollider>("b", Vector3::Zero(), false).Radius = 1.5f;
        // Two steps without contact, so that the second one runs with nothing moved and the world
        // has a as a still collider when the change comes. The change then has to show at step 3,
        // and its undoing at step 5.
        stage.Step(2);
        EXPECT_EQ(journal.Take(), Strings{});
        c.set(rig, true);
        stage.Step(2);
        EXPECT_EQ(journal.Take(), (Strings{"3 a+b", "3 b+a"}));
        c.set(rig, false);
        stage.Step(2);
        EXPECT_EQ(journal.Take(), (Strings{"5 a-b", "5 b-a"}));
        EXPECT_EQ(stage.Contacts(), 0);
    }
}

// A callback moves the parent of a still trigger after the step has read every transform: the
// next step sees it there.
TEST_F(TriggerTest, AParentMovedFromAContactCallbackIsSeenAtTheNextStep) {
    Stage stage(journal);
    Transform& column = stage.scene.CreateObject("column").GetTransform();
    // Its world position is z = 10 with the column at the origin, so moving the column to z = -10
    // puts it exactly at the origin.
    stage.Make<SphereCollider>("pickup", Vector3(0, 0, 10), true, &column);
    Collider& gate = stage.Make<SphereCollider>("gate", Vector3(5, 0, 0), true);
    // Runs in the middle of step 2, when the walker enters the gate. The walker is then 5 m from
    // the pickup's new place, so that step makes no further contact.
    gate.GetObject().GetComponent<ContactProbe>()->OnEnter = [&column](ContactProbe&, Collider&) {
        column.SetPosition(Vector3(0, 0, -10));
    };
    Collider& walker = stage.Make<SphereCollider>("walker", Vector3(3, 0, 0), false);
    stage.Step();
    EXPECT_EQ(journal.Take(), Strings{});
    walker.GetTransform().SetPosition(Vector3(5, 0, 0));
    stage.Step();
    EXPECT_EQ(journal.Take(), (Strings{"2 gate+walker", "2 walker+gate"}));
    // The pickup is now at the origin: the walker comes back to it.
    walker.GetTransform().SetPosition(Vector3::Zero());
    stage.Step();
    // The exits come before the enters, although the pickup was enrolled before the gate: a step
    // reports what has ended first, and enrolment order counts within each group.
    EXPECT_EQ(journal.Take(),
              (Strings{"3 gate-walker", "3 walker-gate", "3 pickup+walker", "3 walker+pickup"}));
}

// The contacts a step should leave: every pair of enabled colliders on different objects, one of
// them a trigger, that overlap.
template <class C>
int PairsTestedAfresh(const std::vector<C*>& colliders) {
    int count = 0;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        for (std::size_t j = i + 1; j < colliders.size(); ++j) {
            const Collider& a = *colliders[i];
            const Collider& b = *colliders[j];
            if (&a.GetObject() != &b.GetObject() && a.IsActiveAndEnabled() && b.IsActiveAndEnabled() &&
                (a.IsTrigger || b.IsTrigger) && a.Overlaps(b)) {
                ++count;
            }
        }
    }
    return count;
}

// Runs the steps, with edit() before each, and after each compares the contacts with every pair
// tested afresh.
template <class C, class Edit>
void ExpectContactsMatchPairsTestedAfresh(Stage& stage, const std::vector<C*>& colliders, int steps,
                                          Edit edit) {
    int seen = 0;
    for (int step = 0; step < steps; ++step) {
        edit();
        stage.Step();
        const int want = PairsTestedAfresh(colliders);
        ASSERT_EQ(stage.Contacts(), want) << "step " << step;
        seen += want;
    }
    EXPECT_GT(seen, 0) << "the scene should make some contacts";
}

// Random edits of parents, shapes and hierarchy over still and moving colliders: after every step
// the contacts are exactly the overlapping pairs found by testing every pair afresh.
TEST_F(TriggerTest, ContactsMatchEveryPairTestedAfreshOverRandomEdits) {
    Stage stage(journal);
    RandomGenerator random(4242);
    std::vector<Transform*> parents;
    for (int i = 0; i < 6; ++i) {
        Transform* above = i < 2 ? nullptr : parents[static_cast<std::size_t>(random.Range(0, i))];
        parents.push_back(&stage.scene.CreateObject("p" + std::to_string(i), above).GetTransform());
        parents.back()->SetPosition(Vector3(random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), 0));
    }
    std::vector<SphereCollider*> spheres;
    for (int i = 0; i < 40; ++i) {
        Transform* parent = parents[static_cast<std::size_t>(random.Range(0, 6))];
        SphereCollider& sphere = stage.Make<SphereCollider>(
            "s" + std::to_string(i), Vector3(random.Range(-4.0f, 4.0f), random.Range(-4.0f, 4.0f), 0),
            random.Range(0, 3) == 0, parent);
        sphere.Radius = random.Range(0.2f, 0.8f);
        spheres.push_back(&sphere);
    }
    const auto anyOf = [&](auto& list) {
        return list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
    };
    ExpectContactsMatchPairsTestedAfresh(stage, spheres, 300, [&] {
        for (int edit = random.Range(0, 3); edit > 0; --edit) {
            switch (random.Range(0, 6)) {
                case 0:
                    anyOf(parents)->SetLocalPosition(
                        Vector3(random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), 0));
                    break;
                case 1:
                    anyOf(parents)->SetRotation(Quaternion::Euler(0, 0, random.Range(0.0f, 360.0f)));
                    break;
                case 2:
                    anyOf(parents)->SetLocalScale(Vector3::One() * random.Range(0.5f, 1.5f));
                    break;
                case 3:
                    anyOf(spheres)->Radius = random.Range(0.2f, 0.8f);
                    break;
                case 4:
                    anyOf(spheres)->Center = Vector3(random.Range(-0.5f, 0.5f), 0, 0);
                    break;
                default:
                    anyOf(spheres)->GetTransform().SetParent(anyOf(parents), random.Range(0, 2) == 0);
                    break;
            }
        }
    });
}

// Far more colliders than a grid cell holds inline crowd into one cell and leave it again in any
// order: the contacts always match every pair tested afresh.
TEST_F(TriggerTest, ContactsInACrowdedCellMatchEveryPairTestedAfresh) {
    Stage stage(journal);
    RandomGenerator random(99);
    std::vector<SphereCollider*> spheres;
    const auto inCell = [&] { return Vector3(random.Range(0.2f, 1.8f), random.Range(0.2f, 1.8f), 1.0f); };
    for (int i = 0; i < 30; ++i) {
        SphereCollider& sphere = stage.Make<SphereCollider>("c" + std::to_string(i), inCell(), i % 2 == 0);
        sphere.Radius = 0.15f;
        spheres.push_back(&sphere);
    }
    ExpectContactsMatchPairsTestedAfresh(stage, spheres, 300, [&] {
        for (int edit = random.Range(1, 5); edit > 0; --edit) {
            SphereCollider& sphere = *spheres[static_cast<std::size_t>(random.Range(0, 30))];
            switch (random.Range(0, 4)) {
                case 0:
                    sphere.GetTransform().SetPosition(inCell());
                    break;
                case 1:
                    // Out into the neighbouring cells, or back.
                    sphere.GetTransform().SetPosition(
                        Vector3(random.Range(2.2f, 3.8f), random.Range(0.2f, 1.8f), 1.0f));
                    break;
                case 2:
                    sphere.SetEnabled(!sphere.IsEnabled());
                    break;
                default:
                    sphere.Radius = random.Range(0.1f, 0.9f);
                    break;
            }
        }
    });
}

// Objects carrying up to three colliders of mixed shapes, whose shape values, trigger flags and
// enabled states are set at random while their objects and parents move: after every step the
// contacts are exactly the pairs tested afresh, colliders of one object never pairing.
TEST_F(TriggerTest, ContactsOfObjectsWithSeveralCollidersMatchEveryPairTestedAfresh) {
    Stage stage(journal);
    RandomGenerator random(2027);
    std::vector<Transform*> parents;
    for (int i = 0; i < 3; ++i) {
        parents.push_back(&stage.scene.CreateObject("p" + std::to_string(i)).GetTransform());
    }
    const auto somewhere = [&] { return Vector3(random.Range(-3.0f, 3.0f), random.Range(-3.0f, 3.0f), 0); };
    std::vector<Collider*> colliders;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 12; ++i) {
        Transform* parent = i % 3 == 0 ? nullptr : parents[static_cast<std::size_t>(i % 3)];
        SceneObject& object = stage.scene.CreateObject("o" + std::to_string(i), parent);
        object.GetTransform().SetPosition(somewhere());
        object.AddComponent<ContactProbe>(journal);
        objects.push_back(&object);
        for (int k = random.Range(1, 4); k > 0; --k) {
            Collider* collider = nullptr;
            switch (random.Range(0, 3)) {
                case 0:
                    collider = &object.AddComponent<SphereCollider>();
                    break;
                case 1:
                    collider = &object.AddComponent<BoxCollider>();
                    break;
                default:
                    collider = &object.AddComponent<CapsuleCollider>();
                    break;
            }
            collider->IsTrigger = random.Range(0, 2) == 0;
            colliders.push_back(collider);
        }
    }
    const auto any = [&](auto& list) {
        return list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
    };
    ExpectContactsMatchPairsTestedAfresh(stage, colliders, 400, [&] {
        for (int edit = random.Range(0, 4); edit > 0; --edit) {
            Collider* collider = any(colliders);
            switch (random.Range(0, 8)) {
                case 0:
                    any(objects)->GetTransform().SetPosition(somewhere());
                    break;
                case 1:
                    any(parents)->SetLocalPosition(somewhere() * 0.3f);
                    break;
                case 2:
                    collider->IsTrigger = !collider->IsTrigger;
                    break;
                case 3:
                    collider->SetEnabled(!collider->IsEnabled());
                    break;
                case 4:
                    collider->Center = Vector3(random.Range(-0.6f, 0.6f), random.Range(-0.6f, 0.6f), 0);
                    break;
                case 5:
                    if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
                        sphere->Radius = random.Range(0.1f, 0.9f);
                    } else if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
                        box->Size = Vector3(random.Range(0.2f, 1.5f), random.Range(0.2f, 1.5f), 1.0f);
                    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider)) {
                        capsule->Height = random.Range(0.5f, 2.5f);
                        capsule->Direction = random.Range(0, 3);
                    }
                    break;
                case 6:
                    any(objects)->SetActive(random.Range(0, 4) != 0);
                    break;
                default:
                    any(objects)->GetTransform().SetParent(any(parents), random.Range(0, 2) == 0);
                    break;
            }
        }
    });
}

}  // namespace
