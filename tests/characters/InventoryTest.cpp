/*
 * Checks how many ladders a character carries, who is told when the count changes, and how
 * animation requests reach the animator. Each test starts a level and spawns a player, a bot or
 * both, then calls their inventory or animation controller directly. Inventory changes are
 * followed along separate paths: the count itself, the OnLadderUpdate handlers and, for the player
 * alone, the counter text and the haptic pulses. The animation tests read the animator's
 * parameters and states, and most of them depend on whether a frame has already run, since
 * starting a character sets its speed and name.
 */
#include "characters/CharacterAnimationsController.h"
#include "characters/CrownScript.h"
#include "characters/NameLabel.h"
#include "platform/animation/Animator.h"
#include "tests/characters/CharacterTestSupport.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Strings = std::vector<std::string>;

class InventoryTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        StartLevel();
    }
};

TEST_F(InventoryTest, OnlyThePlayersInventoryWritesTheCounter) {
    Strings trace;
    // Recording begins before the characters are spawned, so the exact comparison below also shows
    // that spawning and starting them writes no counter text.
    EntityRecorder counter(TARV::Entity::UITextLadderCounter, trace);
    LadderMove& player = Spawn("Player", {1, 2}, "Player");
    LadderMove& bot = Spawn("Bot", {6, 2}, "Bot");
    loop.Step();
    std::vector<int> playerUpdates;
    std::vector<int> botUpdates;
    InventoryOf(player).OnLadderUpdate.Add([&](int count) { playerUpdates.push_back(count); });
    InventoryOf(bot).OnLadderUpdate.Add([&](int count) { botUpdates.push_back(count); });

    // Player and bot take turns, so a counter text written for the bot would show up between the
    // player's own.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(InventoryOf(player).TryAddLadder());
        EXPECT_TRUE(InventoryOf(bot).TryAddLadder());
    }
    EXPECT_EQ(trace, (Strings{"UITextLadderCounter text 1/9", "UITextLadderCounter text 2/9",
                              "UITextLadderCounter text 3/9"}));
    EXPECT_EQ(playerUpdates, (std::vector<int>{1, 2, 3}));
    // A bot's changes still reach its carried-ladder stack.
    EXPECT_EQ(botUpdates, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(InventoryOf(bot).LaddersCount(), 3);
    // Only the player's pickups are felt.
    EXPECT_EQ(haptics->Pulses(), (std::vector<int>{25, 25, 25}));
}

TEST_F(InventoryTest, AFullInventoryRefusesALadderAndChangesNothing) {
    Strings trace;
    EntityRecorder counter(TARV::Entity::UITextLadderCounter, trace);
    LadderMove& player = Spawn("Player", {1, 2}, "Player");
    loop.Step();
    CharacterInventory& inventory = InventoryOf(player);
    // Filling the inventory writes the counter too, so the handler is added after it and the trace
    // cleared, leaving just the effects of the refused ladder.
    inventory.SetLaddersCount(9);
    int updates = 0;
    inventory.OnLadderUpdate.Add([&](int) { ++updates; });
    trace.clear();
    haptics->Clear();

    EXPECT_FALSE(inventory.TryAddLadder());
    EXPECT_EQ(inventory.LaddersCount(), 9);
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(haptics->Pulses().empty());

    // The capacity is the record's, whatever the configuration says now.
    DataManager::PlayerData()->CurrentMaxLadders = 10;
    EXPECT_TRUE(inventory.TryAddLadder());
    // Raising the limit in the player's data from 9 to 10 is enough for the same call to succeed,
    // and the text shows the new limit beside the new count.
    EXPECT_EQ(trace, Strings{"UITextLadderCounter text 10/10"});
}

TEST_F(InventoryTest, LoadingCompleteAndGlobalDestroyEmptyTheInventory) {
    LadderMove& player = Spawn("Player", {1, 2}, "Player");
    LadderMove& bot = Spawn("Bot", {6, 2}, "Bot");
    loop.Step();
    // The game manager's global destroy carries no record.
    const std::vector<std::pair<TARV::Events, std::shared_ptr<TARVBaseMessage>>> messages{
        {TARV::Events::LoadingComplete, std::make_shared<LoadingComplete_Message>()},
        {TARV::Events::GlobalDestroy, std::make_shared<GlobalDestroy_Message>()},
        {TARV::Events::GlobalDestroy, nullptr}};
    for (const auto& [event, message] : messages) {
        // Both counts start above zero so that the emptying is visible, and the handler is added
        // afterwards so that it hears of that change alone.
        InventoryOf(player).SetLaddersCount(4);
        InventoryOf(bot).SetLaddersCount(2);
        std::vector<int> updates;
        const int id = InventoryOf(bot).OnLadderUpdate.Add([&](int count) { updates.push_back(count); });
        TARV::Emit(event, message);
        EXPECT_EQ(InventoryOf(player).LaddersCount(), 0);
        EXPECT_EQ(InventoryOf(bot).LaddersCount(), 0);
        EXPECT_EQ(updates, std::vector<int>{0});
        // The handler refers to this pass's local list, so it must be removed before that list
        // goes out of scope.
        InventoryOf(bot).OnLadderUpdate.Remove(id);
    }
    // Another event's payload on the handler is ignored.
    InventoryOf(player).SetLaddersCount(5);
    // The handler is called directly, since the bus would be given this message under its own
    // event. A GlobalDestroy payload must leave the five ladders alone.
    InventoryOf(player).I_LoadingComplete(std::make_shared<GlobalDestroy_Message>());
    EXPECT_EQ(InventoryOf(player).LaddersCount(), 5);
}

TEST_F(InventoryTest, TheCountIsStoredAsGiven) {
    LadderMove& player = Spawn("Player", {1, 2}, "Player");
    loop.Step();
    Strings trace;
    EntityRecorder counter(TARV::Entity::UITextLadderCounter, trace);
    // There is no clamping at zero: -1 is kept and shown as "-1/9", so keeping the count in range
    // is up to the caller.
    InventoryOf(player).SetLaddersCount(-1);
    EXPECT_EQ(InventoryOf(player).LaddersCount(), -1);
    EXPECT_EQ(trace, Strings{"UITextLadderCounter text -1/9"});
}

class AnimationTest : public InventoryTest {
protected:
    static Animator& AnimatorOf(LadderMove& move) { return *move.AnimationsController.Get()->animator.Get(); }
};

TEST_F(AnimationTest, SetAnimationWritesStateOnlyWhenItChanges) {
    LadderMove& bot = Spawn("Bot", {3, 2}, "Bot");
    // Not started, so movement does not touch the animation yet.
    CharacterAnimationsController& controller = *bot.AnimationsController.Get();
    Animator& animator = AnimatorOf(bot);
    EXPECT_EQ(controller.CurrentAnimation(), AnimationType::idle);

    // 7 is a marker written behind the controller's back. The controller is already on idle, so
    // asking for idle must write nothing and the marker survives.
    animator.SetInteger("State", 7);
    controller.SetAnimation(AnimationType::idle);
    EXPECT_EQ(animator.GetInteger("State"), 7);

    controller.SetAnimation(AnimationType::atLoss);
    EXPECT_EQ(animator.GetInteger("State"), 15);
    controller.SetAnimation(AnimationType::teaseEnemy);
    EXPECT_EQ(animator.GetInteger("State"), 16);
    EXPECT_EQ(controller.CurrentAnimation(), AnimationType::teaseEnemy);

    // The running clip is not restarted by the same request.
    controller.SetAnimation(AnimationType::climbUp);
    // Two short advances bring the animator into the new state before it is checked.
    animator.Advance(0.01f);
    animator.Advance(0.01f);
    ASSERT_TRUE(animator.IsInState("climbUp"));
    animator.Advance(0.3f);
    // Another marker: if the repeated request wrote the parameter again, 99 would be replaced.
    animator.SetInteger("State", 99);
    controller.SetAnimation(AnimationType::climbUp);
    EXPECT_EQ(animator.GetInteger("State"), 99);
}

TEST_F(AnimationTest, EveryValueHasItsStateInTheCharacterController) {
    const auto controller = CharacterAnimatorController();
    EXPECT_TRUE(controller->Validate().empty());
    ASSERT_NE(controller->FindParameter("Speed"), nullptr);
    LadderMove& bot = Spawn("Bot", {3, 2}, "Bot");
    Animator& animator = AnimatorOf(bot);
    struct Case {
        AnimationType Type;
        const char* State;
    };
    // Idle comes last because the controller already starts on it: as the first case the request
    // would be no change and prove nothing. Each row differs from the one before for the same
    // reason.
    const Case cases[] = {{AnimationType::run, "run"},
                          {AnimationType::idleLadder, "idleLadder"},
                          {AnimationType::climbOnCap, "climbOnCap"},
                          {AnimationType::climbUp, "climbUp"},
                          {AnimationType::climbDown, "climbDown"},
                          {AnimationType::climbRight, "climbRight"},
                          {AnimationType::climbLeft, "climbLeft"},
                          {AnimationType::fallStairsRight, "fallStairsRight"},
                          {AnimationType::fallStairsLeft, "fallStairsLeft"},
                          {AnimationType::atLoss, "atLoss"},
                          {AnimationType::teaseEnemy, "teaseEnemy"},
                          {AnimationType::happyOnLadder, "happyOnLadder"},
                          {AnimationType::Lose5, "Lose5"},
                          {AnimationType::idle, "idle"}};
    for (const Case& c : cases) {
        bot.AnimationsController.Get()->SetAnimation(c.Type);
        animator.Advance(0.02f);
        animator.Advance(0.02f);
        EXPECT_TRUE(animator.IsInState(c.State)) << c.State;
        // It stays there while the value holds.
        animator.Advance(0.02f);
        EXPECT_TRUE(animator.IsInState(c.State)) << c.State;
    }
}

TEST_F(AnimationTest, StartSetsSpeedNameAndHidesTheCrown) {
    LadderMove& player = Spawn("Player", {1, 2}, "Player");
    LadderMove& bot = Spawn("Bot", {6, 2}, "Rival Bob");
    // This first frame is what gives the characters their speed, name and hidden crown, so the
    // checks must come after it.
    loop.Step();
    // The animation speed is the movement speed times 0.75: 1.5 for the player and 1.125 for the
    // bot.
    EXPECT_FLOAT_EQ(AnimatorOf(player).GetFloat("Speed"), 2.0f * 0.75f);
    EXPECT_FLOAT_EQ(AnimatorOf(bot).GetFloat("Speed"), 1.5f * 0.75f);
    // The player's label reads "You" whatever name it was spawned with, while a bot shows its own.
    EXPECT_EQ(player.CharacterNameText.Get()->Text, "You");
    EXPECT_EQ(bot.CharacterNameText.Get()->Text, "Rival Bob");
    for (LadderMove* move : {&player, &bot}) {
        ASSERT_NE(move->Crown(), nullptr);
        EXPECT_FALSE(move->Crown()->GetObject().ActiveSelf());
        // The crown hangs below the character in the hierarchy, so it follows the character's
        // movement even while it is inactive.
        EXPECT_TRUE(move->Crown()->GetTransform().IsChildOf(move->GetTransform()));
    }
}

}  // namespace
