/*
 * Checks that the WorldVersion of a Transform and its kept world values follow edits made to it or
 * to an ancestor. A caller can hold on to a version and compare it later: the same number promises
 * the same world values, bit for bit. Tables first try each kind of edit on a small tree, then
 * seeded random runs mix edits, new parents and reads over a forest. Reads are part of the test,
 * since what was read before an edit must not change what is seen after it. The Chain functions
 * work the world values out from local values alone, as the measure for the kept ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "tests/platform/scene/SceneProbes.h"

namespace {

// Exact equality: the == operators of vectors and rotations allow a tolerance.
bool SameBits(const Vector3& a, const Vector3& b) {
    // Plain float comparison: 0 and -0 count as equal, and a NaN on either side makes the result
    // false.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool SameBits(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// root -> mid -> leaf, and a separate root "other".
struct Tree {
    // Declared first because the references below are initialised from it, and members are
    // initialised in order of declaration.
    Scene scene;
    Transform& root = scene.CreateObject("root").GetTransform();
    Transform& mid = scene.CreateObject("mid", &root).GetTransform();
    Transform& leaf = scene.CreateObject("leaf", &mid).GetTransform();
    Transform& other = scene.CreateObject("other").GetTransform();

    // The order root, mid, leaf, other is the one the moved flags in the first test are written
    // in; changing it would pair the flags with the wrong transforms.
    std::vector<Transform*> All() { return {&root, &mid, &leaf, &other}; }
};

TEST_F(SceneTest, WorldVersionMovesOnForTheChangedTransformAndItsDescendantsOnly) {
    using Action = std::function<void(Tree&)>;
    struct Case {
        const char* name;
        Action act;
        // Which of root, mid, leaf, other get a new version.
        std::vector<bool> moved;
    };
    const std::vector<bool> none{false, false, false, false};
    // An edit of root reaches mid and leaf below it, while other stands apart and must keep its
    // version.
    const std::vector<bool> fromRoot{true, true, true, false};
    const std::vector<bool> fromMid{false, true, true, false};
    // The version tells of edits, not of differences: setting the same local position again, or
    // taking a new parent while keeping the world pose, still gives new versions to mid and leaf.
    // Calls that leave the hierarchy as it was, changes of sibling order and activation give none.
    const Case cases[] = {
        {"SetLocalPosition", [](Tree& t) { t.root.SetLocalPosition(Vector3(1, 0, 0)); }, fromRoot},
        {"SetPosition", [](Tree& t) { t.mid.SetPosition(Vector3(0, 2, 0)); }, fromMid},
        {"SetLocalRotation", [](Tree& t) { t.root.SetLocalRotation(Quaternion::Euler(0, 30, 0)); }, fromRoot},
        {"SetRotation", [](Tree& t) { t.mid.SetRotation(Quaternion::Euler(10, 0, 0)); }, fromMid},
        {"SetLocalEulerAngles", [](Tree& t) { t.mid.SetLocalEulerAngles(Vector3(0, 0, 5)); }, fromMid},
        {"SetEulerAngles", [](Tree& t) { t.root.SetEulerAngles(Vector3(0, 45, 0)); }, fromRoot},
        {"SetLocalScale", [](Tree& t) { t.root.SetLocalScale(Vector3(2, 1, 1)); }, fromRoot},
        {"SetForward", [](Tree& t) { t.mid.SetForward(Vector3(1, 0, 0)); }, fromMid},
        {"LookAt", [](Tree& t) { t.mid.LookAt(Vector3(5, 0, 5)); }, fromMid},
        {"Translate", [](Tree& t) { t.mid.Translate(Vector3(0, 0, 1)); }, fromMid},
        {"Rotate in self space", [](Tree& t) { t.root.Rotate(Vector3(0, 10, 0)); }, fromRoot},
        {"Rotate in world space", [](Tree& t) { t.root.Rotate(Vector3(0, 10, 0), Space::World); }, fromRoot},
        {"Rotate about an axis in self space", [](Tree& t) { t.mid.Rotate(Vector3::Up(), 15, Space::Self); },
         fromMid},
        {"Rotate about an axis in world space",
         [](Tree& t) { t.mid.Rotate(Vector3::Up(), 15, Space::World); }, fromMid},
        {"RotateAround", [](Tree& t) { t.root.RotateAround(Vector3(1, 0, 0), Vector3::Up(), 90); }, fromRoot},
        {"the same value set again", [](Tree& t) { t.mid.SetLocalPosition(t.mid.LocalPosition()); }, fromMid},
        {"SetParent keeping the world pose", [](Tree& t) { t.mid.SetParent(&t.other); }, fromMid},
        {"SetParent keeping the local values", [](Tree& t) { t.mid.SetParent(&t.other, false); }, fromMid},
        {"SetParent to the scene root", [](Tree& t) { t.mid.SetParent(nullptr); }, fromMid},
        {"SetParent to the parent it has", [](Tree& t) { t.mid.SetParent(&t.root); }, none},
        {"SetParent refused: own descendant", [](Tree& t) { t.mid.SetParent(&t.leaf); }, none},
        {"sibling order", [](Tree& t) { t.other.SetAsFirstSibling(); }, none},
        {"reading world values",
         [](Tree& t) {
             // Reading may fill kept values behind the scenes, but must not count as a change.
             for (Transform* x : t.All()) {
                 (void)x->Position();
                 (void)x->Rotation();
                 (void)x->LossyScale();
                 (void)x->TransformPoint(Vector3::One());
             }
         },
         none},
        {"deactivating", [](Tree& t) { t.root.GetObject().SetActive(false); }, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, since several of them move mid to another parent.
        Tree tree;
        tree.root.SetPosition(Vector3(3, 0, 0));
        tree.mid.SetLocalPosition(Vector3(0, 1, 0));
        std::vector<std::uint64_t> before;
        for (Transform* t : tree.All()) {
            before.push_back(t->WorldVersion());
            // Reading twice must give one number. If a read alone moved the version on, the
            // comparison after the action would report a change everywhere.
            EXPECT_EQ(t->WorldVersion(), before.back()) << "a second read without a change";
        }
        c.act(tree);
        const std::vector<Transform*> all = tree.All();
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Fails in both directions: for a missed change, and for a new version on a transform
            // that the action does not reach.
            EXPECT_EQ(all[i]->WorldVersion() != before[i], c.moved[i]) << all[i]->GetObject().Name;
        }
    }
}

// The parent's version was read in between, which must not hide a second change from the child.
TEST_F(SceneTest, WorldVersionOfAChildSeesEveryChangeWhicheverTransformWasReadBetween) {
    struct Case {
        const char* name;
        bool readRootBetween;
        bool readMidBetween;
    };
    const Case cases[] = {
        {"nothing read between", false, false},
        {"root read between", true, false},
        {"mid read between", false, true},
        {"both read between", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        // This read brings the leaf up to date, so what follows has to reach it as a new change.
        const std::uint64_t first = tree.leaf.WorldVersion();
        tree.root.SetLocalPosition(Vector3(1, 0, 0));
        // Reading an ancestor brings that ancestor up to date while the leaf below it is still
        // behind. The leaf must notice the change all the same.
        if (c.readRootBetween) {
            (void)tree.root.WorldVersion();
        }
        if (c.readMidBetween) {
            (void)tree.mid.WorldVersion();
        }
        const std::uint64_t second = tree.leaf.WorldVersion();
        EXPECT_NE(second, first);
        // The same reads again, now after the leaf was read, so the second edit meets each mix of
        // transforms read and not read since the first.
        if (c.readRootBetween) {
            (void)tree.root.WorldVersion();
        }
        if (c.readMidBetween) {
            (void)tree.mid.WorldVersion();
        }
        tree.root.SetLocalPosition(Vector3(2, 0, 0));
        EXPECT_NE(tree.leaf.WorldVersion(), second);
        // The local positions of mid and leaf are zero, so the leaf sits exactly where root was
        // put and can be compared without a tolerance.
        EXPECT_TRUE(SameBits(tree.leaf.Position(), Vector3(2, 0, 0)));
    }
}

TEST_F(SceneTest, WorldVersionOfAttachedTransformsFollowsTheirNewParent) {
    Tree tree;
    const std::uint64_t other = tree.other.WorldVersion();
    // A new child changes nothing about its parent, and then follows it.
    Transform& added = tree.scene.CreateObject("added", &tree.other).GetTransform();
    // The first read of the new child, taken before its parent moves, is what the later version is
    // compared with.
    const std::uint64_t addedFirst = added.WorldVersion();
    EXPECT_EQ(tree.other.WorldVersion(), other);
    tree.other.SetPosition(Vector3(0, 0, 4));
    EXPECT_NE(added.WorldVersion(), addedFirst);

    // A subtree that was read moves under a parent changed since its own last read: the subtree
    // follows that parent's later changes too.
    tree.other.SetPosition(Vector3(0, 0, 5));
    const std::uint64_t leafBefore = tree.leaf.WorldVersion();
    // Keeps the local values, which are zero for mid and leaf, so the leaf ends up at the position
    // of other.
    tree.mid.SetParent(&tree.other, false);
    const std::uint64_t leafAttached = tree.leaf.WorldVersion();
    // Only mid was given a new parent, yet the leaf below it must report a new version too.
    EXPECT_NE(leafAttached, leafBefore);
    tree.other.SetPosition(Vector3(0, 0, 6));
    EXPECT_NE(tree.leaf.WorldVersion(), leafAttached);
    EXPECT_TRUE(SameBits(tree.leaf.Position(), Vector3(0, 0, 6)));
    // The old parent no longer reaches it.
    const std::uint64_t leafNow = tree.leaf.WorldVersion();
    // Moving root would have changed the leaf before; now that mid hangs under other, the leaf's
    // version has to stay.
    tree.root.SetPosition(Vector3(1, 1, 1));
    EXPECT_EQ(tree.leaf.WorldVersion(), leafNow);
}

// Random edits, reparentings and reads over a small forest: whenever a transform reports the
// version it reported before, its world values are exactly the ones seen then, and whenever an
// edit touched it or an ancestor since, the version is new.
TEST_F(SceneTest, WorldVersionAgreesWithWorldValuesOverRandomEdits) {
    struct Seen {
        std::uint64_t version = 0;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        // Set when an edit reaches the node and cleared by its next read, so it covers any number
        // of edits in between.
        bool touched = false;
    };
    Scene scene;
    // A fixed seed, so a failing run repeats with the same edits.
    RandomGenerator random(77);
    std::vector<Transform*> nodes;
    for (int i = 0; i < 12; ++i) {
        // The first node has nothing to hang under and becomes a root; later ones do so one time
        // in four. The upper bound of Range is left out, which keeps Range(0, i) inside the i
        // nodes made so far.
        Transform* parent =
            i == 0 || random.Range(0, 4) == 0 ? nullptr : nodes[static_cast<std::size_t>(random.Range(0, i))];
        nodes.push_back(&scene.CreateObject("n" + std::to_string(i), parent).GetTransform());
    }
    std::vector<Seen> seen(nodes.size());
    const auto read = [&](std::size_t i) {
        Transform& t = *nodes[i];
        const std::uint64_t version = t.WorldVersion();
        // Only an unchanged version is put to the test. A new version on an untouched node passes,
        // so this run catches missed changes, not needless ones.
        if (version == seen[i].version) {
            EXPECT_FALSE(seen[i].touched) << "node " << i;
            EXPECT_TRUE(SameBits(t.Position(), seen[i].position)) << "node " << i;
            EXPECT_TRUE(SameBits(t.Rotation(), seen[i].rotation)) << "node " << i;
            EXPECT_TRUE(SameBits(t.LossyScale(), seen[i].scale)) << "node " << i;
        }
        // Stores version and values together, as the next read of this node relies on them
        // belonging to the same state.
        seen[i] = {version, t.Position(), t.Rotation(), t.LossyScale(), false};
    };
    // Called after the edit. That works for a new parent as well, because moving a transform
    // leaves the set of its descendants as it was.
    const auto touch = [&](const Transform& edited) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i]->IsChildOf(edited)) {
                seen[i].touched = true;
            }
        }
    };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        read(i);
    }
    for (int round = 0; round < 3000; ++round) {
        Transform& t = *nodes[static_cast<std::size_t>(random.Range(0, static_cast<int>(nodes.size())))];
        // Of the six outcomes three edit, one changes the parent and two, 4 and 5, read, so
        // several edits often pile up on a node before it is read.
        switch (random.Range(0, 6)) {
            case 0:
                t.SetLocalPosition(Vector3(random.Range(-5.0f, 5.0f), random.Range(-5.0f, 5.0f), 0));
                touch(t);
                break;
            case 1:
                t.SetRotation(Quaternion::Euler(0, random.Range(0.0f, 360.0f), random.Range(0.0f, 90.0f)));
                touch(t);
                break;
            case 2:
                // Factors from 0.5 to 2 keep every scale away from zero, where a world pose could
                // not be turned back into local values.
                t.SetLocalScale(Vector3(random.Range(0.5f, 2.0f), 1, random.Range(0.5f, 2.0f)));
                touch(t);
                break;
            case 3: {
                // Starts at -1, which stands for no parent, so a node can also return to the root.
                const int pick = random.Range(-1, static_cast<int>(nodes.size()));
                Transform* parent = pick < 0 ? nullptr : nodes[static_cast<std::size_t>(pick)];
                const Transform* before = t.Parent();
                if (parent && (parent == &t || parent->IsChildOf(t))) {
                    break;  // refused: nothing changes
                }
                // The last argument is a coin toss between keeping the world pose and keeping the
                // local values.
                t.SetParent(parent, random.Range(0, 2) == 0);
                // Picking the parent it already has changes nothing, so the node must not be
                // marked as touched.
                if (t.Parent() != before) {
                    touch(t);
                }
                break;
            }
            // Reads one node and leaves the others behind, which lets their touched marks last
            // over many rounds.
            default:
                read(static_cast<std::size_t>(random.Range(0, static_cast<int>(nodes.size()))));
                break;
        }
    }
    // A closing read of all nodes checks the edits that no random read has come to yet.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        read(i);
    }
}

// World values as the parent chain gives them, computed afresh from the local values each time.
Vector3 ChainPoint(const Transform& t, const Vector3& point) {
    // Scale, then rotation, then position, and the result goes on to the parent as a point in its
    // space. With position (10, 0, 0), scale 2 and no rotation, the point (0, 1, 1) becomes (10,
    // 2, 2). The order of the operations matters, since the results are compared bit for bit.
    const Vector3 local = t.LocalPosition() + t.LocalRotation() * Vector3::Scale(t.LocalScale(), point);
    return t.Parent() ? ChainPoint(*t.Parent(), local) : local;
}
Quaternion ChainRotation(const Transform& t) {
    // Normalises after each product on the way down, while a root returns its local rotation
    // untouched. Normalising once at the end could differ in the last bits.
    return t.Parent() ? (ChainRotation(*t.Parent()) * t.LocalRotation()).Normalized() : t.LocalRotation();
}
Vector3 ChainScale(const Transform& t) {
    // Multiplies the scales component by component and takes no account of rotation: (2, 1, 1)
    // over (0.5, 2, 1) gives (1, 2, 1).
    return t.Parent() ? Vector3::Scale(ChainScale(*t.Parent()), t.LocalScale()) : t.LocalScale();
}

// The kept world values never go stale: after every edit, whichever transforms were read before,
// each world value has exactly the bits the parent chain gives now.
TEST_F(SceneTest, KeptWorldValuesMatchTheParentChainAfterEveryEdit) {
    Scene scene;
    RandomGenerator random(5);
    std::vector<Transform*> nodes;
    for (int i = 0; i < 10; ++i) {
        Transform* parent =
            i == 0 || random.Range(0, 4) == 0 ? nullptr : nodes[static_cast<std::size_t>(random.Range(0, i))];
        nodes.push_back(&scene.CreateObject("n" + std::to_string(i), parent).GetTransform());
    }
    const auto pick = [&] {
        return nodes[static_cast<std::size_t>(random.Range(0, static_cast<int>(nodes.size())))];
    };
    for (int round = 0; round < 6000; ++round) {
        Transform& t = *pick();
        // Outcomes 0 to 4 edit and the last two, 5 and 6, only read.
        switch (random.Range(0, 7)) {
            case 0:
                t.SetPosition(Vector3(random.Range(-5.0f, 5.0f), random.Range(-5.0f, 5.0f), 1));
                break;
            case 1:
                t.SetLocalRotation(
                    Quaternion::Euler(random.Range(0.0f, 90.0f), random.Range(0.0f, 360.0f), 0));
                break;
            case 2:
                t.SetLocalScale(Vector3(random.Range(0.5f, 2.0f), random.Range(0.5f, 2.0f), 1));
                break;
            case 3:
                t.Rotate(Vector3(0, random.Range(0.0f, 90.0f), 0));
                break;
            case 4: {
                Transform* parent = random.Range(0, 3) == 0 ? nullptr : pick();
                // Leaves out the node itself and its own descendants, which SetParent would
                // refuse.
                if (!parent || (parent != &t && !parent->IsChildOf(t))) {
                    t.SetParent(parent, random.Range(0, 2) == 0);
                }
                break;
            }
            default:
                // Reads only: they fill the kept values that later edits must drop.
                (void)pick()->Position();
                (void)pick()->Rotation();
                (void)pick()->LossyScale();
                break;
        }
        // Mostly one value of one transform, so that each kind of kept value builds up on its own
        // between edits; now and then all of them.
        const bool all = round % 50 == 0;
        // Both draws are made in each round, even when all nodes are checked and the draws go
        // unused.
        const std::size_t only = static_cast<std::size_t>(random.Range(0, static_cast<int>(nodes.size())));
        const int kind = random.Range(0, 3);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!all && i != only) {
                continue;
            }
            const Transform& n = *nodes[i];
            // A node's own scale and rotation do not move its origin, so the chain starts at the
            // parent with the local position as the point.
            const Vector3 position =
                n.Parent() ? ChainPoint(*n.Parent(), n.LocalPosition()) : n.LocalPosition();
            if (all || kind == 0) {
                // ASSERT ends the test at the first mismatch, as one stale value could otherwise
                // fail again in many of the following rounds.
                ASSERT_TRUE(SameBits(n.Position(), position)) << "round " << round << ", node " << i;
            }
            if (all || kind == 1) {
                ASSERT_TRUE(SameBits(n.Rotation(), ChainRotation(n))) << "round " << round << ", node " << i;
            }
            if (all || kind == 2) {
                ASSERT_TRUE(SameBits(n.LossyScale(), ChainScale(n))) << "round " << round << ", node " << i;
            }
        }
    }
}

}  // namespace
