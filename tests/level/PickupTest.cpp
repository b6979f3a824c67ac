/*
 * Checks where ladder pickups are hung on a generated level and what happens when bodies touch
 * them. The layout tests set spacing and run lengths in the config, call Build, and read the
 * result back from the scene through Layout, which regroups the pickups by level. The contact
 * tests skip the generator's layout: SetUp places a single pickup by hand, Collector bodies stand
 * in for characters, and Settle runs the loop until contacts have been delivered.
 */
#include <map>
#include <set>
#include <vector>

#include "level/ILadderCollect.h"
#include "level/LadderTrigger.h"
#include "platform/physics/SphereCollider.h"
#include "tests/level/LevelTestSupport.h"
#include "tests/support/MathExpect.h"

namespace {

class PickupTest : public LevelTest {
protected:
    std::vector<LadderTrigger*> Pickups() const { return scene.FindObjectsOfType<LadderTrigger>(true); }

    // Pickup levels and, per level, the columns that got one.
    std::map<int, std::set<int>> Layout() const {
        std::map<int, std::set<int>> layout;
        for (const LadderTrigger* pickup : Pickups()) {
            // The set drops duplicates, so two pickups in one cell would count as one column here;
            // only a separate total such as PickupCount can show them.
            layout[pickup->Position.y].insert(pickup->Position.x);
        }
        return layout;
    }
};

TEST_F(PickupTest, DefaultSpacingHangsTenPerLevelOnEveryThirdLevel) {
    config->StartLadderSafeZone = 200;  // every cell a ladder
    Build(60, 80);
    const auto layout = Layout();
    ASSERT_EQ(layout.size(), 26u);
    // The map iterates in ascending order, so the levels must come as 3, 6, ... 78. The next one,
    // 80 cells high, would be 81, which leaves 78 / 3 = 26 levels.
    int level = 3;
    for (const auto& [y, columns] : layout) {
        EXPECT_EQ(y, level);
        level += 3;
        ASSERT_EQ(columns.size(), 10u) << y;
        // The shift may differ from level to level, so it is recovered from the smallest column.
        // Shift 1 gives 7, 13, ... 55 and 61 wrapped to 1, and 1 % 6 is 1 again; shift 0 ends on
        // 60 wrapped to 0.
        const int shift = *columns.begin() % 6;
        EXPECT_TRUE(shift == 0 || shift == 1) << y;
        for (int j = 1; j <= 10; ++j) {
            EXPECT_EQ(columns.count((shift + 6 * j) % 60), 1u) << y << " " << j;
        }
    }
    // 26 levels x 10 columns. This total comes from the generator and not from the sets, so it
    // also catches a cell filled twice.
    EXPECT_EQ(generator->PickupCount(), 260);
    EXPECT_TRUE(log.Contains("level ready: 60 columns x 80 cells, 4800 ladder cells, 260 pickups"));
}

TEST_F(PickupTest, APickupHangsOutFromItsCellUnderItsColumn) {
    config->StartLadderSafeZone = 200;
    Build(60, 80);
    for (const LadderTrigger* pickup : Pickups()) {
        const Vector2Int cell = pickup->Position;
        // The x of a cell is the index of its column in LadderParentList.
        const Ladder& column = *generator->LadderParentList[static_cast<std::size_t>(cell.x)];
        EXPECT_EQ(pickup->GetTransform().Parent(), &column.GetTransform());
        const Vector3 point = column.GetLadderPosition(cell);
        // Height is dropped so that the offset points straight out from the level's vertical axis
        // and the pickup keeps the height of its cell.
        const Vector3 outward = Vector3(point.x, 0, point.z).Normalized();
        ASSERT_TRUE(Near(pickup->GetTransform().Position(), point + outward * 0.25f, 1e-4f));
        // The world rotation is compared, so the pickup has to face world forward although it is
        // parented to a column.
        ASSERT_TRUE(Near(pickup->GetTransform().Rotation() * Vector3::Forward(), Vector3::Forward(), 1e-4f));
    }
}

TEST_F(PickupTest, SpacingEdgeCases) {
    struct Case {
        int Horizontal, Vertical;
        int Levels;
        // Compared only for levels that were found, so it has no effect in the cases with Levels
        // 0.
        int PerLevel;
    };
    const Case cases[] = {
        // A vertical spacing of 1: the shift range [0, 0) gives 0; levels 1 to 79.
        {6, 1, 79, 10},
        {0, 3, 0, 0},
        {6, 0, 0, 0},
        {0, 0, 0, 0},
        // More spacing than columns: no column per level.
        {61, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Horizontal) + " x " + std::to_string(c.Vertical));
        config->StartLadderSafeZone = 200;
        config->OffsetLadderItemsHorizontal = c.Horizontal;
        config->OffsetLadderItemsVertical = c.Vertical;
        Build(60, 80);
        const auto layout = Layout();
        EXPECT_EQ(static_cast<int>(layout.size()), c.Levels);
        for (const auto& [y, columns] : layout) {
            EXPECT_EQ(static_cast<int>(columns.size()), c.PerLevel);
            if (c.Vertical == 1) {
                // No shift: columns 6, 12, ... 54 and 60 wrapped to 0.
                EXPECT_EQ(columns, (std::set<int>{0, 6, 12, 18, 24, 30, 36, 42, 48, 54})) << y;
            }
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        // Tears down this case's level before the next Build, so that Layout does not mix the
        // pickups of two cases; the step lets the deferred destruction finish.
        TARV::Emit(TARV::Events::GlobalDestroy);
        loop.Step();
    }
}

// Runs of 1 make every odd cell a gap: the odd levels 3, 9, 15 ... get nothing.
TEST_F(PickupTest, AGapGetsNoPickup) {
    config->LadderRange = {1, 2};
    config->EmptyLadderRange = {1, 2};
    Build(60, 80);
    const auto layout = Layout();
    // Of the levels 3, 6, ... 78 only the even ones remain: 6, 12, ... 78, which makes 13.
    ASSERT_EQ(layout.size(), 13u);
    for (const auto& [y, columns] : layout) {
        EXPECT_EQ(y % 6, 0) << y;
        EXPECT_EQ(columns.size(), 10u);
    }
    for (const LadderTrigger* pickup : Pickups()) {
        EXPECT_EQ(CellAt(pickup->Position.x, pickup->Position.y), Cell::Ladder);
    }
}

// A body that takes ladders up to a capacity, as a character's inventory does.
class Collector : public Component, public ILadderCollect {
public:
    int Count = 0;
    int Capacity = 9;
    // Counts refused offers too, which tells a pickup that was refused from one that never asked.
    int Offers = 0;
    bool TryAddLadder() override {
        ++Offers;
        if (Count >= Capacity) {
            return false;
        }
        ++Count;
        return true;
    }
};

class PickupContactTest : public PickupTest {
protected:
    void SetUp() override {
        PickupTest::SetUp();
        SceneObject& object = *scene.Instantiate("LadderPickup");
        object.GetTransform().SetPosition({0, 5, 5});
        pickup = object;
        trigger = object.GetComponent<LadderTrigger>();
    }

    Collector& MakeCharacter(const Vector3& position, int count, int capacity) {
        SceneObject& object = scene.CreateObject("Character");
        object.GetTransform().SetPosition(position);
        auto& body = object.AddComponent<SphereCollider>();
        body.IsTrigger = true;
        body.Radius = 0.3f;
        auto& collector = object.AddComponent<Collector>();
        collector.Count = count;
        collector.Capacity = capacity;
        return collector;
    }

    // Long enough for a physics step, where contacts are found.
    void Settle() { loop.RunSeconds(0.05f); }

    // Turns false once the object is destroyed, so tests use it to see whether the pickup is gone.
    Ref<SceneObject> pickup;
    // A plain pointer into the pickup's object: read it only while the pickup still exists.
    LadderTrigger* trigger = nullptr;
};

TEST_F(PickupContactTest, AFullInventoryLeavesThePickupUntilALadderIsPlaced) {
    // The body is 0.3 from the pickup, which is exactly the radius of its sphere, and its
    // inventory is already full.
    Collector& character = MakeCharacter({0, 5, 5.3f}, 9, 9);
    Settle();
    EXPECT_EQ(character.Offers, 1);
    EXPECT_EQ(character.Count, 9);
    ASSERT_TRUE(pickup);
    EXPECT_FALSE(trigger->IsTaken());

    // Staying in contact offers nothing more; a placement, a step away and back does.
    character.Count = 8;
    Settle();
    EXPECT_EQ(character.Offers, 1);
    // Two units up ends the contact. The Settle that follows is needed for the separation to be
    // noticed; without it the return would not count as a new contact.
    character.GetTransform().SetPosition({0, 7, 5.3f});
    Settle();
    character.GetTransform().SetPosition({0, 5, 5.3f});
    Settle();
    EXPECT_EQ(character.Offers, 2);
    EXPECT_EQ(character.Count, 9);
    EXPECT_FALSE(pickup);
}

TEST_F(PickupContactTest, TwoCharactersInTheSameStepGetOneLadderInAll) {
    Collector& left = MakeCharacter({-0.3f, 5, 5}, 0, 9);
    Collector& right = MakeCharacter({0.3f, 5, 5}, 0, 9);
    Settle();
    // Only the sum is checked, because which of the two contacts is handled first is not part of
    // the rule.
    EXPECT_EQ(left.Count + right.Count, 1);
    EXPECT_FALSE(pickup);
}

// The guard itself: both contacts delivered before the end-of-frame destruction.
TEST_F(PickupContactTest, ThePickupGivesItsLadderOnceWhateverTouchesIt) {
    // Both bodies stand far from the pickup, so the only contacts are the two sent by hand. No
    // frame runs in between, which keeps the taken pickup alive for the second contact.
    Collector& first = MakeCharacter({9, 9, 9}, 0, 9);
    Collector& second = MakeCharacter({9, 9, 9}, 0, 9);
    scene.SendTriggerEnter(*pickup, *first.GetObject().GetComponent<SphereCollider>());
    scene.SendTriggerEnter(*pickup, *second.GetObject().GetComponent<SphereCollider>());
    EXPECT_EQ(first.Count, 1);
    EXPECT_EQ(second.Count, 0);
    EXPECT_EQ(second.Offers, 0);
    EXPECT_TRUE(trigger->IsTaken());
    EXPECT_TRUE(pickup->IsPendingDestroy());
}

TEST_F(PickupContactTest, ABodyWithoutInventoryTakesNothing) {
    SceneObject& object = scene.CreateObject("Rock");
    object.GetTransform().SetPosition({0, 5, 5.2f});
    object.AddComponent<SphereCollider>().IsTrigger = true;
    Settle();
    EXPECT_TRUE(pickup);
    EXPECT_FALSE(trigger->IsTaken());
}

}  // namespace
