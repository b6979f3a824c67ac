/*
 * Tests the start of a race: the crowd placed before the tower, the run to the ladders, the
 * countdown and the hand-over of a new player. The fixture wires a start controller to the level,
 * the spawner, the player and a real countdown, then sends the loading message that places the
 * characters. Starting sets them all running; bots may climb as soon as they arrive, while the
 * player waits for the countdown. Results are read from the characters and from the recorded
 * camera switches.
 */
#include "characters/PlayerSpawner.h"
#include "characters/StartController.h"
#include "characters/StartGameTimer.h"
#include "content/RaceContent.h"
#include "platform/animation/Animator.h"
#include "platform/camerarig/VirtualCamera.h"
#include "tests/outcome/RaceTestSupport.h"

using namespace Assets::Scripts::Interfaces;

namespace {

class RaceStartTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // The nearest and the farthest distance from the wall at which characters may be placed.
        config.StartDistanceFromLadder = {2.0f, 4.0f};
        config.StartCameraControllerTemplate = "TestStartCamera";
        // The builder adds nothing; the name only has to be known when the start controller asks
        // for its camera.
        ResourceCatalogue::RegisterTemplate("TestStartCamera", [](SceneObject&) {});
    }

    // The race of the fixture with a start controller and the real countdown.
    void Prepare(int bots) {
        StartRace(bots);
        SceneObject& countdown = scene.CreateObject("Countdown");
        animator = &countdown.AddComponent<Animator>();
        animator->SetController(CountdownController());
        timer = &countdown.AddComponent<StartGameTimer>();
        timer->animator = animator;
        start = &scene.CreateObject("Start").AddComponent<StartController>();
        start->LevelGenerator = generator;
        start->Spawner = spawner;
        start->Player = player;
        start->_startGameTimer = timer;
        // All characters are held back, so a flag found true later can only have been set by the
        // start sequence.
        player->IsCanMove = false;
        for (int i = 0; i < bots; ++i) {
            Bot(i).IsCanMove = false;
        }
        // Sent last, because the crowd is placed in answer to it and the controller needs its
        // level, spawner and player by then.
        TARV::Emit(std::make_shared<LoadingStage_Message>(3));
    }

    // Measures along the ground only: the height of the foot is used for both points, so a
    // difference in height does not count.
    float DistanceFromColumn(const LadderMove& move) {
        const Vector3 foot = start->GetMiddleCapturedCellsPosition(move);
        const Vector3 p = move.GetTransform().Position();
        return Vector3::Distance(Vector3(p.x, foot.y, p.z), foot);
    }

    Animator* animator = nullptr;
    StartGameTimer* timer = nullptr;
    StartController* start = nullptr;
};

TEST_F(RaceStartTest, CrowdStandsOutFromTheWallThePlayerAtTheFarEdgeFacingAway) {
    Prepare(4);
    // Four bots and the player, who comes first in the list.
    ASSERT_EQ(start->characters.size(), 5u);
    EXPECT_EQ(start->characters[0].Character.Get(), player);
    EXPECT_NEAR(DistanceFromColumn(*player), 4.0f, 1e-4f);
    // Column 0's forward points away from the tower: so does the player.
    EXPECT_TRUE(Near(player->GetTransform().Forward(), Column(0).GetTransform().Forward()));
    for (int i = 0; i < 4; ++i) {
        const float d = DistanceFromColumn(Bot(i));
        // Bots may stand anywhere between the two limits; the small margin allows for rounding of
        // the positions.
        EXPECT_GE(d, 2.0f - 1e-4f);
        EXPECT_LE(d, 4.0f + 1e-4f);
    }
    EXPECT_NE(start->StartCamera(), nullptr);
}

TEST_F(RaceStartTest, WithoutBotsOnlyThePlayerRuns) {
    Prepare(0);
    ASSERT_EQ(start->characters.size(), 1u);
    start->StartGame();
    loop.Run(200);
    // The run is over once everybody has arrived, and it must end as well when there are no bots
    // to wait for.
    EXPECT_FALSE(start->IsMoveCharacters());
    EXPECT_TRUE(
        Near(player->GetTransform().Position(), start->GetMiddleCapturedCellsPosition(*player), 1e-3f));
}

TEST_F(RaceStartTest, BotsClimbOnArrivalAndThePlayerWhenTheCountdownEnds) {
    Prepare(2);
    OutcomeRecorder outcome;
    // Starts the race through the button's event instead of a direct call, which also tests that
    // the controller listens to it.
    TARV::Emit(TARV::Events::StartGame_ButtonClicked);
    EXPECT_TRUE(start->IsMoveCharacters());
    EXPECT_EQ(AnimationOf(*player), AnimationType::run);
    // Bots run at least 3 units a second: 4 units take under 1.5 s; the countdown takes 3.
    loop.RunSeconds(1.5f);
    EXPECT_TRUE(Bot(0).IsCanMove);
    EXPECT_TRUE(Bot(1).IsCanMove);
    // The player has arrived as well but is still held: only the end of the countdown releases it.
    EXPECT_FALSE(player->IsCanMove);
    EXPECT_FALSE(start->IsMoveCharacters());
    EXPECT_EQ(AnimationOf(*player), AnimationType::idleLadder);
    // Brings the total to 3.1 seconds, just past the countdown of 3.
    loop.RunSeconds(1.6f);
    EXPECT_TRUE(player->IsCanMove);
    // Must stop the test when it fails, since reading the last element of an empty list is
    // undefined.
    ASSERT_FALSE(outcome.Cameras.empty());
    EXPECT_EQ(outcome.Cameras.back(), std::make_pair(CameraTargerEnum::GamePlay, false));
}

TEST_F(RaceStartTest, SecondStartIsIgnoredUntilTheNextCrowdIsPlaced) {
    Prepare(1);
    OutcomeRecorder outcome;
    start->StartGame();
    loop.RunSeconds(0.5f);
    const Vector3 halfway = player->GetTransform().Position();
    // A second start in the middle of the run. Had it any effect, the race would be released
    // twice.
    start->StartGame();
    EXPECT_TRUE(start->IsStarted());
    // With the half second before, this covers the whole countdown and leaves time for a second
    // release to show up.
    loop.RunSeconds(3.0f);
    int gameplay = 0;
    for (const auto& [view, force] : outcome.Cameras) {
        gameplay += view == CameraTargerEnum::GamePlay ? 1 : 0;
    }
    // The switch to the game view marks the release, so exactly one of them means exactly one
    // start.
    EXPECT_EQ(gameplay, 1);
    EXPECT_NE(player->GetTransform().Position(), halfway);
    // The next stage places a new crowd, and that makes the controller ready to start again.
    TARV::Emit(std::make_shared<RestartStage_Message>(3));
    EXPECT_FALSE(start->IsStarted());
}

TEST_F(RaceStartTest, PlayerKnockedOffDuringTheRunIsNotReleased) {
    Prepare(1);
    OutcomeRecorder outcome;
    start->StartGame();
    loop.RunSeconds(0.5f);
    // What a fall does to the movement: it goes at the end of the frame.
    scene.Destroy(*player);
    loop.RunSeconds(3.0f);
    // A runner that no longer exists must not keep the run going forever.
    EXPECT_FALSE(start->IsMoveCharacters());
    // The countdown has ended by now, 3.5 seconds after the start, but without a player there is
    // nobody to switch the view to.
    for (const auto& [view, force] : outcome.Cameras) {
        EXPECT_NE(view, CameraTargerEnum::GamePlay);
    }
}

TEST_F(RaceStartTest, LoadingCompletePutsTheStartCameraOnThePlayerAndForcesTheMenuView) {
    Prepare(1);
    OutcomeRecorder outcome;
    TARV::Emit(TARV::Events::LoadingComplete);
    EXPECT_TRUE(Near(start->StartCamera()->GetTransform().Position(), player->GetTransform().Position()));
    ASSERT_EQ(outcome.Cameras.size(), 1u);
    // The menu view is forced, unlike the switch to the game view, which is recorded with false.
    EXPECT_EQ(outcome.Cameras[0], std::make_pair(CameraTargerEnum::MainMenu, true));
}

TEST_F(RaceStartTest, CountdownRunsItsCallbackOnceWhenItsStateIsLeft) {
    Prepare(0);
    int calls = 0;
    timer->StartTimer([&calls] { ++calls; });
    loop.RunSeconds(2.0f);
    EXPECT_EQ(calls, 0);
    // 3.5 seconds in total, past the end of the countdown, whereas the first check at 2 seconds
    // fell inside it.
    loop.RunSeconds(1.5f);
    EXPECT_EQ(calls, 1);
    // Replayed with nothing stored: nothing runs.
    animator->SetTrigger(StartGameTimer::PlayTrigger);
    // Long enough for a complete second countdown, so a callback that had been kept would have run
    // again.
    loop.RunSeconds(3.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(RaceStartTest, SpawnerHandsTheNewPlayerToEveryoneAndRemovesItAtTheGlobalDestroy) {
    Prepare(1);
    config.PlayerTemplate = "Player";
    // The changed configuration is registered before the data manager is reset and started again,
    // so that the manager can load the new player template.
    ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data", std::make_shared<DataConfigAsset>(config));
    DataManager::Reset();
    DataManager::Init();
    SceneObject& cameraObject = scene.CreateObject("PlayerCamera");
    VirtualCamera& camera = cameraObject.AddComponent<VirtualCamera>();
    SceneObject& spawnerObject = scene.CreateObject("PlayerSpawner");
    PlayerSpawner& spawnerComponent = spawnerObject.AddComponent<PlayerSpawner>();
    spawnerComponent._startController = start;
    spawnerComponent._finishController = finish;
    spawnerComponent._playerCamera = &camera;
    spawnerComponent._levelGenerator = generator;
    spawnerComponent._ladderParent = spineParent;
    spawnerComponent.rating = rating;

    // The spawner creates its player in answer to this message, so all its references have to be
    // set before.
    TARV::Emit(std::make_shared<RestartStage_Message>(1));
    ASSERT_EQ(spawnerObject.GetTransform().ChildCount(), 1);
    LadderMove* created = spawnerObject.GetTransform().GetChild(0)->GetObject().GetComponent<LadderMove>();
    ASSERT_NE(created, nullptr);
    // Everyone who was handed the old player must now refer to the same new object.
    EXPECT_EQ(start->Player.Get(), created);
    EXPECT_EQ(finish->Player.Get(), created);
    EXPECT_EQ(rating->Player(), created);
    EXPECT_EQ(camera.Follow.Get(), &created->GetObject());
    EXPECT_EQ(camera.LookAt.Get(), &created->GetObject());
    EXPECT_EQ(created->LevelGenerator.Get(), generator);
    EXPECT_EQ(created->Position(), Vector2Int(0, 0));

    TARV::Emit(std::make_shared<GlobalDestroy_Message>());
    // Removal takes effect at the end of a frame, so the child count is read only after this step.
    loop.Step();
    EXPECT_EQ(spawnerObject.GetTransform().ChildCount(), 0);
    // The controller does not keep the player alive: its reference reads as null once the object
    // is gone.
    EXPECT_EQ(start->Player.Get(), nullptr);
}

}  // namespace
