#include <cmath>
#include <string>

#include "bots/BotController.h"
#include "bots/BotSpawner.h"
#include "characters/PlayerSpawner.h"
#include "characters/StartController.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "outcome/ResourceManager.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/core/Mathf.h"
#include "platform/render/Camera.h"
#include "tests/sim/RaceFixture.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Assets::Scripts::Manager::DifficultyManager;
using Assets::Scripts::Manager::ResourceManager;

class WholeRaceTest : public RaceFixture {
protected:
    // Bots climb only when a test drives them, so that the order of arrival is the test's.
    void HoldBots() {
        // Only the controller is switched off. The bot's LadderMove still works, so Drive or
        // SetMove can move it later.
        for (LadderMove* bot : session->Bots()) {
            if (auto* controller = bot->GetComponent<BotController>()) {
                controller->SetEnabled(false);
            }
        }
    }

    bool Finished(const LadderMove& character) const {
        // Arrival is read from the finish's own winner records, matched by object identity, so the
        // order of the records is the order in which the test let characters in.
        for (const FinishController::WinnerType& record : session->Finish()->Winners()) {
            if (record.WinnerTransform.Get() == &character.GetObject()) {
                return true;
            }
        }
        return false;
    }

    // Drives the character to the cap and waits for its arrival at the finish.
    void Climb(LadderMove& character) {
        session->Drive(character, 1.0f, 11).Attacks = false;
        // A fatal assertion inside a helper leaves only the helper. The calling test goes on with
        // the failure recorded, so its later checks may fail as a consequence.
        ASSERT_GE(RunUntil([&] { return Finished(character); }, 6000), 0) << character.GetObject().Name;
    }

    // Drives the player to the cap, gives him ladders as he steps onto it, and waits for the payout.
    void ClimbPlayerWithLadders(int ladders) {
        LadderMove& player = *session->Player();
        session->Drive(player, 1.0f, 5).Attacks = false;
        // Onto the cap: no more requests, and the finish reads the count a second later.
        ASSERT_GE(RunUntil([&] { return !player.IsCanMove; }, 6000), 0);
        // Replaces whatever the climb left in the inventory, so the payout follows from the
        // argument alone. Set earlier, the count could still change on the way up.
        player.Inventory->SetLaddersCount(ladders);
        // RunUntil tests its condition before the first step, so this wait ends at once if the
        // session already holds a rating.
        ASSERT_GE(RunUntil([&] { return !session->Ratings().empty(); }, 6000), 0);
    }

    // Drives the player to the cap and checks how the finish view comes in and whether it circles.
    void FinishViewAfterTheClimb(bool reduced) {
        const CameraBrain* brain = session->GetScene().FindObjectOfType<CameraBrain>();
        ASSERT_NE(brain, nullptr);
        VirtualCamera* finishCamera = session->Finish()->_finishCamera.Get();
        ASSERT_NE(finishCamera, nullptr);
        session->Drive(*session->Player(), 1.0f, 5).Attacks = false;
        int frames = 0;
        // Stops on the very frame the finish camera goes live, since a cut and a glide can only be
        // told apart before the blend has had time to finish. The frame limit keeps a race that
        // gets stuck from hanging the test; the assertion after the loop reports it.
        while (VirtualCamera::Live() != finishCamera && frames++ < 6000) {
            session->Step();
        }
        ASSERT_EQ(VirtualCamera::Live(), finishCamera);
        // How far the picture still is from the finish camera on the frame of the switch: about
        // zero after a cut, clearly more when a blend has only begun.
        const float landed =
            Vector3::Distance(brain->OutputPosition(), finishCamera->GetTransform().Position());
        if (reduced) {
            EXPECT_FALSE(brain->IsBlending()) << "the finish view cuts in";
            EXPECT_LT(landed, 1e-3f);
        } else {
            EXPECT_TRUE(brain->IsBlending()) << "the finish view glides in";
            EXPECT_GT(landed, 0.1f);
        }
        const float heading = finishCamera->GetTransform().EulerAngles().y;
        session->Step(60);
        // The remainder wraps the difference into -180 to 180 degrees, so a turn from 359 to 1
        // counts as 2 degrees and not 358.
        const float turned =
            std::fabs(std::remainder(finishCamera->GetTransform().EulerAngles().y - heading, 360.0f));
        if (reduced) {
            EXPECT_LT(turned, 1e-3f) << "no circling";
        } else {
            EXPECT_GT(turned, 1.0f) << "the view circles the finish";
        }
    }

    static int Coins() {
        return ResourceManager::GetResourceCountByType(ResourceManager::ResourceType::Coins, false);
    }

    // The record as saved: read back from the file.
    static PlayerSaveDataObject SavedRecord() {
        // The copy is taken before Reset, so that the live values can be put back into the
        // reloaded record. The test then goes on from the state it had, including values that were
        // not yet saved.
        PlayerSaveDataObject live = *DataManager::PlayerData();
        DataManager::Reset();
        DataManager::Init();
        PlayerSaveDataObject saved = *DataManager::PlayerData();
        *DataManager::PlayerData() = live;
        return saved;
    }
};

// The levelResult flag says whether a level result is sent at all, not what it holds: the one sent
// for a podium finish carries false.
struct PlaceCase {
    int place;
    int coins;
    bool levelResult;
};

class WholeRacePlaceTest : public WholeRaceTest, public ::testing::WithParamInterface<PlaceCase> {};

// Three bots and 10 base coins: (3 + 1) / place x 10, no multiplier without ladders.
INSTANTIATE_TEST_SUITE_P(Places, WholeRacePlaceTest,
                         ::testing::Values(PlaceCase{1, 40, true}, PlaceCase{2, 20, true},
                                           PlaceCase{3, 10, true}, PlaceCase{4, 10, false}));

// Lets place - 1 bots finish one after another before the player climbs, so the place is fixed by
// the test and not by speed. Fourth place uses up all three bots, which is why their number is
// asserted first.
TEST_P(WholeRacePlaceTest, PlayerFinishesAtThePlaceAndIsPaid) {
    const PlaceCase& c = GetParam();
    TuneSmallTower();
    Boot(0);
    ASSERT_EQ(session->Bots().size(), 3u);
    HoldBots();
    ASSERT_GE(StartAndRelease(), 0);
    const std::vector<LadderMove*> bots = session->Bots();
    for (int i = 0; i < c.place - 1; ++i) {
        Climb(*bots[static_cast<std::size_t>(i)]);
    }
    ClimbPlayerWithLadders(0);
    EXPECT_EQ(session->Finish()->PlayerPlace(), c.place);
    // The division by place is a whole-number one: third place gets 4 / 3 = 1 times 10 coins, the
    // same as fourth with 4 / 4 = 1. The balance starts from a fresh save, so it equals the
    // payout.
    EXPECT_EQ(Coins(), c.coins);
    ASSERT_EQ(session->Ratings().size(), 1u);
    EXPECT_EQ(session->LevelResults(), c.levelResult ? std::vector<bool>{false} : std::vector<bool>{});
    // A podium finish raises the difficulty; fourth place sends no result.
    EXPECT_EQ(DifficultyManager::DifficultyLevel(), c.levelResult ? 1 : 0);

    const PrepareRatingWindow_Message& rating = session->Ratings()[0];
    const PlayerSaveDataObject saved = SavedRecord();
    EXPECT_EQ(saved.CurrentPoints, rating.NewSubscribers);
    EXPECT_EQ(static_cast<float>(saved.CurrentRating), rating.NewRating);
    // Points: 5 per row on the shipped asset, the player standing on the top row (23).
    EXPECT_EQ(rating.NewSubscribers, DataManager::BaseDataSO()->BasePointsCount * 24);
    // SavedRecord has put the live record back, so this compares the file with the live value and
    // shows that a raised difficulty was written as well as set.
    EXPECT_EQ(saved.DifficultyLevel, DifficultyManager::DifficultyLevel());
}

TEST_F(WholeRaceTest, FirstWithFiveLaddersClimbsTheMultiplierColumn) {
    TuneSmallTower();
    Boot(0);
    HoldBots();
    ASSERT_GE(StartAndRelease(), 0);
    ClimbPlayerWithLadders(5);
    const DataConfigAsset& config = *DataManager::BaseDataSO();
    // ceil(5 / LaddersPerOneMultipler 2) = 3.
    ASSERT_EQ(config.LaddersPerOneMultipler, 2);
    // First place is worth (3 + 1) / 1 x 10 = 40 coins before the multiplier. The lookup with at()
    // throws if the table is too short, where plain indexing would read past its end.
    EXPECT_EQ(Coins(), 40 * config.MultiplerValues.at(3));
    EXPECT_EQ(session->Player()->Inventory->LaddersCount(), 0);
    // The five ladders stay on the column; the flashes go by themselves within a second.
    const auto under = [&](const char* name) {
        int count = 0;
        for (const Transform* child : session->Finish()->GetTransform().Children()) {
            // Objects marked for destruction can still hang under the finish until the frame ends,
            // so they are left out of the count.
            count += child->GetObject().Name == name && !child->GetObject().IsPendingDestroy() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(under(config.LadderTemplate.c_str()), 5);
    EXPECT_GT(under(config.MultiplayerVFX.c_str()), 0);
    session->Step(40);
    EXPECT_EQ(under(config.MultiplayerVFX.c_str()), 0);
    EXPECT_EQ(session->LevelResults(), std::vector<bool>{false});
    ASSERT_EQ(session->Ratings().size(), 1u);
    const PlayerSaveDataObject saved = SavedRecord();
    EXPECT_EQ(saved.CurrentPoints, session->Ratings()[0].NewSubscribers);
    EXPECT_EQ(static_cast<float>(saved.CurrentRating), session->Ratings()[0].NewRating);
    EXPECT_EQ(saved.DifficultyLevel, 1);
}

TEST_F(WholeRaceTest, ThirtyLaddersAreCappedOnTheColumn) {
    TuneSmallTower();
    Boot(0);
    HoldBots();
    ASSERT_GE(StartAndRelease(), 0);
    ClimbPlayerWithLadders(30);
    const DataConfigAsset& config = *DataManager::BaseDataSO();
    const int cap = config.MaxLadderOnBonusLevel;
    // Guards the premise: with a cap of 30 or more nothing would be held back, and the checks
    // below would not test capping.
    ASSERT_LT(cap, 30);
    // Ladders beyond the cap are not used up; they stay in the inventory.
    EXPECT_EQ(session->Player()->Inventory->LaddersCount(), 30 - cap);
    EXPECT_EQ(session->Finish()->Winners().at(0).BonusLadder, cap);
    // Rounds up in whole numbers: 5 ladders at 2 per step give (5 + 2 - 1) / 2 = 3, while 4 give 5
    // / 2 = 2.
    const int index = (cap + config.LaddersPerOneMultipler - 1) / config.LaddersPerOneMultipler;
    EXPECT_EQ(Coins(), 40 * config.MultiplerValues.at(static_cast<std::size_t>(index)));
    EXPECT_EQ(session->LevelResults(), std::vector<bool>{false});
    ASSERT_EQ(session->Ratings().size(), 1u);
    const PlayerSaveDataObject saved = SavedRecord();
    EXPECT_EQ(saved.CurrentPoints, session->Ratings()[0].NewSubscribers);
    EXPECT_EQ(saved.DifficultyLevel, 1);
}

// Sends a bot into the player twice, with a restart in between. Starting at difficulty 2 leaves
// room to see both outcomes: the first fall keeps 2 and the second in a row brings 1.
TEST_F(WholeRaceTest, PlayerKnockedOffLosesAndTheDifficultyHoldsAfterOneFall) {
    TuneSmallTower();
    Boot(2);
    HoldBots();
    ASSERT_GE(StartAndRelease(), 0);
    LadderMove& player = *session->Player();
    // The nearest bot walks along the bottom row into the player's column.
    LadderMove* bot = session->Bots().front();
    // The reference turns false once the player is destroyed, which is how the test notices the
    // fall. The plain reference above gives no such sign and must not be used after that.
    const Ref<LadderMove> watched = &player;
    const int frames = RunUntil(
        [&] {
            if (!watched) {
                return true;
            }
            // The condition also does the driving, since RunUntil calls it before each step. A new
            // move is asked for only when the last horizontal one is over.
            if (!bot->IsHorizontalMove()) {
                bot->SetMove(Vector2(-1, 0));
            }
            return false;
        },
        3000);
    ASSERT_GE(frames, 0);
    // True marks a lost level, the opposite of the false a podium finish sends.
    EXPECT_EQ(session->LevelResults(), std::vector<bool>{true});
    ASSERT_EQ(session->Ratings().size(), 1u);
    EXPECT_EQ(DifficultyManager::DifficultyLevel(), 2);
    // A fall pays the base coins.
    EXPECT_EQ(Coins(), DataManager::BaseDataSO()->BaseCoinsCount);
    const PlayerSaveDataObject saved = SavedRecord();
    EXPECT_EQ(saved.CurrentPoints, session->Ratings()[0].NewSubscribers);
    EXPECT_EQ(saved.DifficultyLevel, 2);

    // A second fall in a row lowers it.
    session->Step(10);
    session->TapRestart();
    ASSERT_TRUE(session->RunUntilReady());
    // The restart has built new bots whose controllers are on, so they are held again before the
    // start.
    HoldBots();
    ASSERT_GE(StartAndRelease(), 0);
    // The player and the rival are fetched anew, because the pointers from the first race belong
    // to the level that was torn down.
    const Ref<LadderMove> second = session->Player();
    LadderMove* rival = session->Bots().front();
    ASSERT_GE(RunUntil(
                  [&] {
                      if (!second) {
                          return true;
                      }
                      if (!rival->IsHorizontalMove()) {
                          rival->SetMove(Vector2(-1, 0));
                      }
                      return false;
                  },
                  3000),
              0);
    EXPECT_EQ(DifficultyManager::DifficultyLevel(), 1);
    // A fall keeps the level number.
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, 1);
}

TEST_F(WholeRaceTest, RestartCyclesKeepTheObjectCountAndAdvanceOneLevelPerWin) {
    TuneSmallTower();
    Tune([](DataConfigAsset& c) {
        c.CylinderWidthStep = 0;
        c.CylinderHeightStep = 0;
        c.BaseCylinderHeight = 12;
    });
    Boot(0);
    int afterDestroy = -1;
    for (int cycle = 0; cycle < 50; ++cycle) {
        SCOPED_TRACE(cycle);
        HoldBots();
        const int level = DataManager::PlayerData()->CurrentLevel;
        ASSERT_GE(StartAndRelease(), 0);
        ClimbPlayerWithLadders(cycle % 3);
        ASSERT_GE(RunUntil([&] { return !session->Finish()->IsClimbing(); }, 3000), 0);
        session->TapRestart();
        // Tapped again while the cover closes: ignored.
        session->Step();
        session->TapRestart();
        const int destroys = session->GlobalDestroys();
        ASSERT_GE(RunUntil([&] { return session->GlobalDestroys() > destroys; }, 600), 0);
        // The destroys of the global destroy happen at the end of its frame.
        session->Step();
        const int count = session->GetScene().ObjectCount();
        if (afterDestroy < 0) {
            afterDestroy = count;
        }
        EXPECT_EQ(count, afterDestroy);
        ASSERT_TRUE(session->RunUntilReady());
        // One level per win: the payout raised it, the restart did not raise it again.
        EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, level + 1);
        PlayerSpawner* spawner = session->GetScene().FindObjectOfType<PlayerSpawner>();
        EXPECT_EQ(spawner->GetTransform().ChildCount(), 1);
    }
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, 51);
}

TEST_F(WholeRaceTest, DoubleStartAndDoubleRestartChangeNothingExtra) {
    TuneSmallTower();
    Boot(0);
    HoldBots();
    session->TapStart();
    session->TapStart();
    session->Step();
    session->TapStart();
    StartController& start = *session->Start();
    const std::size_t runners = start.characters.size();
    ASSERT_GE(StartAndRelease(), 0);
    EXPECT_EQ(start.characters.size(), runners);
    const int level = DataManager::PlayerData()->CurrentLevel;
    ClimbPlayerWithLadders(0);
    // Two cover events (two restart messages) before the level is rebuilt.
    TARV::Emit(std::make_shared<RestartGame_Message>(true));
    TARV::Emit(std::make_shared<RestartGame_Message>(true));
    ASSERT_TRUE(session->RunUntilReady());
    session->Step(30);
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, level + 1);
    EXPECT_EQ(session->LevelsReady(), 2);
    EXPECT_EQ(session->GlobalDestroys(), 1);
    EXPECT_EQ(session->GetScene().FindObjectOfType<PlayerSpawner>()->GetTransform().ChildCount(), 1);
    // One player and the new level's bots, nobody twice.
    EXPECT_EQ(session->GetScene().FindObjectsOfType<LadderMove>().size(),
              static_cast<std::size_t>(DataManager::PlayerData()->BotsCount + 1));
}

TEST_F(WholeRaceTest, CamerasFollowTheRace) {
    TuneSmallTower();
    Boot(0);
    HoldBots();
    VirtualCamera* finishCamera = session->Finish()->_finishCamera.Get();
    ASSERT_NE(finishCamera, nullptr);
    // Whichever camera is live after the boot serves as the rig. The pointer is kept to check at
    // the end that the same camera is live again after the restart.
    const VirtualCamera* rig = VirtualCamera::Live();
    ASSERT_NE(rig, nullptr);
    EXPECT_NE(rig, finishCamera);
    // The menu view was forced at loading complete: the rig stands on it.
    const SceneObject* menu = session->GetScene().Find("MenuView");
    ASSERT_NE(menu, nullptr);
    EXPECT_LT(Vector3::Distance(rig->GetTransform().Position(), menu->GetTransform().Position()), 1e-3f);
    ASSERT_GE(StartAndRelease(), 0);
    // After the countdown the rig glides to the view that follows the player.
    const SceneObject* follow = session->GetScene().Find("PlayerCamera");
    ASSERT_NE(follow, nullptr);
    // Measured on release and again one frame later. A distance that has shrunk but is not yet
    // zero is a glide; a cut would fail the lower limit below.
    const float before = Vector3::Distance(rig->GetTransform().Position(), follow->GetTransform().Position());
    session->Step();
    const float next = Vector3::Distance(rig->GetTransform().Position(), follow->GetTransform().Position());
    EXPECT_GT(next, 0.01f);
    session->Step(90);
    EXPECT_LT(Vector3::Distance(rig->GetTransform().Position(), follow->GetTransform().Position()), 0.5f);
    EXPECT_LT(next, before);
    ClimbPlayerWithLadders(0);
    session->Step();
    // The finish camera takes over by priority: 15 after the player's finish, and back to 0 after
    // the restart, when the rig is live again.
    EXPECT_EQ(finishCamera->Priority, 15);
    EXPECT_EQ(VirtualCamera::Live(), finishCamera);
    session->TapRestart();
    ASSERT_TRUE(session->RunUntilReady());
    EXPECT_EQ(finishCamera->Priority, 0);
    EXPECT_EQ(VirtualCamera::Live(), rig);
}

// Degrees between two points around the vertical axis through axis.
float AngleAround(const Vector3& axis, const Vector3& a, const Vector3& b) {
    // Angles are measured in the horizontal plane, so height plays no part. The remainder wraps
    // their difference at a full turn: points at 179 and -179 degrees are 2 degrees apart, not
    // 358.
    const float angleA = std::atan2(a.x - axis.x, a.z - axis.z);
    const float angleB = std::atan2(b.x - axis.x, b.z - axis.z);
    return std::fabs(std::remainder(angleA - angleB, 2 * Mathf::PI)) * Mathf::Rad2Deg;
}

// Leaves out height, so a camera above or below the player is judged only by how far it stands
// from the tower's axis.
float DistanceFromAxis(const Vector3& axis, const Vector3& point) {
    return std::hypot(point.x - axis.x, point.z - axis.z);
}

TEST_F(WholeRaceTest, TheCameraGoesRoundTheTowerWithThePlayer) {
    TuneSmallTower();
    Boot(0);
    HoldBots();
    ASSERT_GE(StartAndRelease(), 0);
    // Lets the glide from the menu view run out first; during it the camera would not yet meet the
    // limits below.
    session->Step(90);
    LadderMove& player = *session->Player();
    const LevelGenerator& generator = *session->Generator();
    const int columns = static_cast<int>(generator.LadderParentList.size());
    ASSERT_GT(columns, 4);
    const Vector3 axis = generator.GetTransform().Position();
    const Camera* main = Camera::Main();
    ASSERT_NE(main, nullptr);

    // Whole-tower walk, right then back left, across the seam between the last column and the first
    // both ways.
    for (const float side : {1.0f, -1.0f}) {
        int steps = 0;
        int lastColumn = player.Position().x;
        float widestAngle = 0;
        // Two steps more than a full circle, 18 on a tower of 16 columns, cross the seam from any
        // starting column. The frame limit ends the loop if the player gets stuck, and the step
        // count then fails.
        for (int frame = 0; frame < 6000 && steps < columns + 2; ++frame) {
            if (!player.IsHorizontalMove()) {
                ASSERT_TRUE(player.SetMove(Vector2(side, 0)))
                    << "no ladder beside column " << player.Position().x << " on row " << player.Position().y;
            }
            session->Step();
            // Counts changes of column and not requests. Comparing for inequality makes the jump
            // between the last column and the first one step like the others.
            if (player.Position().x != lastColumn) {
                lastColumn = player.Position().x;
                ++steps;
            }
            const Vector3 eye = main->GetTransform().Position();
            const Vector3 body = player.GetTransform().Position();
            // Outside the tower, on the player's side, looking at the player.
            ASSERT_GT(DistanceFromAxis(axis, eye), DistanceFromAxis(axis, body) + 3.0f) << "frame " << frame;
            // Checked on each frame, not only at the end of a step, so a camera that swings the
            // long way round at the seam is caught while it does so.
            const float around = AngleAround(axis, eye, body);
            widestAngle = std::max(widestAngle, around);
            ASSERT_LT(around, 25.0f) << "frame " << frame;
            const float look = Vector3::Angle(main->GetTransform().Forward(), body - eye);
            ASSERT_LT(look, 20.0f) << "frame " << frame;
        }
        EXPECT_EQ(steps, columns + 2) << side;
        // The camera does lag behind a step: it swings, it does not stick to the player.
        EXPECT_GT(widestAngle, 0.5f) << side;
    }
}

TEST_F(WholeRaceTest, ReducedMotionCutsToThePlayerViewAndHoldsTheFinishViewStill) {
    TuneSmallTower();
    Boot(0);
    HoldBots();
    // Switched on after the boot but before the start, so it is in force when the countdown hands
    // over to the player's view.
    DataManager::GameSettings()->ReducedMotion = true;
    ASSERT_GE(StartAndRelease(), 0);
    const VirtualCamera* rig = VirtualCamera::Live();
    const SceneObject* follow = session->GetScene().Find("PlayerCamera");
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(follow, nullptr);
    // The countdown's switch to the player's view landed at once, and it stays on it.
    EXPECT_LT(Vector3::Distance(rig->GetTransform().Position(), follow->GetTransform().Position()), 1e-3f);
    session->Step();
    EXPECT_LT(Vector3::Distance(rig->GetTransform().Position(), follow->GetTransform().Position()), 0.05f);

    // The same climb as in the next test, here expecting a cut and a still view.
    FinishViewAfterTheClimb(true);
}

TEST_F(WholeRaceTest, WithoutReducedMotionTheFinishViewGlidesInAndCircles) {
    TuneSmallTower();
    Boot(0);
    HoldBots();
    // Makes sure the glide is tested with the default setting, so this test and the one above
    // cover both values.
    ASSERT_FALSE(DataManager::GameSettings()->ReducedMotion);
    ASSERT_GE(StartAndRelease(), 0);
    FinishViewAfterTheClimb(false);
}

}  // namespace
