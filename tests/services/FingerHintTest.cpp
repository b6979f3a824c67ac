/*
 * Checks the tutorial hand animation frame by frame. Bus messages give the hint its points, its
 * phases and its active state; the headless loop then advances time in fixed steps, and a sample
 * of tints, scales, trail and position is taken after each one. The speeds divide evenly into the
 * frame rate, so a phase ends on a known frame and the tests can index samples by frame number.
 * Bus, clock and UI are static, so the fixture resets them on both sides of a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bus/TARV.h"
#include "messages/TutorialMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIImage.h"
#include "services/TutorialFingerHintManager.h"
#include "tests/support/UITestSupport.h"

using namespace Assets::Scripts::Interfaces;
using Assets::Scripts::Manager::TutorialFingerHintManager;

namespace {

// 64 frames a second and phase speeds of 16: every phase lasts exactly four frames.
class FingerHintTest : public ::testing::Test {
protected:
    FingerHintTest() {
        TARV::Reset();
        Time::Reset();
        Time::SetTargetFrameRate(64);
        ui_test::ResetUI();
        SceneObject& canvas = ui_test::MakeCanvas(scene);
        SceneObject& object = ui_test::MakeElement(scene, canvas, "Hint", {0, 0}, {10, 10});
        auto image = [&](const char* name) -> UIImage& {
            return ui_test::MakeElement(scene, object, name, {0, 0}, {100, 100}).AddComponent<UIImage>();
        };
        hint = &object.AddComponent<TutorialFingerHintManager>();
        hint->HandImage = image("Hand");
        hint->ClickImage = image("Ripple");
        UIImage& trail = image("Trail");
        trail.ImageType = UIImage::Type::Filled;
        hint->TrailImage = trail;
        hint->TrailMaterial = std::make_shared<Material>("Hint");
        hint->TrailMaxAlphaValue = 0.8f;
        hint->FadeOutAnimatioSpeed = hint->ClickAnimationSpeed = hint->ReleaseAnimationSpeed = 16;
        hint->DelayAnimationSpeed = 16;
        // 4 / 64 is a sixteenth of the way per frame, so a move takes 16 frames. InfinitySpeed is
        // the same, which gives 16 frames for each loop of the pattern.
        hint->MoveAnimationSpeed = 4;
        hint->TrailAnimationSpeed = 1;
        hint->InfinityXScale = 60;
        hint->InfinityYScale = 40;
        hint->InfinitySpeed = 4;
        hint->InfinityRepeatCount = 2;
    }
    ~FingerHintTest() override {
        ui_test::ResetUI();
        TARV::Reset();
        Time::Reset();
    }

    // Sends the points first, then the phases, and activates the hint last, so that it has its
    // whole setup when it becomes active. The false marks the points as not being world points, so
    // no camera is needed.
    void Show(Vector3 start, Vector3 end, bool drag, bool hold, bool click) {
        TARV::Emit(std::make_shared<TutorialHintSetMovePosition_Message>(start, end, false, drag));
        TARV::Emit(std::make_shared<StartTutorialHintAnimation_Message>(drag, hold, click));
        TARV::Emit(std::make_shared<TutorialHintSetActive_Message>(true));
    }

    struct Sample {
        float Alpha, Scale, RippleAlpha, RippleScale, HintValue, TrailAlpha;
        Vector3 Position;
    };
    // Advances one frame and reads the state it left, so in a list filled from the start s[i]
    // belongs to frame i + 1. The values are listed in the order of the fields of Sample.
    Sample Step() {
        loop.Step();
        return {hint->HandImage->Tint.a,
                hint->HandImage->GetTransform().LocalScale().x,
                hint->ClickImage->Tint.a,
                hint->ClickImage->GetTransform().LocalScale().x,
                hint->TrailMaterial->GetFloat("_HintValue"),
                hint->TrailMaterial->GetMainColor().a,
                hint->HintPosition()};
    }

    Scene scene;
    // Built on the scene, so it has to be declared after it.
    HeadlessLoop loop{scene};
    TutorialFingerHintManager* hint = nullptr;
};

TEST_F(FingerHintTest, AClickHintDelaysFadesInPressesReleasesFadesOutAndStartsAgain) {
    const Vector3 at(300, 700, 0);
    Show(at, at, true, false, true);
    EXPECT_FALSE(hint->TrailImage->GetObject().ActiveSelf());
    std::vector<Sample> s;
    for (int i = 0; i < 26; ++i) {
        s.push_back(Step());
    }
    // Frames 1-4 delay, 5-8 fade-in, 9-12 press, 13 the one-frame move, 14-17 release, 18-21
    // fade-out, 22 the restart, then the delay again.
    EXPECT_FLOAT_EQ(s[3].Alpha, 0);
    // Frame 5 is the first of the fade-in: 16 / 64 gives 0.25 per frame.
    EXPECT_FLOAT_EQ(s[4].Alpha, 0.25f);
    EXPECT_FLOAT_EQ(s[7].Alpha, 1);
    // The press shrinks the hand from 1 to 0.75 over four frames, 0.0625 in each.
    EXPECT_FLOAT_EQ(s[8].Scale, 0.9375f);
    EXPECT_FLOAT_EQ(s[11].Scale, 0.75f);
    EXPECT_FLOAT_EQ(s[11].RippleScale, 2);
    EXPECT_FLOAT_EQ(s[11].RippleAlpha, 0);
    // This is 1.125: the ripple's alpha starts from 1.5 and is not clamped to 1 on its way to 0.
    EXPECT_FLOAT_EQ(s[8].RippleAlpha, 0.75f * 1.5f);
    // Frame 13 is the move, and the hand stays pressed through it; the scale returns to 1 only in
    // the release that follows.
    EXPECT_FLOAT_EQ(s[12].Scale, 0.75f);
    EXPECT_FLOAT_EQ(s[16].Scale, 1);
    EXPECT_FLOAT_EQ(s[17].Alpha, 0.75f);
    EXPECT_FLOAT_EQ(s[20].Alpha, 0);
    EXPECT_FLOAT_EQ(s[22].Alpha, 0);
    EXPECT_FLOAT_EQ(s[22].Scale, 1);
    EXPECT_FLOAT_EQ(s[25].Alpha, 0);
    // Frame 27 matches frame 5, as a full run takes 22 frames including the restart.
    EXPECT_FLOAT_EQ(Step().Alpha, 0.25f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_NEAR(s[i].Position.x, at.x, 1e-3f);
        EXPECT_NEAR(s[i].Position.y, at.y, 1e-3f);
        // Start equal to end: the move leaves the trail as it was (the release then sets it).
        if (i <= 12) {
            EXPECT_FLOAT_EQ(s[i].HintValue, 1) << i;
        }
    }
}

TEST_F(FingerHintTest, AMoveHintSlidesWithATrailThatThinsAsItsAlphaRises) {
    const Vector3 start(200, 400, 0);
    const Vector3 end(200, 800, 0);
    Show(start, end, false, false, false);
    EXPECT_TRUE(hint->TrailImage->GetObject().ActiveSelf());
    std::vector<Sample> s;
    // Four frames of delay and four of fade-in come first, so the 16 frames of the move are s[8]
    // to s[23].
    for (int i = 0; i < 8 + 16; ++i) {
        s.push_back(Step());
    }
    // The trail starts at a hint value of 1 and an alpha of 0. From there the value may only fall
    // and the alpha only rise, up to TrailMaxAlphaValue.
    float lastValue = 1;
    float lastAlpha = 0;
    for (int i = 8; i < 24; ++i) {
        EXPECT_LE(s[i].HintValue, lastValue) << i;
        EXPECT_GE(s[i].TrailAlpha, lastAlpha) << i;
        EXPECT_LE(s[i].TrailAlpha, 0.8f) << i;
        lastValue = s[i].HintValue;
        lastAlpha = s[i].TrailAlpha;
    }
    // After one of 16 frames the hand has covered 400 / 16 = 25 units from 400.
    EXPECT_NEAR(s[8].Position.y, 425, 1e-3f);
    EXPECT_NEAR(s[23].Position.y, 800, 1e-3f);
    EXPECT_FLOAT_EQ(s[23].HintValue, 0);
    EXPECT_FLOAT_EQ(s[23].TrailAlpha, 0.8f);
    // Without the drag there is no press or release: the fade-out comes next.
    EXPECT_FLOAT_EQ(Step().Alpha, 0.75f);
    // Start below the end: the angle to straight down is 0, so the trail turns by -90 degrees.
    const float z = hint->TrailImage->GetTransform().LocalEulerAngles().z;
    // Brings the angle into 0 to 360, so that -90 and 270 count as the same turn.
    EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), 270, 1e-3f);
}

TEST_F(FingerHintTest, TheEndPatternIsTracedTwiceInTheFirstRunAndNeverAgain) {
    const Vector3 start(200, 400, 0);
    const Vector3 end(600, 400, 0);
    TARV::Emit(TARV::Events::TutorialHintInfinityPattern,
               std::make_shared<TutorialHintInfinityPattern_Message>(false, true));
    Show(start, end, false, false, false);
    // Counts the frames in which the hand is off the straight line between the points. Both points
    // have y = 400, so the plain move is never counted, and only the pattern can add to the
    // result.
    auto awayFromEnd = [&](int frames) {
        int away = 0;
        for (int i = 0; i < frames; ++i) {
            const Sample x = Step();
            if (Vector3::Distance(x.Position, end) > 1 && Vector3::Distance(x.Position, start) > 1 &&
                std::abs(x.Position.y - 400) > 1e-3f) {
                ++away;
            }
        }
        return away;
    };
    // One run: delay 4, fade-in 4, move 16, two loops of 16, fade-out 4, restart 1.
    EXPECT_GT(awayFromEnd(4 + 4 + 16 + 32 + 4 + 1), 20);
    EXPECT_EQ(hint->PatternRepeatCount(), 2);
    // A run without the pattern takes 29 frames, so these 61 frames cover two further runs.
    EXPECT_EQ(awayFromEnd(4 + 4 + 16 + 32 + 4 + 1), 0);
}

TEST_F(FingerHintTest, TheFigureEightPassesItsQuarterPoints) {
    struct Case {
        float Step;
        Vector3 Expected;
    };
    // The height is at its full scale where x is at half of its own: step 0.125 gives (30, 40).
    // Half a loop later, at 0.625, x is mirrored at the same height, and step 0 is the crossing in
    // the middle.
    const Case cases[] = {
        {0.125f, {0.5f * 60, 1.0f * 40, 0}},
        {0.625f, {-0.5f * 60, 1.0f * 40, 0}},
        {0.375f, {0.5f * 60, -1.0f * 40, 0}},
        {0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 v = hint->InfinitySymbol(c.Step);
        EXPECT_NEAR(v.x, c.Expected.x, 1e-4f) << c.Step;
        EXPECT_NEAR(v.y, c.Expected.y, 1e-4f) << c.Step;
    }
}

TEST_F(FingerHintTest, WorldPointsWithoutACameraAreSkipped) {
    // The third argument marks these as world points, which need a camera to be placed on the
    // canvas. Without one the message starts no run.
    TARV::Emit(std::make_shared<TutorialHintSetMovePosition_Message>(Vector3(1, 2, 3), Vector3(4, 5, 6), true,
                                                                     true));
    EXPECT_FALSE(hint->Running());
    // The hint still listens after the skipped message, and can be switched off without ever
    // having run.
    TARV::Emit(std::make_shared<TutorialHintSetActive_Message>(false));
    EXPECT_FALSE(hint->GetObject().ActiveSelf());
}

}  // namespace
