/*
 * Boots the game headless with its looks and sounds registered, steps it frame by frame and
 * compares what is drawn, posed and played with the state of the game behind it. The fixture
 * builds the stage on top of the booted scene. Tests that need the level first wait for its ready
 * message in the captured log, while the figure tests spawn their own characters after the boot. A
 * change to the game is usually followed by one or more steps of the loop before its effect is
 * read. The last part needs no booted game: it checks the camera's framing with a small projection
 * of its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/CharacterAnimationsController.h"
#include "characters/CharacterInventory.h"
#include "characters/CrownScript.h"
#include "characters/LadderMove.h"
#include "characters/NameLabel.h"
#include "characters/PlayerMovingInput.h"
#include "content/CharacterFigure.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "content/LadderColumnView.h"
#include "content/RaceOverlay.h"
#include "content/SoundCues.h"
#include "content/StageCamera.h"
#include "game/GameManager.h"
#include "level/Ladder.h"
#include "level/LadderTrigger.h"
#include "level/LevelGenerator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "services/AudioData.h"
#include "tests/support/BootedGame.h"

namespace {

// The game booted headless with its looks and sounds, as the window runs it.
class VisualsTest : public BootedGameTest {
protected:
    // The base class boots first because the stage is built into its scene, which is dereferenced
    // here.
    void SetUp() override {
        BootedGameTest::SetUp();
        BuildStage(*scene);
    }
    // The looks are registered twice on purpose: the test that expects exactly one view per column
    // would show it if a second registration dressed the columns again.
    void BeforeBuild() override {
        RegisterGameVisuals();
        RegisterGameVisuals();  // harmless twice
        RegisterGameSounds(RUNGWAY_ASSETS_DIR);
    }

    // Steps the game until the level reports itself ready, for at most 300 frames, so a level that
    // never comes fails the test instead of hanging it. The function returns void because
    // ASSERT_TRUE needs that.
    void RunUntilReady() {
        for (int frame = 0; frame < 300 && !log.Contains("level ready"); ++frame) {
            loop->Step();
        }
        ASSERT_TRUE(log.Contains("level ready"));
        // The tests look at the scene one whole frame after the message was logged.
        loop->Step();
    }

    // Uses EXPECT_NE, since the ASSERT macros cannot stand in a function that returns a value.
    SceneObject& Spawn(const char* name) {
        SceneObject* character = scene->Instantiate(name);
        EXPECT_NE(character, nullptr);
        return *character;
    }

    // As a member it is constructed before SetUp runs, so it is already there for messages logged
    // during the boot. RunUntilReady searches it.
    LogCapture log;
};

TEST_F(VisualsTest, EveryColumnDrawsItsSegmentsAndFollowsNewLadders) {
    RunUntilReady();
    auto* generator = scene->FindObjectOfType<LevelGenerator>();
    ASSERT_NE(generator, nullptr);
    const auto views = scene->FindObjectsOfType<LadderColumnView>();
    ASSERT_EQ(static_cast<int>(views.size()), generator->Width()) << "one view per column, dressed once";
    Ladder* column = generator->LadderParentList[0].Get();
    ASSERT_NE(column, nullptr);
    auto* instanced = column->GetComponent<InstancedRenderer>();
    ASSERT_NE(instanced, nullptr);
    EXPECT_EQ(instanced->Points().size(), column->Segments().size());
    EXPECT_TRUE(instanced->CullBackFacing);

    // Close the first gap of column 0: one more segment appears in the drawing.
    int gap = -1;
    // Stops at the lowest empty cell. In a column without a gap the value stays -1 and the
    // assertion below ends the test.
    for (int y = 0; y < generator->Height() && gap < 0; ++y) {
        if (generator->GetElement({0, y}).Cell == LevelGenerator::LadderArrayElement::LadderCellEnum::Empty) {
            gap = y;
        }
    }
    ASSERT_GE(gap, 0);
    // The count is taken before the ladder is added, and a frame is run before it is read again,
    // because the drawing is expected to follow the column within one step.
    const std::size_t before = instanced->Points().size();
    generator->AddLadder({0, gap});
    loop->Step();
    EXPECT_EQ(instanced->Points().size(), before + 1);
    // Equal counts alone would not show that the right segment was added, so the last drawn point
    // must also be as high as the column's last segment.
    EXPECT_FLOAT_EQ(instanced->Points().back().y, column->Segments().back().y);
}

// The tower stands round the y axis, so outward at a pickup is its own position with the height
// dropped: at (3, 7, 4) it is (0.6, 0, 0.8). A dot product above 0.99 allows a tilt of about 8
// degrees.
TEST_F(VisualsTest, PickupsLieFlatOnTheWallWhereverTheyHang) {
    RunUntilReady();
    int checked = 0;
    for (LadderTrigger* pickup : scene->FindObjectsOfType<LadderTrigger>()) {
        const MeshRenderer* look = pickup->GetObject().GetComponentInChildren<MeshRenderer>();
        ASSERT_NE(look, nullptr);
        const Vector3 p = look->GetTransform().Position();
        const Vector3 outward = Vector3(p.x, 0, p.z).Normalized();
        EXPECT_GT(Vector3::Dot(look->GetTransform().Forward(), outward), 0.99f);
        ++checked;
    }
    // Without this the test would pass on a level with no pickups, as the loop would check
    // nothing.
    EXPECT_GT(checked, 100);
}

TEST_F(VisualsTest, ThePlayerIsToldApartByAMarkerAndAllFiguresWearCrownsAndLabels) {
    SceneObject& player = Spawn("Player");
    SceneObject& bot = Spawn("Bot");
    loop->Step();
    auto* playerFigure = player.GetComponentInChildren<CharacterFigure>();
    auto* botFigure = bot.GetComponentInChildren<CharacterFigure>();
    ASSERT_NE(playerFigure, nullptr);
    ASSERT_NE(botFigure, nullptr);
    EXPECT_TRUE(playerFigure->IsPlayer());
    EXPECT_FALSE(botFigure->IsPlayer());
    EXPECT_NE(player.GetTransform().Find("Figure/PlayerMarker"), nullptr);
    EXPECT_EQ(bot.GetTransform().Find("Figure/PlayerMarker"), nullptr);
    for (SceneObject* character : {&player, &bot}) {
        auto* crown = character->GetComponentInChildren<CrownScript>(true);
        ASSERT_NE(crown, nullptr);
        EXPECT_NE(crown->GetObject().GetComponentInChildren<MeshRenderer>(true), nullptr)
            << "the crown has a look";
    }
    // Different colours in the block over the shared figure material.
    auto colour = [](SceneObject& character) {
        return character.GetTransform()
            .Find("Figure/Hips/Torso")
            ->GetObject()
            .GetComponentInChildren<MeshRenderer>()
            ->PropertyBlock()
            .GetColor(Material::MainColorId());
    };
    EXPECT_NE(colour(player), colour(bot));

    // The name is changed after the figure has been dressed, so this checks that the label follows
    // a later change within a frame.
    player.GetComponentInChildren<NameLabel>()->Text = "Ann";
    loop->Step();
    auto* label = player.GetComponentInChildren<TextMesh>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text, "Ann");
}

// The gestures, the stick and the direction buttons reach the player's own move, and no bot's.
TEST_F(VisualsTest, OnlyThePlayerTakesTheControlsAndTheyDriveItsOwnMove) {
    using Assets::Scripts::Manager::PlayerMovingInput;
    SceneObject& player = Spawn("Player");
    SceneObject& bot = Spawn("Bot");
    loop->Step();
    auto* input = player.GetComponent<PlayerMovingInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->ladderMove.Get(), player.GetComponent<LadderMove>());
    // The comparison above would also hold if both sides were null, so the link is checked to be
    // set as well.
    EXPECT_NE(input->ladderMove.Get(), nullptr);
    EXPECT_EQ(bot.GetComponent<PlayerMovingInput>(), nullptr);
}

TEST_F(VisualsTest, FiguresArePosedFromTheAnimationState) {
    SceneObject& player = Spawn("Player");
    loop->Step();
    auto* animations = player.GetComponent<CharacterAnimationsController>();
    ASSERT_NE(animations, nullptr);
    Transform* arm = player.GetTransform().Find("Figure/Hips/Torso/ArmRight");
    Transform* hips = player.GetTransform().Find("Figure/Hips");
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(hips, nullptr);
    // World height of a point 0.3 below the arm's pivot in the arm's own space, measured from that
    // pivot. At unit scale it is -0.3 for an arm hanging straight down and 0.3 for one reaching
    // straight up, so the limits of 0.2 either way leave room for a bent pose.
    auto handHeight = [&] { return arm->TransformPoint(Vector3(0, -0.3f, 0)).y - arm->Position().y; };
    EXPECT_LT(handHeight(), -0.2f) << "idle: the arm hangs";

    animations->SetAnimation(AnimationType::climbUp);
    loop->Run(3);
    EXPECT_EQ(player.GetComponentInChildren<CharacterFigure>()->Pose(), AnimationType::climbUp);
    EXPECT_GT(handHeight(), 0.2f) << "climbing: the arm reaches up";

    animations->SetAnimation(AnimationType::fallStairsRight);
    loop->Run(15);
    // The y of the up direction is the cosine of the tilt: 1 upright, 0.5 at 60 degrees. The body
    // must have tipped further than that after 15 frames.
    EXPECT_LT(hips->Up().y, 0.5f) << "falling: the body tips over";
}

TEST_F(VisualsTest, TheStageCameraFramesTheTowerFromTheStartSide) {
    RunUntilReady();
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Vector3 eye = camera->GetTransform().Position();
    EXPECT_GT(eye.z, 10.0f) << "on the +z side, where column 0 is";
    EXPECT_NEAR(eye.x, 0.0f, 1e-4f);
    // The tower's axis is in the middle of the view and its foot in the lower part.
    const Vector3 axis = camera->WorldToViewportPoint(Vector3(0, 10, 0));
    EXPECT_NEAR(axis.x, 0.5f, 1e-3f);
    auto* generator = scene->FindObjectOfType<LevelGenerator>();
    // Columns are 0.5 wide and go once round the tower, so the width of all of them is the
    // circumference. 60 columns give 30 / 6.28, a radius of about 4.77.
    const float radius = 0.5f * static_cast<float>(generator->Width()) / (2 * Mathf::PI);
    const Vector3 foot = camera->WorldToViewportPoint(Vector3(0, 0, radius));
    EXPECT_GT(foot.y, 0.05f);
    EXPECT_LT(foot.y, 0.3f);
    // Both sides of the tower are in view with room to spare (looking towards -z, world -x is on
    // the right).
    for (const float side : {-radius, radius}) {
        const float x = camera->WorldToViewportPoint(Vector3(side, 5, 0)).x;
        EXPECT_GT(std::abs(x - 0.5f), 0.1f) << side;
        // Being at most 0.45 from the middle leaves at least a twentieth of the view's width free
        // beyond each side.
        EXPECT_LT(std::abs(x - 0.5f), 0.45f) << side;
    }
    // The distances above are unsigned and would accept a mirrored picture. This one fixes which
    // side is which.
    EXPECT_GT(camera->WorldToViewportPoint(Vector3(-radius, 5, 0)).x, 0.5f);
}

TEST_F(VisualsTest, SoundCuesFollowButtonsAndThePlayersLadders) {
    RunUntilReady();
    auto* cues = scene->FindObjectOfType<SoundCues>();
    ASSERT_NE(cues, nullptr);
    ASSERT_NE(cues->Music.Get(), nullptr);
    EXPECT_TRUE(cues->Music->IsPlaying()) << "the music loop starts with the stage";
    EXPECT_TRUE(cues->Music->Loop);
    EXPECT_EQ(cues->Music->OutputAudioMixerGroup->Path(), "Master/Music");
    EXPECT_EQ(cues->Effects->OutputAudioMixerGroup->Path(), "Master/FX");

    // Cues are counted as differences from a reading taken just before, since earlier ones may
    // have played already. No frame is run after the event, so the cue has to be counted during
    // the call.
    const int before = cues->Played();
    TARV::Emit(TARV::Events::Controll_ButtonClicked);
    EXPECT_EQ(cues->Played(), before + 1);

    // The player the game scene's spawner made: the cues follow the scene's player.
    LadderMove* spawned = nullptr;
    for (LadderMove* move : scene->FindObjectsOfType<LadderMove>()) {
        // Keeps the first player found; later matches leave it alone.
        spawned = move->IsPlayer && !spawned ? move : spawned;
    }
    ASSERT_NE(spawned, nullptr);
    SceneObject& player = spawned->GetObject();
    loop->Step();
    auto* inventory = player.GetComponent<CharacterInventory>();
    ASSERT_NE(inventory, nullptr);
    // Read after a frame with the player in place, so that only the two inventory changes below
    // are counted.
    const int afterSpawn = cues->Played();
    inventory->SetLaddersCount(inventory->LaddersCount() + 1);
    loop->Step();
    // A frame separates the two changes. Made in the same frame they would cancel out, and the
    // count would end where it began.
    inventory->SetLaddersCount(inventory->LaddersCount() - 1);
    loop->Step();
    // An extra frame without a change, which must add no cue.
    loop->Step();
    EXPECT_EQ(cues->Played(), afterSpawn + 2) << "a pickup, then a ladder placed, nothing while idle";
}

// Sets the situation up by hand: the cell above the player is emptied, the inventory is set to
// zero and the player is put exactly on its cell. Then an upward push is held for 60 frames, which
// must give one cue and show the hint.
TEST_F(VisualsTest, AClimbRefusedAtAGapForWantOfALadderSoundsOnceAndShowsTheHint) {
    RunUntilReady();
    auto* cues = scene->FindObjectOfType<SoundCues>();
    ASSERT_NE(cues, nullptr);
    Assets::Scripts::Utils::TarvWrapper::ChangeUIStateWithoutPreloadScreen(TARV::Entity::UIHUDScreen);
    loop->Step();
    auto* hint = scene->FindObjectOfType<StuckHint>();
    ASSERT_NE(hint, nullptr);
    LadderMove* player = nullptr;
    for (LadderMove* move : scene->FindObjectsOfType<LadderMove>()) {
        player = move->IsPlayer && !player ? move : player;
    }
    ASSERT_NE(player, nullptr);
    auto* generator = scene->FindObjectOfType<LevelGenerator>();
    const Vector2Int at = player->Position();
    Ladder& column = *generator->LadderParentList.at(static_cast<std::size_t>(at.x)).Get();
    column.LadderCellsList->at(static_cast<std::size_t>(at.y + 1)).Cell =
        LevelGenerator::LadderArrayElement::LadderCellEnum::Empty;
    player->GetComponent<CharacterInventory>()->SetLaddersCount(0);
    player->GetTransform().SetPosition(generator->GetCellWorldPosition(at));
    player->IsCanMove = true;
    loop->Step();
    // Taken after the step that follows the setup, so a sound caused by the setup itself is not
    // counted.
    const int before = cues->Played();
    bool refused = false;
    for (int frame = 0; frame < 60; ++frame) {
        // SetMove stands on the left of the or so that it is called in every frame. The other way
        // round, the push would stop after the first refusal and the test would no longer cover a
        // held one.
        refused = !player->SetMove({0, 1}) || refused;
        loop->Step();
    }
    ASSERT_TRUE(refused);
    EXPECT_TRUE(hint->IsShown());
    EXPECT_EQ(cues->Played(), before + 1) << "one cue for a held push, not one a frame";
}

}  // namespace

namespace {

// Where a point falls in a view standing at eye, looking at target (x stays 0), as fractions of the
// view: x from the centre line (0.5 is the edge), y from the bottom.
struct ViewPoint {
    float HalfX, Y;
};
// Works the projection out by hand, so the framing is checked without a Camera or a scene. Eye and
// target must differ and share the same x, and the point must lie in front of the eye, since the
// results are divided by its depth.
ViewPoint Project(const Vector3& eye, const Vector3& target, float fieldOfView, float aspect,
                  const Vector3& p) {
    const float fy = target.y - eye.y, fz = target.z - eye.z;
    const float length = std::sqrt(fy * fy + fz * fz);
    const float forwardY = fy / length, forwardZ = fz / length;
    // Up, square to forward in the y-z plane.
    const float upY = -forwardZ, upZ = forwardY;
    const float dy = p.y - eye.y, dz = p.z - eye.z;
    const float depth = dy * forwardY + dz * forwardZ;
    // The vector square to forward points down when the view looks towards +z, so both its parts
    // are flipped together then. Forward (-0.6, 0.8) in y and z gives (-0.8, -0.6), used as (0.8,
    // 0.6): still square to forward, but pointing up.
    const float up = dy * (upY < 0 ? -upY : upY) + dz * (upY < 0 ? -upZ : upZ);
    // Half the height seen at a depth of 1; the field of view is the vertical one. For 55 degrees
    // it is about 0.52, so at depth 10 and aspect 1 a point 2.6 to the side gets a HalfX of about
    // 0.25, and one 2.6 above the view's centre line a Y of about 0.75.
    const float halfHeight = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {std::abs(p.x - eye.x) / depth / (halfHeight * aspect) * 0.5f,
            0.5f + 0.5f * up / depth / halfHeight};
}

TEST(StageCameraTest, EveryWindowShapeSeesTheTowerAndTheWholeCrowdInFrontOfIt) {
    const float fov = 55;
    // The radius of a tower of 60 columns, each 0.5 wide: about 4.77.
    const float radius = 0.5f * 60 / (2 * Mathf::PI);
    // Portrait phone, landscape monitor, laptop and square window.
    for (const float aspect : {540.0f / 960, 1920.0f / 1080, 1280.0f / 720, 1.0f}) {
        Vector3 eye, target;
        // Fills in eye and target from the tower's radius and the window's shape. In the narrowest
        // shape, 540 by 960, the width limits below are the hardest to keep.
        StageCamera::Frame(radius, aspect, fov, eye, target);
        // The player stands 2.5 in front of the wall, 1.9 tall; the crowd beside him.
        const ViewPoint feet = Project(eye, target, fov, aspect, Vector3(0, 0, radius + 2.5f));
        const ViewPoint head = Project(eye, target, fov, aspect, Vector3(0, 1.9f, radius + 2.5f));
        EXPECT_GT(feet.Y, 0.02f) << aspect;
        EXPECT_LT(head.Y, 0.6f) << aspect;
        // Seen whole and from far enough back that he is no giant: 6% to 25% of the height.
        EXPECT_GT(head.Y - feet.Y, 0.06f) << aspect;
        EXPECT_LT(head.Y - feet.Y, 0.25f) << aspect;
        const ViewPoint foot = Project(eye, target, fov, aspect, Vector3(0, 0, radius));
        EXPECT_GT(foot.Y, 0.05f) << aspect;
        EXPECT_LT(foot.Y, 0.35f) << aspect;
        // The tower's sides and a bot two steps beside the player are inside the width.
        EXPECT_LT(Project(eye, target, fov, aspect, Vector3(radius, 5, 0)).HalfX, 0.45f) << aspect;
        // HalfX is unsigned, so this also covers a bot at the same distance on the other side.
        EXPECT_LT(Project(eye, target, fov, aspect, Vector3(2.5f, 1.9f, radius + 2.2f)).HalfX, 0.48f)
            << aspect;
    }
}

}  // namespace
