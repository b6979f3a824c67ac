/*
 * Drives the finish controller through arrivals and checks places, payouts, the bonus climb,
 * cameras and the cleanup between levels. A test usually changes the config, calls StartRace,
 * creates its recorders and then hands characters over with Arrive or FinishPlayerAt. Recorders
 * have to exist before the arrival, because the messages of a finish without a climb go out during
 * that call. With a climb, the payout comes only after enough frames have run, so those tests step
 * the loop before they look at coins and rating.
 */
#include <limits>
#include <set>

#include "platform/camerarig/VirtualCamera.h"
#include "tests/outcome/RaceTestSupport.h"

using namespace Assets::Scripts::Interfaces;

namespace {

class FinishTest : public RaceTest {
protected:
    // Finishers arrive in that order; the player is the one marked.
    // As on the cap: the character no longer takes requests.
    void Arrive(LadderMove& character) {
        character.IsCanMove = false;
        finish->SetWinner(character.GetTransform(), character.IsPlayer);
    }

    // The ladders are set before the arrival because they decide whether the player climbs. The
    // race needs at least place - 1 bots, since Bot(i) throws for an index beyond the list.
    void FinishPlayerAt(int place, int ladders) {
        InventoryOf(*player).SetLaddersCount(ladders);
        for (int i = 0; i < place - 1; ++i) {
            Arrive(Bot(i));
        }
        Arrive(*player);
    }
};

struct PlaceCase {
    int place;
    int coins;
    const char* label;
    // The active flag of the gold place as it appears in the trace, so text and not a number.
    const char* gold;
};

class FinishPlaceTest : public FinishTest, public ::testing::WithParamInterface<PlaceCase> {};

// BotsCount 3 and BaseCoinsCount 10: (3 + 1) / place x 10.
INSTANTIATE_TEST_SUITE_P(Places, FinishPlaceTest,
                         ::testing::Values(PlaceCase{1, 40, "Incredible!", "1"},
                                           PlaceCase{2, 20, "Incredible!", "1"},
                                           PlaceCase{3, 10, "Incredible!", "1"},
                                           PlaceCase{4, 10, "Really Good!", "0"}));

TEST_P(FinishPlaceTest, CoinsWithoutClimbFollowThePlace) {
    const PlaceCase& c = GetParam();
    StartRace(3);
    // All four recorders write into one list, so the comparison below checks the order across the
    // entities and not just the content of each message.
    std::vector<std::string> trace;
    EntityRecorder coinsText(TARV::Entity::UICoinsEarnedText, trace);
    EntityRecorder label(TARV::Entity::UIFinalLabelText, trace);
    EntityRecorder gold(TARV::Entity::UIEntityEndScreenGoldPlace, trace);
    EntityRecorder delay(TARV::Entity::EndScreenDelay, trace);
    OutcomeRecorder outcome;
    FinishPlayerAt(c.place, 0);
    // The division is in integers: for third place 4 / 3 is 1, so third and fourth both earn 10
    // and differ only in label, gold flag and level result.
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(finish->PlayerPlace(), c.place);
    EXPECT_FALSE(finish->IsClimbing());
    const std::vector<std::string> expected = {
        std::string("UIFinalLabelText text ") + c.label, "UICoinsEarnedText text " + std::to_string(c.coins),
        std::string("UIEntityEndScreenGoldPlace active ") + c.gold, "EndScreenDelay active 1"};
    EXPECT_EQ(trace, expected);
    // A level result is sent for the podium only, while the rating message goes out for every
    // place.
    EXPECT_EQ(outcome.Results.size(), c.place <= 3 ? 1u : 0u);
    ASSERT_EQ(outcome.Ratings.size(), 1u);
    // Row 0: points 10 x 1 over a fresh record, rating 1000 - 10 / 50.
    EXPECT_EQ(outcome.Ratings[0].NewSubscribers, 10);
    EXPECT_EQ(DataManager::PlayerData()->CurrentPoints, 10);
    // 10 / 50 is 0 in integers, so the rating has not moved from its start value yet.
    EXPECT_EQ(DataManager::PlayerData()->CurrentRating, 1000);
}

TEST_F(FinishTest, FirstWithFiveLaddersClimbsFiveStepsAndTakesTheThirdMultiplier) {
    StartRace(3);
    OutcomeRecorder outcome;
    std::vector<std::string> trace;
    EntityRecorder delay(TARV::Entity::EndScreenDelay, trace);
    FinishPlayerAt(1, 5);
    // A climb is due, so the arrival itself pays nothing and sends no rating; both follow when the
    // climb has ended.
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(outcome.Ratings.size(), 0u);
    RunFrames(1000);
    EXPECT_FALSE(finish->IsClimbing());
    EXPECT_EQ(FinishChildren("TestSegment"), 5);
    // An effect on every step of the climb, the last included.
    EXPECT_EQ(FinishChildren("TestVFX"), 5);
    EXPECT_EQ(InventoryOf(*player).LaddersCount(), 0);
    // ceil(5 / 2) = 3: MultiplerValues[3] = 4 times the 40 coins of first place.
    EXPECT_EQ(Coins(), 160);
    EXPECT_EQ(outcome.Ratings.size(), 1u);
    EXPECT_EQ(trace, std::vector<std::string>{"EndScreenDelay active 1"});
    EXPECT_EQ(AnimationOf(*player), AnimationType::happyOnLadder);
    // One haptic pulse for each of the five steps.
    EXPECT_EQ(haptics->Pulses().size(), 5u);
    // The climbing views, in order.
    std::vector<CameraTargerEnum> views;
    for (const auto& [view, force] : outcome.Cameras) {
        views.push_back(view);
        EXPECT_FALSE(force);
    }
    // Only the first view is fixed by value; of the others just the number is checked.
    EXPECT_EQ(views.front(), CameraTargerEnum::FinalSceneMultiplayer);
    EXPECT_EQ(views.size(), 5u);
}

TEST_F(FinishTest, SecondWithThirtyLaddersPlacesTheCapOfTwenty) {
    StartRace(3);
    FinishPlayerAt(2, 30);
    // Twenty steps take longer than five, hence more frames than in the test above.
    RunFrames(3000);
    EXPECT_FALSE(finish->IsClimbing());
    // Winners is indexed by place - 1. Both counts are already cut to MaxLadderOnBonusLevel, which
    // the fixture sets to 20, and the 10 ladders above the cap stay in the inventory.
    EXPECT_EQ(finish->Winners().at(1).TotalLadder, 20);
    EXPECT_EQ(finish->Winners().at(1).BonusLadder, 20);
    EXPECT_EQ(FinishChildren("TestSegment"), 20);
    EXPECT_EQ(InventoryOf(*player).LaddersCount(), 10);
    // ceil(20 / 2) = 10: MultiplerValues[10] = 11 times 20 coins.
    EXPECT_EQ(Coins(), 220);
}

TEST_F(FinishTest, FourthWithLaddersDoesNotClimbAndSendsNoLevelResult) {
    StartRace(3);
    OutcomeRecorder outcome;
    std::vector<std::string> trace;
    EntityRecorder iron(TARV::Entity::UIEntityEndScreenIronPlace, trace);
    EntityRecorder place(TARV::Entity::UIClimbPlaceText, trace);
    EntityRecorder label(TARV::Entity::UIFinalLabelText, trace);
    // Taken before the arrival, to show that a player off the podium is not moved.
    const Vector3 where = player->GetTransform().Position();
    FinishPlayerAt(4, 6);
    RunFrames(200);
    EXPECT_FALSE(finish->Winners().at(3).IsNeedClimbOnMultipler);
    EXPECT_EQ(FinishChildren("TestSegment"), 0);
    // (3 + 1) / 4 x 10, with no multiplier, since six ladders are of no use without a climb.
    EXPECT_EQ(Coins(), 10);
    EXPECT_TRUE(outcome.Results.empty());
    EXPECT_EQ(InventoryOf(*player).LaddersCount(), 6);
    EXPECT_TRUE(Near(player->GetTransform().Position(), where));
    const std::vector<std::string> expected = {
        "UIFinalLabelText text Really Good!", "UIClimbPlaceText active 1",
        "UIClimbPlaceText text You are in 4 place!", "UIEntityEndScreenIronPlace active 1"};
    EXPECT_EQ(trace, expected);
}

TEST_F(FinishTest, NoLaddersAllowedOnTheColumnMeansNoClimb) {
    // A cap of 0 rules out the climb even for a winner with ladders. The highest multiplier index
    // is then ceil(0 / 2) = 0, so one entry is enough.
    config.MaxLadderOnBonusLevel = 0;
    config.MultiplerValues = {1};
    StartRace(3);
    OutcomeRecorder outcome;
    FinishPlayerAt(1, 4);
    RunFrames(500);
    EXPECT_FALSE(finish->Winners().at(0).IsNeedClimbOnMultipler);
    EXPECT_EQ(FinishChildren("TestSegment"), 0);
    EXPECT_EQ(InventoryOf(*player).LaddersCount(), 4);
    // The plain 40 coins of first place, and the ladders remain unspent.
    EXPECT_EQ(Coins(), 40);
    EXPECT_EQ(outcome.Ratings.size(), 1u);
}

TEST_F(FinishTest, ShortMultiplierListIsLoggedAndTheLastEntryStandsIn) {
    config.MultiplerValues = {1, 2};
    StartRace(1);
    // Eight ladders ask for entry ceil(8 / 2) = 4, but the list ends at entry 1, so its value 2 is
    // used.
    FinishPlayerAt(1, 8);
    RunFrames(2000);
    EXPECT_FALSE(finish->IsClimbing());
    // (1 + 1) / 1 x 10 x 2.
    EXPECT_EQ(Coins(), 40);
    EXPECT_TRUE(log.Contains("MultiplerValues"));
}

TEST_F(FinishTest, ZeroPointsPerRatingStepKeepsTheStartRating) {
    // The points are divided by this value, and an integer division by zero is undefined in C++,
    // so 0 has to be caught before it.
    config.OneRatingPerPoints = 0;
    StartRace(1);
    OutcomeRecorder outcome;
    FinishPlayerAt(1, 0);
    ASSERT_EQ(outcome.Ratings.size(), 1u);
    EXPECT_EQ(DataManager::PlayerData()->CurrentRating, 1000);
    EXPECT_EQ(Coins(), 20);
}

// The window may be closed on the end screen: what the file holds then is what counts.
class LevelAdvanceTest : public FinishTest, public ::testing::WithParamInterface<int> {};

// One place on the podium and one off it: fourth sends no level result, yet the level has to
// advance all the same.
INSTANTIATE_TEST_SUITE_P(Places, LevelAdvanceTest, ::testing::Values(1, 4));

TEST_P(LevelAdvanceTest, TheLevelAdvanceIsSavedWithThePayoutInAnyPlace) {
    StartRace(3);
    const int level = DataManager::PlayerData()->CurrentLevel;
    FinishPlayerAt(GetParam(), 0);
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, level + 1);
    // Drops the data in memory and loads it again, so the second check reads what was really
    // saved.
    DataManager::Reset();
    DataManager::Init();
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, level + 1);
}

TEST_F(FinishTest, PointsNearTheLimitStayAtItInsteadOfWrapping) {
    StartRace(1);
    // The race adds 10 points, 5 more than fit. Signed overflow is undefined in C++, so the sum
    // has to be limited before it is formed.
    DataManager::PlayerData()->CurrentPoints = std::numeric_limits<int>::max() - 5;
    OutcomeRecorder outcome;
    FinishPlayerAt(1, 0);
    ASSERT_EQ(outcome.Ratings.size(), 1u);
    EXPECT_EQ(DataManager::PlayerData()->CurrentPoints, std::numeric_limits<int>::max());
    // The message carries the total and not the gain. A float cannot hold this integer exactly, so
    // the expected value goes through the same conversion and rounds the same way.
    EXPECT_EQ(outcome.Ratings[0].NewSubscribers, static_cast<float>(std::numeric_limits<int>::max()));
}

TEST_F(FinishTest, LateBotLosesWhereItStandsAndPodiumBotsWalkToTheCap) {
    StartRace(5);
    const Vector3 where = Bot(4).GetTransform().Position();
    for (int i = 0; i < 5; ++i) {
        Arrive(Bot(i));
    }
    // A repeated arrival must not add a sixth record.
    Arrive(Bot(0));
    EXPECT_EQ(finish->Winners().size(), 5u);
    RunFrames(600);
    // The losing animation may be any of these, so the test accepts the whole set.
    const std::set<AnimationType> losing = {AnimationType::lose,  AnimationType::Lose1, AnimationType::Lose2,
                                            AnimationType::Lose3, AnimationType::Lose4, AnimationType::Lose5};
    EXPECT_TRUE(losing.contains(AnimationOf(Bot(4))));
    EXPECT_TRUE(losing.contains(AnimationOf(Bot(3))));
    EXPECT_TRUE(Near(Bot(4).GetTransform().Position(), where));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AnimationOf(Bot(i)), AnimationType::winDance);
        const Vector3 spot = finish->Winners().at(static_cast<std::size_t>(i)).MovePos;
        EXPECT_TRUE(Near(Bot(i).GetTransform().Position(), spot));
        // MultiplerRadius + 0.5 out from the axis, 0.05 above the cap.
        EXPECT_NEAR(Vector3(spot.x, 0, spot.z).Magnitude(), 2.5f, 1e-4f);
    }
    // Bots earn the player nothing; coins are paid only when the player arrives.
    EXPECT_EQ(Coins(), 0);
}

TEST_F(FinishTest, FinishCameraTakesPriorityAndTurnsAroundThePlayer) {
    StartRace(1);
    SceneObject& cameraObject = scene.CreateObject("FinishCamera");
    VirtualCamera& camera = cameraObject.AddComponent<VirtualCamera>();
    camera.Priority = 1;
    finish->_finishCamera = &camera;
    finish->_cameraOffset = Vector3(0, 3, -10);
    // The camera is expected to take over this heading at the finish and to turn on from it.
    player->GetTransform().SetEulerAngles(Vector3(0, 40, 0));
    FinishPlayerAt(1, 0);
    EXPECT_EQ(camera.Priority, 15);
    EXPECT_NEAR(cameraObject.GetTransform().EulerAngles().y, 40, 1e-3f);
    RunFrames(50);
    // 5 degrees a second for a second.
    EXPECT_NEAR(cameraObject.GetTransform().EulerAngles().y, 35, 0.05f);
    // Only the player's height enters the pivot. Its x and z stay 0, so the camera circles the
    // axis of the level, 10 out and 3 above the player.
    const Vector3 expected =
        Quaternion::Euler(0, 35, 0) * Vector3(0, 3, -10) + Vector3(0, player->GetTransform().Position().y, 0);
    EXPECT_TRUE(Near(cameraObject.GetTransform().Position(), expected, 0.05f));
}

TEST_F(FinishTest, SecondArrivalOfOneCharacterIsIgnored) {
    StartRace(2);
    Arrive(Bot(0));
    Arrive(Bot(0));
    Arrive(*player);
    Arrive(*player);
    EXPECT_EQ(finish->Winners().size(), 2u);
    EXPECT_EQ(finish->PlayerPlace(), 2);
    // (2 + 1) / 2 is 1 in integers, times 10. A second payout for the repeated arrival would make
    // it 20.
    EXPECT_EQ(Coins(), 10);
}

TEST_F(FinishTest, ClimbOntoTheCapCallsTheFinishThroughTheSubscription) {
    StartRace(1);
    // Sent before the events are raised, because the arrivals here have to come through OnClimbTop
    // and not through a direct SetWinner call.
    TARV::Emit(TARV::Events::LoadingComplete);
    player->OnClimbTop.Raise(player->GetTransform(), true);
    Bot(0).OnClimbTop.Raise(Bot(0).GetTransform(), false);
    ASSERT_EQ(finish->Winners().size(), 2u);
    EXPECT_EQ(finish->PlayerPlace(), 1);
}

TEST_F(FinishTest, GlobalDestroyRemovesLaddersAndEffectsAndSkipsAFallenPlayer) {
    StartRace(1);
    TARV::Emit(TARV::Events::LoadingComplete);
    FinishPlayerAt(1, 3);
    RunFrames(600);
    EXPECT_EQ(FinishChildren("TestSegment"), 3);
    EXPECT_EQ(FinishChildren("TestVFX"), 3);
    // The player goes before the cleanup, which must therefore cope with a finisher that no longer
    // exists. The player pointer is dangling from here on.
    scene.DestroyImmediate(player->GetObject());
    TARV::Emit(std::make_shared<GlobalDestroy_Message>());
    // Gives the deferred destruction a frame to finish before the children are counted.
    RunFrames(1);
    EXPECT_EQ(finish->GetTransform().ChildCount(), 0);
    EXPECT_TRUE(finish->Winners().empty());
}

TEST_F(FinishTest, AfterARestartMidClimbTheNextRaceShowsAndPaysItsOwnPlace) {
    StartRace(3);
    FinishPlayerAt(1, 6);
    // The climb does not begin with the arrival, so frames run until it does; the limit keeps a
    // climb that never starts from hanging the test.
    for (int frame = 0; frame < 1000 && !finish->IsClimbing(); ++frame) {
        RunFrames(1);
    }
    RunFrames(10);
    ASSERT_TRUE(finish->IsClimbing());
    // The spawner forgets its bots at the destroy; these ones are not its children and stay.
    std::vector<LadderMove*> bots = {&Bot(0), &Bot(1), &Bot(2)};
    TARV::Emit(std::make_shared<GlobalDestroy_Message>());
    // 0 stands for a player without a place, as before any arrival.
    EXPECT_EQ(finish->PlayerPlace(), 0);
    EXPECT_FALSE(finish->IsClimbing());

    // The next race: a bot takes the first podium record, then the player arrives second.
    const int coinsBefore = Coins();
    OutcomeRecorder outcome;
    std::vector<std::string> trace;
    EntityRecorder place(TARV::Entity::UITextEndScreenPlace, trace);
    for (LadderMove* bot : bots) {
        bot->IsCanMove = true;
    }
    // Arrive cleared this flag for the player, so it is set back by hand for the next race.
    player->IsCanMove = true;
    Arrive(*bots[0]);
    // Long enough for a leftover of the interrupted climb to show itself by climbing on or paying
    // out for the bot's arrival.
    RunFrames(300);
    EXPECT_FALSE(finish->IsClimbing());
    EXPECT_EQ(outcome.Ratings.size(), 0u);
    EXPECT_EQ(Coins(), coinsBefore);
    // Ladders kept from the broken climb would start a new one and delay the payout that is
    // checked right after the arrival.
    InventoryOf(*player).SetLaddersCount(0);
    Arrive(*player);
    EXPECT_EQ(finish->PlayerPlace(), 2);
    EXPECT_EQ(trace, std::vector<std::string>{"UITextEndScreenPlace text 2"});
    ASSERT_EQ(outcome.Ratings.size(), 1u);
    // (3 + 1) / 2 x 10 for second place, measured as a difference so that earlier coins do not
    // matter.
    EXPECT_EQ(Coins() - coinsBefore, 20);
}

TEST_F(FinishTest, RestartTapIsTakenOncePerLevel) {
    StartRace(1);
    CoverRecorder covers;
    TARV::Emit(TARV::Events::RestartGame_ButtonClicked);
    TARV::Emit(TARV::Events::RestartGame_ButtonClicked);
    EXPECT_EQ(covers.Covers, 1);
    // The level's destroy makes the next tap count again, so the total goes to 2 and not to 3.
    TARV::Emit(std::make_shared<GlobalDestroy_Message>());
    TARV::Emit(TARV::Events::RestartGame_ButtonClicked);
    EXPECT_EQ(covers.Covers, 2);
}

}  // namespace
