/*
 * Exercises the objects that stand around the grid: a single column, the tower's body and cap, the
 * stack of ladders carried on a character, and the follower that moves each carried copy. The
 * column, tower and stack tests use the level fixture, while the follower tests need just a scene
 * and a loop. The stack aims its lowest copy at the spine and each further copy at the one below,
 * so losing the bottom target unwinds the chain one copy per frame.
 */
#include <cmath>
#include <string>
#include <vector>

#include "level/LaddersOnSpine.h"
#include "level/SpineFollover.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "tests/level/LevelTestSupport.h"
#include "tests/support/MathExpect.h"

namespace {

using LadderTest = LevelTest;

TEST_F(LadderTest, AddNewLadderOnALadderLogsAndStillAddsASegment) {
    // The oversized zone fills the column, so cell (1, 4) is a ladder before the call and the
    // column starts with ten segments.
    config->StartLadderSafeZone = 200;
    Build(4, 10, false);
    Ladder& column = *generator->LadderParentList[1];
    ASSERT_EQ(column.Segments().size(), 10u);
    const auto cell = column.AddNewLadder({1, 4});
    EXPECT_EQ(cell.Id, Vector2Int(1, 4));
    EXPECT_EQ(cell.Cell, Cell::Ladder);
    EXPECT_EQ(log.Count("try to create new ladder on existing ladder"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(column.Segments().size(), 11u);
}

TEST_F(LadderTest, AddNewLadderOutsideTheColumnChangesNothing) {
    config->StartLadderSafeZone = 200;
    Build(4, 10, false);
    Ladder& column = *generator->LadderParentList[1];
    // Row 10 is the first one past a ten-cell column, so it checks the exact upper bound.
    for (const int y : {-1, 10, 1000}) {
        log.Clear();
        const auto cell = column.AddNewLadder({1, y});
        // Every real cell here is a ladder, so Empty can only be the answer for a position outside
        // the column.
        EXPECT_EQ(cell.Cell, Cell::Empty) << y;
        EXPECT_EQ(cell.Id, Vector2Int(1, y));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    EXPECT_EQ(column.Segments().size(), 10u);
    EXPECT_EQ(column.LadderCellsList->size(), 10u);
}

TEST_F(LadderTest, LadderPositionIsTheCellInWorldSpace) {
    Build(4, 10, false);
    Ladder& column = *generator->LadderParentList[2];
    const Vector3 foot = column.GetTransform().Position();
    // Row 6 stands at 6 * 0.5 = 3 above the foot.
    EXPECT_TRUE(Near(column.GetLadderPosition({2, 6}), foot + Vector3(0, 3, 0)));
    // The column moved (say the generator stands elsewhere): the point follows.
    generator->GetTransform().SetPosition({0, 2, 0});
    // The columns are children of the generator and rise with it by 2, giving 2 + 3 = 5 above the
    // old foot. The position has to come from the current transform, not from one saved at build
    // time.
    EXPECT_TRUE(Near(column.GetLadderPosition({2, 6}), foot + Vector3(0, 5, 0)));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Another column's cell is no cell of this one.
    EXPECT_TRUE(Near(column.GetLadderPosition({1, 6}), column.GetTransform().Position()));
    // A row past the top gets the same fallback as a foreign column: the column's foot and one
    // error line. The log is not cleared in between, hence the total of two.
    EXPECT_TRUE(Near(column.GetLadderPosition({2, 10}), column.GetTransform().Position()));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(LadderTest, SegmentsStandWithTheColumnsOrientation) {
    EXPECT_EQ(Ladder::SegmentLocalRotation(), Quaternion::Identity());
}

using TowerTest = LevelTest;

TEST_F(TowerTest, SizesBodyCapAndMultiplierColumnFromTheGrid) {
    Build(60, 80);
    SceneObject* body = scene.Find("TowerBody");
    SceneObject* cap = scene.Find("TowerCap");
    SceneObject* multiplier = scene.Find("MultiplierColumn");
    ASSERT_TRUE(body && cap && multiplier);
    // Sixty columns give a width of 60 / 10 = 6 and eighty cells a height of 80 / 2 = 40.
    EXPECT_TRUE(Near(body->GetTransform().LocalScale(), Vector3(6, 40, 6)));
    // The cap is a shade narrower than the body: 6 * 0.999 = 5.994.
    EXPECT_TRUE(Near(cap->GetTransform().LocalScale(), Vector3(5.994f, 0.1f, 5.994f)));
    const CylinderScaler& scaler = *generator->Cylinder;
    EXPECT_TRUE(Near(scaler.CapPosition(), Vector3(0, 40, 0), 1e-3f));
    EXPECT_TRUE(Near(cap->GetTransform().Position(), Vector3(0, 40, 0), 1e-3f));
    // The multiplier column starts 0.05 above the cap's position, so it moves with the tower's
    // height.
    EXPECT_TRUE(Near(multiplier->GetTransform().Position(), Vector3(0, 40.05f, 0), 1e-3f));
    EXPECT_TRUE(Near(multiplier->GetTransform().LocalScale(), Vector3(2, 6.27f, 2), 1e-4f));
}

// The cap sits on what is drawn: a body mesh centred on the body's foot puts the top at half
// the scaled height.
TEST_F(TowerTest, CapPositionComesFromTheBodysRenderedBounds) {
    SceneObject* body = scene.Find("TowerBody");
    ASSERT_NE(body, nullptr);
    MeshRenderer* look = body->GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    // Moving the mesh to the body's foot makes the drawn top differ from foot plus full height,
    // which shows which of the two the cap uses.
    look->GetTransform().SetLocalPosition(Vector3::Zero());
    body->GetTransform().SetPosition({3, 1, -2});
    Build(60, 80);
    // The mesh is 40 high and centred at y = 1, so it spans -19 to 21 and the cap goes to 21. The
    // body's x and z offsets do not carry over; the cap stays on the axis.
    EXPECT_TRUE(Near(generator->Cylinder->CapPosition(), Vector3(0, 21, 0), 1e-3f));
    EXPECT_TRUE(Near(scene.Find("TowerCap")->GetTransform().Position(), Vector3(0, 21, 0), 1e-3f));
}

TEST_F(TowerTest, BodyWithoutRendererPutsTheCapAtItsFoot) {
    SceneObject& body = scene.CreateObject("BareBody");
    body.GetTransform().SetPosition({0, 2, 0});
    auto& scaler = body.AddComponent<CylinderScaler>();
    scaler.UpdateSize(10, 10);
    // With no renderer there are no bounds to read, so the cap falls back to the body's own
    // position and a message is logged. The scaling is still applied, as the last check shows.
    EXPECT_TRUE(Near(scaler.CapPosition(), Vector3(0, 2, 0)));
    EXPECT_TRUE(log.Contains("no mesh renderer"));
    EXPECT_TRUE(Near(body.GetTransform().LocalScale(), Vector3(1, 5, 1)));
}

TEST_F(TowerTest, UpdateSizeWithoutArgumentsReadsThePlayerRecord) {
    // No level is built: the call without arguments takes both numbers from the record, 20 columns
    // for a width of 2 and 30 cells for a height of 15.
    DataManager::PlayerData()->LadderCount = 20;
    DataManager::PlayerData()->LadderHeightSegments = 30;
    generator->Cylinder->UpdateSize();
    EXPECT_TRUE(Near(scene.Find("TowerBody")->GetTransform().LocalScale(), Vector3(2, 15, 2)));
    EXPECT_TRUE(Near(generator->Cylinder->CapPosition(), Vector3(0, 15, 0), 1e-3f));
}

// The carried-ladder stack on a character: a spine point to hang from and a parent for the copies.
class SpineTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        SceneObject& character = scene.CreateObject("Character");
        spine = &scene.CreateObject("Spine", &character.GetTransform());
        spine->GetTransform().SetLocalPosition({0, 0.6f, -0.1f});
        // The parent is not placed under the character, so the copies outlive the character when
        // it is destroyed.
        parent = &scene.CreateObject("LaddersParent");
        stack = &character.AddComponent<LaddersOnSpine>();
        stack->LaddersParent = parent;
        stack->characterSpine = spine;
        stack->laddersOffset = 0.1f;
        stack->firstLadderOffset = {0, 0, -0.05f};
    }

    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        for (const auto& copy : stack->Ladders()) {
            // A copy that has been destroyed counts as not shown; the reference is tested before
            // it is used.
            shown.push_back(copy && copy->ActiveSelf());
        }
        return shown;
    }

    SceneObject* spine = nullptr;
    SceneObject* parent = nullptr;
    LaddersOnSpine* stack = nullptr;
};

TEST_F(SpineTest, ThreeThenNoneThenTwoReusesTheCopies) {
    stack->UpdateLadders(3);
    ASSERT_EQ(stack->Ladders().size(), 3u);
    // Plain pointers are saved to prove later that the same objects are shown again, in the same
    // order.
    const std::vector<SceneObject*> copies = {stack->Ladders()[0].Get(), stack->Ladders()[1].Get(),
                                              stack->Ladders()[2].Get()};
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, true}));
    for (SceneObject* copy : copies) {
        EXPECT_EQ(copy->GetTransform().Parent(), &parent->GetTransform());
    }
    const auto& lowest = *copies[0]->GetComponent<SpineFollover>();
    EXPECT_TRUE(lowest.isFirst);
    EXPECT_EQ(lowest.previewLadder.Get(), spine);
    EXPECT_TRUE(Near(lowest.offset, Vector3(0, 0, -0.05f)));
    const auto& second = *copies[1]->GetComponent<SpineFollover>();
    EXPECT_FALSE(second.isFirst);
    EXPECT_EQ(second.previewLadder.Get(), copies[0]);
    // Upper copies take laddersOffset as a height above the copy below; only the lowest one uses
    // firstLadderOffset.
    EXPECT_TRUE(Near(second.offset, Vector3(0, 0.1f, 0)));
    EXPECT_EQ(copies[2]->GetComponent<SpineFollover>()->previewLadder.Get(), copies[1]);
    // Stacked upward from the parent as they are made.
    EXPECT_NEAR(copies[2]->GetTransform().Position().y - copies[0]->GetTransform().Position().y, 0.2f, 1e-5f);

    // Counted after the stack has grown to three. Shrinking only hides copies and growing again up
    // to that number only shows them, so the count must not change.
    const int objects = scene.ObjectCount();
    stack->UpdateLadders(0);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    stack->UpdateLadders(2);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(scene.ObjectCount(), objects);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(stack->Ladders()[i].Get(), copies[i]);
    }
}

TEST_F(SpineTest, NoParentShowsNothingAndSaysSoOnce) {
    stack->LaddersParent = nullptr;
    stack->UpdateLadders(2);
    stack->UpdateLadders(3);
    EXPECT_TRUE(stack->Ladders().empty());
    // Two calls, one message: the missing parent is reported the first time only, so repeated
    // updates do not flood the log.
    EXPECT_EQ(log.Count("carried ladders are not shown"), 1);
}

TEST_F(SpineTest, TheStackUnwindsOneCopyPerFrameOnceTheCharacterIsGone) {
    stack->UpdateLadders(3);
    // A copy of the list is needed because the stack component belongs to the character and goes
    // with it. The references turn false as their objects are destroyed.
    const std::vector<Ref<SceneObject>> copies = stack->Ladders();
    loop.Step();
    scene.Destroy(spine->GetTransform().Parent()->GetObject());
    loop.Step();  // the character goes at the end of this frame
    EXPECT_TRUE(copies[0] && copies[1] && copies[2]);
    // From here each frame removes one copy: the lowest finds its target gone, and its own removal
    // is what the next one notices a frame later.
    loop.Step();
    EXPECT_FALSE(copies[0]);
    EXPECT_TRUE(copies[1] && copies[2]);
    loop.Step();
    EXPECT_FALSE(copies[1]);
    EXPECT_TRUE(copies[2]);
    loop.Step();
    EXPECT_FALSE(copies[2]);
}

// Regrowing after the bottom of the stack was lost starts a fresh chain from the spine.
TEST_F(SpineTest, LostCopiesAreReplacedFromTheBottom) {
    stack->UpdateLadders(2);
    scene.Destroy(*stack->Ladders()[0].Get());
    loop.Step();
    stack->UpdateLadders(1);
    // The list shrinks from two entries to one, so the lost copy leaves no empty slot behind at
    // the bottom.
    ASSERT_EQ(stack->Ladders().size(), 1u);
    ASSERT_TRUE(stack->Ladders()[0]);
    EXPECT_EQ(stack->Ladders()[0]->GetComponent<SpineFollover>()->previewLadder.Get(), spine);
}

class FolloverTest : public ::testing::Test {
protected:
    // A new copy starts at the origin, unrotated, which the expected positions and angles in these
    // tests rely on.
    SpineFollover& MakeCopy(bool first, const Vector3& offset, float moveTime) {
        SceneObject& object = scene.CreateObject("Copy");
        auto& follower = object.AddComponent<SpineFollover>();
        follower.previewLadder = target;
        follower.isFirst = first;
        follower.offset = offset;
        follower.moveTime = moveTime;
        return follower;
    }

    // The loop and the target are initialised from the scene, so it must be declared before them.
    Scene scene;
    HeadlessLoop loop{scene};
    SceneObject* target = &scene.CreateObject("Target");
};

TEST_F(FolloverTest, LowestCopyMovesAFixedPartOfTheWayInTheTargetsAxes) {
    target->GetTransform().SetPosition({1, 2, 3});
    target->GetTransform().SetEulerAngles({0, 90, 0});  // forward +x, right -z
    SpineFollover& copy = MakeCopy(true, {0.5f, 1, 2}, 0.25f);
    loop.Step();
    // goal = (1, 2, 3) + forward * 2 + right * 0.5 + up * 1 = (3, 3, 2.5); a quarter of the way
    // in each thirtieth of a second.
    const float t = 1.0f - std::pow(0.75f, Time::DeltaTime() * 30.0f);
    EXPECT_TRUE(Near(copy.GetTransform().Position(), Vector3(3, 3, 2.5f) * t, 1e-4f));
    // A factor above 1 counts as 1.
    copy.moveTime = 7;
    loop.Step();
    EXPECT_TRUE(Near(copy.GetTransform().Position(), Vector3(3, 3, 2.5f), 1e-4f));
}

TEST_F(FolloverTest, LowestCopyTrailsAlikeAtEveryFrameRate) {
    // One frame of 1/30 s, two of 1/60 s and ten of 1/300 s close the same share.
    struct Case {
        int fps;
        int frames;
    };
    // Each frame leaves 0.9 to the power of its time in thirtieths. Two half steps multiply to
    // 0.9, as do ten tenth steps, so every case ends at z = 0.9.
    const Case cases[] = {{30, 1}, {60, 2}, {300, 10}};
    float first = -1;
    for (const Case& c : cases) {
        Time::SetTargetFrameRate(c.fps);
        target->GetTransform().SetPosition({0, 0, 0});
        SpineFollover& copy = MakeCopy(true, {0, 0, 0}, 0.1f);
        copy.GetTransform().SetPosition({0, 0, 1});
        loop.Run(c.frames);
        const float z = copy.GetTransform().Position().z;
        if (first < 0) {
            first = z;
            EXPECT_NEAR(z, 0.9f, 1e-4f) << c.fps;
        }
        EXPECT_NEAR(z, first, 1e-4f) << c.fps;
        scene.Destroy(copy.GetObject());
        loop.Step();
    }
    // The rate is set on Time and not on the fixture, so it is reset here to keep 300 from
    // carrying over into later tests.
    Time::SetTargetFrameRate(-1);
}

TEST_F(FolloverTest, UpperCopyTrailsSidewaysAndHoldsItsHeight) {
    target->GetTransform().SetPosition({2, 5, 0});
    SpineFollover& copy = MakeCopy(false, {0, 0.1f, 0}, 3);
    loop.Step();
    // For an upper copy moveTime is a speed factor per second, used without the power: at 1/30 s,
    // t is 0.1 and x moves 0.2 of the 2 units.
    const float t = 3 * Time::DeltaTime();
    const Vector3 position = copy.GetTransform().Position();
    EXPECT_NEAR(position.x, 2 * t, 1e-4f);
    // Height is not eased: the copy is at 5 + 0.1 after the first frame, so the stack keeps its
    // spacing while it sways.
    EXPECT_NEAR(position.y, 5.1f, 1e-5f);
    EXPECT_NEAR(position.z, 0, 1e-5f);
}

TEST_F(FolloverTest, TurnsTowardTheTargetsRotation) {
    target->GetTransform().SetEulerAngles({0, 90, 0});
    SpineFollover& copy = MakeCopy(false, Vector3::Zero(), 1);
    loop.Step();
    // A frame closes ten times its duration as a share of the remaining angle, at most all of it.
    // At 1/30 s that is a third, leaving 60 of the 90 degrees.
    const float left = 90.0f * (1.0f - Mathf::Clamp01(10.0f * Time::DeltaTime()));
    EXPECT_NEAR(Quaternion::Angle(copy.GetTransform().Rotation(), target->GetTransform().Rotation()), left,
                0.1f);
    for (int i = 0; i < 60; ++i) {
        loop.Step();
    }
    EXPECT_LT(Quaternion::Angle(copy.GetTransform().Rotation(), target->GetTransform().Rotation()), 0.1f);
}

}  // namespace
