/*
 * Plays out punches between characters on neighbouring columns and follows what a fall sets off.
 * StartLevel builds the grid, Spawn places the characters, a loop.Step() brings their contacts up
 * to date, and a SetMove request decides the hit inside the call, so IsAlive can be read at once;
 * the fallen character's components go with the next frame. PlayerDeathTest adds recorders and a
 * prepared save record, to show that a player's fall ends the level and pays out, while a bot's
 * fall leaves the recorded messages and the saved data as they were.
 */
#include <algorithm>
#include <limits>

#include "bots/BotController.h"
#include "characters/CharacterAnimationsController.h"
#include "characters/DieTimer.h"
#include "platform/storage/FileIO.h"
#include "tests/characters/CharacterTestSupport.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Strings = std::vector<std::string>;

class CombatTest : public CharacterTest {
protected:
    // A new radius shows in the contact lists after the next frame, so it is set before
    // loop.Step().
    static void SetBodyRadius(LadderMove& move, float radius) {
        move.GetObject().GetComponent<SphereCollider>()->Radius = radius;
    }
    // This looks at the owner's list alone; whether the other character lists the owner is a
    // separate question.
    static bool Listed(const LadderMove& owner, const LadderMove& other) {
        const auto& list = owner.ColidedEnemies();
        return std::any_of(list.begin(), list.end(),
                           [&](const Ref<LadderMove>& entry) { return entry == &other; });
    }
};

TEST_F(CombatTest, APunchHitsOnlyWithinSevenTenthsOfHeight) {
    struct Case {
        float AttackerY;
        float RivalY;
        bool Hit;
    };
    // The gaps are 0.5, 0.75, 0.75, 0.5 and 0, tried with the attacker below and above. Against
    // the limit of 0.7 the two gaps of 0.75 miss.
    const Case cases[] = {{2.0f, 2.5f, true},
                          {2.0f, 2.75f, false},
                          {2.75f, 2.0f, false},
                          {2.5f, 2.0f, true},
                          {2.0f, 2.0f, true}};
    StartLevel();
    // Each case takes two columns of its own, so the five cases use columns 0 to 9 of the 12.
    int column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.AttackerY << " / " << c.RivalY);
        LadderMove& attacker = Spawn("Bot", {column, 4}, "Attacker");
        LadderMove& rival = Spawn("Bot", {column + 1, 4}, "Rival");
        SetHeight(attacker, c.AttackerY);
        SetHeight(rival, c.RivalY);
        // Large bodies, so that the height window alone decides.
        SetBodyRadius(attacker, 0.6f);
        SetBodyRadius(rival, 0.6f);
        loop.Step();
        // Contact is required for the misses too. With columns 0.5 apart and a gap of 0.75 the
        // centres are about 0.9 apart, less than the 1.2 of both radii, so a miss can only come
        // from the height.
        ASSERT_TRUE(Listed(attacker, rival));

        // The request is accepted even when the punch misses, because the side step starts either
        // way.
        ASSERT_TRUE(attacker.SetMove({1.0f, 0.0f}));
        EXPECT_EQ(rival.IsAlive(), !c.Hit);
        EXPECT_TRUE(attacker.IsAlive());
        if (c.Hit) {
            // The fall takes the direction of the punch, here to the right.
            EXPECT_EQ(AnimationOf(rival), AnimationType::fallStairsRight);
        }
        // The pair is removed before the next one is spawned; otherwise this rival would stand
        // right beside the next attacker.
        scene.Destroy(attacker.GetObject());
        scene.Destroy(rival.GetObject());
        loop.Step();
        column += 2;
    }
}

TEST_F(CombatTest, TheShippedBodiesKnockOffWithinSevenTenthsOfHeightWithOneRequest) {
    struct Case {
        float AttackerY;
        float RivalY;
        bool Hit;
    };
    // Heights 2.0 and 2.5 hit, 2.0 and 2.75 do not; a rival a rung and more above is still in
    // reach although the bodies (0.3 each, columns 0.5 apart) do not touch.
    const Case cases[] = {{2.0f, 2.5f, true},  {2.0f, 2.75f, false}, {2.75f, 2.0f, false},
                          {2.5f, 2.0f, true},  {2.0f, 2.0f, true},   {2.0f, 2.69f, true},
                          {2.0f, 1.31f, true}, {2.0f, 1.25f, false}};
    StartLevel();
    int column = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.AttackerY << " / " << c.RivalY);
        LadderMove& attacker = Spawn("Bot", {column, 4}, "Attacker");
        LadderMove& rival = Spawn("Bot", {column + 1, 4}, "Rival");
        // This pins the radius that the template ships with. At heights 2.0 and 2.69 the centres
        // are about 0.85 apart, more than 0.3 + 0.3, and the hit must still land.
        ASSERT_FLOAT_EQ(attacker.GetObject().GetComponent<SphereCollider>()->Radius, 0.3f);
        SetHeight(attacker, c.AttackerY);
        SetHeight(rival, c.RivalY);
        loop.Step();

        // A single tap: one request starts the step and must decide the hit.
        ASSERT_TRUE(attacker.SetMove({1.0f, 0.0f}));
        EXPECT_EQ(rival.IsAlive(), !c.Hit);
        EXPECT_TRUE(attacker.IsAlive());
        scene.Destroy(attacker.GetObject());
        scene.Destroy(rival.GetObject());
        loop.Step();
        // The remainder by 11 gives the columns 0, 2, 4, 6, 8, 10, 1, 3, so column + 1 stays at 11
        // or below for all eight cases.
        column = (column + 2) % (Columns - 1);
    }
}

TEST_F(CombatTest, AFallenBotLosesItsControllerAtTheFall) {
    StartLevel();
    LadderMove& attacker = Spawn("Bot", {3, 4}, "Attacker");
    LadderMove& rival = Spawn("Bot", {4, 4}, "Rival");
    rival.GetObject().AddComponent<BotController>();
    loop.Step();
    ASSERT_NE(rival.GetObject().GetComponent<BotController>(), nullptr);
    // The LadderMove behind rival is gone after the next frame, so the object is held through a
    // Ref, which also shows whether the body still exists.
    Ref<SceneObject> body(&rival.GetObject());
    ASSERT_TRUE(attacker.SetMove({1.0f, 0.0f}));
    loop.Step();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetComponent<BotController>(), nullptr);
    EXPECT_EQ(body->GetComponent<LadderMove>(), nullptr);
}

TEST_F(CombatTest, OnlyTheFirstListedRivalOfTheTargetColumnIsHit) {
    StartLevel();
    LadderMove& attacker = Spawn("Player", {5, 4}, "Attacker");
    LadderMove& first = Spawn("Bot", {6, 4}, "First");
    LadderMove& second = Spawn("Bot", {6, 4}, "Second");
    SetHeight(second, 2.3f);
    loop.Step();
    ASSERT_EQ(attacker.ColidedEnemies().size(), 2u);
    // The list order is checked first because it decides the result: both bots stand in the target
    // column, and the one listed first takes the hit.
    ASSERT_TRUE(attacker.ColidedEnemies()[0] == &first);

    ASSERT_TRUE(attacker.SetMove({1.0f, 0.0f}));
    EXPECT_FALSE(first.IsAlive());
    EXPECT_TRUE(second.IsAlive());
    // The player's hit is felt: one short pulse.
    EXPECT_EQ(haptics->Pulses(), std::vector<int>{25});
}

TEST_F(CombatTest, ARivalInAnotherColumnIsNeverHit) {
    StartLevel();
    // The columns form a ring, so column 11 lies directly to the left of column 0. The attacker
    // steps right to column 1, and being in contact is not enough to make the left neighbour a
    // target.
    LadderMove& attacker = Spawn("Bot", {0, 6}, "Attacker");
    // The left neighbour across the seam touches the attacker at the same height.
    LadderMove& beside = Spawn("Bot", {Columns - 1, 6}, "Beside");
    loop.Step();
    ASSERT_TRUE(Listed(attacker, beside));
    ASSERT_TRUE(attacker.SetMove({1.0f, 0.0f}));
    EXPECT_TRUE(attacker.IsHorizontalMove());
    // Requests during the step only try a punch again.
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_TRUE(attacker.SetMove({0.0f, 1.0f}));
        loop.Step();
    }
    EXPECT_TRUE(beside.IsAlive());
    // The row is still 6, so the upward requests made during the step were accepted without
    // climbing.
    EXPECT_EQ(attacker.Position(), Vector2Int(1, 6));
}

TEST_F(CombatTest, ARequestDuringASideStepPunchesARivalThatArrives) {
    StartLevel();
    LadderMove& attacker = Spawn("Bot", {2, 6}, "Attacker");
    loop.Step();
    ASSERT_TRUE(attacker.SetMove({-1.0f, 0.0f}));
    // The step to column 1 has begun while that column was empty, so the first request had nobody
    // to hit.
    LadderMove& late = Spawn("Bot", {1, 6}, "Late");
    loop.Step();
    ASSERT_TRUE(Listed(attacker, late));
    // Contact alone does no harm; it takes another request to throw the punch.
    EXPECT_TRUE(late.IsAlive());
    EXPECT_TRUE(attacker.SetMove({0.0f, 1.0f}));
    EXPECT_FALSE(late.IsAlive());
    // The request pointed up, but the fall goes left, the way of the running side step.
    EXPECT_EQ(AnimationOf(late), AnimationType::fallStairsLeft);
}

TEST_F(CombatTest, AFallenCharacterLeavesEveryContactListAndGoesAfterItsDelay) {
    StartLevel();
    LadderMove& attacker = Spawn("Bot", {3, 8}, "Attacker");
    LadderMove& rival = Spawn("Bot", {4, 8}, "Rival");
    LadderMove& witness = Spawn("Bot", {4, 9}, "Witness");
    loop.Step();
    ASSERT_TRUE(Listed(witness, rival));
    ASSERT_TRUE(Listed(attacker, rival));
    // The rival hangs right below the witness.
    EXPECT_FALSE(witness.SetMove({0.0f, -1.0f}));
    EXPECT_TRUE(witness.PathBlocked);
    // These handles and the delay are taken while the rival is whole; after the next frame the
    // reference rival must no longer be used.
    Ref<SceneObject> rivalObject = &rival.GetObject();
    Ref<LadderMove> rivalMove = &rival;
    const float delay = rival.GetComponent<DieTimer>()->delay;

    ASSERT_TRUE(attacker.SetMove({1.0f, 0.0f}));
    ASSERT_FALSE(rival.IsAlive());
    EXPECT_FALSE(rival.IsCanMove);
    // A fallen character refuses requests at once, before a frame has removed its components.
    EXPECT_FALSE(rival.SetMove({0.0f, 1.0f}));
    loop.Step();
    EXPECT_FALSE(rivalMove);
    ASSERT_TRUE(rivalObject);
    EXPECT_EQ(rivalObject->GetComponent<SphereCollider>(), nullptr);
    EXPECT_TRUE(attacker.ColidedEnemies().empty());
    EXPECT_TRUE(witness.ColidedEnemies().empty());
    // Nothing blocks the witness any more.
    const float witnessY = Height(witness);
    EXPECT_TRUE(witness.SetMove({0.0f, -1.0f}));
    EXPECT_LT(Height(witness), witnessY);

    // One frame has passed since the fall, so this stops 0.08 s before the delay is over, and the
    // next run ends 0.12 s after it.
    loop.RunSeconds(delay - 0.1f);
    EXPECT_TRUE(rivalObject);
    loop.RunSeconds(0.2f);
    EXPECT_FALSE(rivalObject);
}

// The player's fall at height index 9 with 120 points before it.
class PlayerDeathTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        StartLevel();
        PlayerSaveDataObject& record = *DataManager::PlayerData();
        record.CurrentPoints = 120;
        record.CurrentRating = 1010;
        // Saving puts the same values on disk as in memory, so later comparisons with the file
        // start from a known state.
        DataManager::SavePlayerData();
        // The recorders start after the level is built, so the trace begins empty of its messages.
        // They share one trace, which keeps the order across addresses.
        outcome = std::make_unique<OutcomeRecorder>();
        for (TARV::Entity entity :
             {TARV::Entity::UIFinalLabelText, TARV::Entity::UIEntityEndScreenGoldPlace,
              TARV::Entity::UIEntityEndScreenIronPlace, TARV::Entity::UIEntityEndScreenDiedPlace,
              TARV::Entity::UIClimbPlaceText, TARV::Entity::EndScreenDelay, TARV::Entity::UICoinsEarnedText,
              TARV::Entity::UITextLadderCounter}) {
            recorders.push_back(std::make_unique<EntityRecorder>(entity, trace));
        }
    }
    static int Coins() {
        return Assets::Scripts::Manager::ResourceManager::GetResourceCountByType(ResourceType::Coins, false);
    }

    // The trace is declared before the recorders that refer to it, so it is destroyed after them.
    Strings trace;
    std::vector<std::unique_ptr<EntityRecorder>> recorders;
    std::unique_ptr<OutcomeRecorder> outcome;
};

TEST_F(PlayerDeathTest, ThePlayersFallEndsTheLevelWithTheFailOutcome) {
    LadderMove& player = Spawn("Player", {1, 9}, "Player");
    LadderMove& bot = Spawn("Bot", {0, 9}, "Bot");
    loop.Step();
    const int coinsBefore = Coins();
    // Earlier pulses are dropped, so the list checked below holds what the fall itself caused.
    haptics->Clear();

    ASSERT_TRUE(bot.SetMove({1.0f, 0.0f}));
    ASSERT_FALSE(player.IsAlive());
    EXPECT_EQ(AnimationOf(player), AnimationType::fallStairsRight);

    EXPECT_EQ(outcome->Results, std::vector<bool>{true});
    // The whole list is compared, order included. Nothing may arrive for UITextLadderCounter,
    // which is recorded as well.
    EXPECT_EQ(trace,
              (Strings{"UIFinalLabelText text You can better!", "UIEntityEndScreenGoldPlace active 0",
                       "UIEntityEndScreenIronPlace active 0", "UIEntityEndScreenDiedPlace active 1",
                       "UIClimbPlaceText active 0", "EndScreenDelay active 1", "UICoinsEarnedText text 7"}));
    ASSERT_EQ(outcome->Ratings.size(), 1u);
    const PrepareRatingWindow_Message& rating = outcome->Ratings[0];
    EXPECT_EQ(rating.CurrentRating, 1010);
    // The new rating is worked out from the new points, not from the old rating of 1010: 120 + 100
    // = 220 points, and 1000 - 220 / 50 = 996.
    EXPECT_FLOAT_EQ(rating.NewRating, 996.0f);
    EXPECT_EQ(rating.CurrentSubscribers, 120);
    EXPECT_FLOAT_EQ(rating.NewSubscribers, 220.0f);
    EXPECT_TRUE(rating.WithNewRivals);
    ASSERT_EQ(outcome->Cameras.size(), 1u);
    EXPECT_EQ(outcome->Cameras[0], std::make_pair(CameraTargerEnum::FailScreen, true));
    EXPECT_EQ(Coins(), coinsBefore + 7);
    // The default vibration of the device; the bot's punch is not felt.
    EXPECT_EQ(haptics->Pulses(), std::vector<int>{Haptics::DefaultMilliseconds});

    // What was saved is what a new run reads back.
    DataManager::Reset();
    // Both managers are emptied before either loads again, so the values checked below come from
    // the saved data and not from memory.
    Assets::Scripts::Manager::ResourceManager::Reset();
    DataManager::Init();
    Assets::Scripts::Manager::ResourceManager::Init();
    EXPECT_EQ(DataManager::PlayerData()->CurrentPoints, 220);
    EXPECT_EQ(DataManager::PlayerData()->CurrentRating, 996);
    EXPECT_EQ(Coins(), coinsBefore + 7);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PlayerDeathTest, PointsNearTheLimitStayAtItInsteadOfWrapping) {
    PlayerSaveDataObject& record = *DataManager::PlayerData();
    // The fall adds 100 points as in the case above, 50 more than an int has room for here.
    record.CurrentPoints = std::numeric_limits<int>::max() - 50;
    LadderMove& player = Spawn("Player", {1, 9}, "Player");
    LadderMove& bot = Spawn("Bot", {0, 9}, "Bot");
    loop.Step();
    ASSERT_TRUE(bot.SetMove({1.0f, 0.0f}));
    ASSERT_FALSE(player.IsAlive());
    EXPECT_EQ(DataManager::PlayerData()->CurrentPoints, std::numeric_limits<int>::max());
    // The rating has no floor at zero: with a 32-bit int this is 1000 - 42949672 = -42948672.
    EXPECT_EQ(DataManager::PlayerData()->CurrentRating, 1000 - std::numeric_limits<int>::max() / 50);
}

TEST_F(PlayerDeathTest, ABotsFallChangesNoUiAndNoSavedData) {
    LadderMove& player = Spawn("Player", {4, 9}, "Player");
    LadderMove& bot = Spawn("Bot", {5, 9}, "Bot");
    loop.Step();
    const std::string savedBefore = Read("pp.dat");
    // This is a copy by value; a pointer would follow the live record and hide a change.
    const PlayerSaveDataObject recordBefore = *DataManager::PlayerData();
    const int coinsBefore = Coins();

    ASSERT_TRUE(player.SetMove({1.0f, 0.0f}));
    ASSERT_FALSE(bot.IsAlive());
    EXPECT_TRUE(player.IsAlive());
    // Four seconds of frames also catch effects that would come with a delay after the fall.
    loop.RunSeconds(4.0f);

    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(outcome->Results.empty());
    EXPECT_TRUE(outcome->Ratings.empty());
    EXPECT_TRUE(outcome->Cameras.empty());
    EXPECT_EQ(Coins(), coinsBefore);
    EXPECT_EQ(*DataManager::PlayerData(), recordBefore);
    // Comparing the file's content shows that nothing different was written, even if the record in
    // memory looks the same.
    EXPECT_EQ(Read("pp.dat"), savedBefore);
}

}  // namespace
