/*
 * Tests ladder pickups, the character's inventory and the stack of ladders shown on its back
 * together, with contacts coming from the physics of the running scene. A touch raises the
 * inventory count and removes the pickup, unless the inventory is at its limit. Count changes
 * reach the stack through the inventory's OnLadderUpdate, which the stack joins in its Start and
 * leaves when it is destroyed.
 */
#include <vector>

#include "characters/CharacterInventory.h"
#include "level/LadderTrigger.h"
#include "level/LaddersOnSpine.h"
#include "platform/physics/SphereCollider.h"
#include "tests/level/LevelTestSupport.h"

namespace {

// Pickups and the carried-ladder stack with the characters' own inventory.
class InventoryPickupTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The limit of three is what makes a count of 3 a full inventory in the tests below.
        DataManager::PlayerData()->CurrentMaxLadders = 3;
        SceneObject& object = *scene.Instantiate("LadderPickup");
        object.GetTransform().SetPosition({0, 5, 5});
        pickup = object;
    }

    CharacterInventory& MakeCharacter(const Vector3& position) {
        SceneObject& object = scene.CreateObject("Character");
        object.GetTransform().SetPosition(position);
        auto& body = object.AddComponent<SphereCollider>();
        body.IsTrigger = true;
        body.Radius = 0.3f;
        return object.AddComponent<CharacterInventory>();
    }

    // Contacts and destructions show only after the loop has run, so each move or count change is
    // followed by this before anything is checked.
    void Settle() { loop.RunSeconds(0.05f); }

    // Turns false once the object is destroyed, which is how the tests see that the pickup was
    // taken.
    Ref<SceneObject> pickup;
};

TEST_F(InventoryPickupTest, AFullInventoryLeavesThePickupAndTakesItAfterAPlacementAndAReentry) {
    CharacterInventory& character = MakeCharacter({0, 5, 5.3f});
    character.SetLaddersCount(3);
    Settle();
    EXPECT_TRUE(pickup);
    EXPECT_EQ(character.LaddersCount(), 3);

    character.SetLaddersCount(2);  // a ladder placed in a gap
    Settle();
    EXPECT_TRUE(pickup) << "no new contact while it stays in touch";
    // Moving two units up breaks the contact, and the return makes a new one. Free space in the
    // inventory alone does not trigger a pickup.
    character.GetTransform().SetPosition({0, 7, 5.3f});
    Settle();
    character.GetTransform().SetPosition({0, 5, 5.3f});
    Settle();
    EXPECT_FALSE(pickup);
    EXPECT_EQ(character.LaddersCount(), 3);
}

TEST_F(InventoryPickupTest, TwoCharactersTouchingOnePickupInOneStepGetOneLadderInAll) {
    CharacterInventory& left = MakeCharacter({-0.3f, 5, 5});
    CharacterInventory& right = MakeCharacter({0.3f, 5, 5});
    Settle();
    // The sum is checked because the test leaves open which of the two gets the ladder.
    EXPECT_EQ(left.LaddersCount() + right.LaddersCount(), 1);
    EXPECT_FALSE(pickup);
}

TEST_F(InventoryPickupTest, CarriedStackFollowsTheInventoryAndReusesItsCopies) {
    // Stands far from the pickup, so the count changes only through SetLaddersCount.
    CharacterInventory& character = MakeCharacter({9, 0, 9});
    SceneObject& spine = scene.CreateObject("Spine", &character.GetTransform());
    auto& stack = character.GetObject().AddComponent<LaddersOnSpine>();
    stack.inventory = &character;
    stack.characterSpine = &spine;
    stack.LaddersParent = &scene.CreateObject("LaddersParent");
    loop.Step();  // the stack listens from its Start

    const auto shown = [&stack] {
        std::vector<bool> flags;
        for (const auto& copy : stack.Ladders()) {
            flags.push_back(copy && copy->ActiveSelf());
        }
        return flags;
    };
    character.SetLaddersCount(3);
    ASSERT_EQ(stack.Ladders().size(), 3u);
    // A copy of the list, kept to prove that the same objects are hidden and shown again: going
    // from 3 to 0 to 2 must neither create nor destroy one.
    const std::vector<Ref<SceneObject>> copies = stack.Ladders();
    const int objects = scene.ObjectCount();
    character.SetLaddersCount(0);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    character.SetLaddersCount(2);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(scene.ObjectCount(), objects);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_TRUE(stack.Ladders()[i] == copies[i]);
    }

    // Once the stack is gone the inventory no longer calls it.
    EXPECT_FALSE(character.OnLadderUpdate.Empty());
    scene.Destroy(stack);
    loop.Step();
    EXPECT_TRUE(character.OnLadderUpdate.Empty());
    // The count still changes with no listener left; a call into the destroyed stack would show
    // here.
    character.SetLaddersCount(1);
}

}  // namespace
