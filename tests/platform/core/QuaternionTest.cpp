/*
 * Pins down how Quaternion behaves as a rotation: its handedness, the order in which products and
 * Euler turns apply, its conversions and its interpolation. Most tests build a rotation, apply it
 * to vectors whose images are easy to work out by hand, and compare with a tolerance; tables of
 * cases share one loop and stream their inputs into the failure text. Helpers in the unnamed
 * namespace compare rotations by effect, measure length and flip signs, since q and -q describe
 * the same rotation and must be treated alike. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "tests/support/MathExpect.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace {

// Two rotations agree when they move all three axes to the same places.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-4f) {
    // Comparing the moved axes instead of x, y, z and w lets q and -q pass as equal, and keeps the
    // tolerance in units of distance.
    for (const Vector3& axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()}) {
        ::testing::AssertionResult near = Near(a * axis, b * axis, tolerance);
        // The failed result already carries Near's own message, so returning it with the axis
        // appended shows which direction disagreed.
        if (!near) {
            return near << " rotating " << axis;
        }
    }
    return ::testing::AssertionSuccess();
}

// Dot of a quaternion with itself is its squared length, so a result of 1 means it is a pure
// rotation with no scaling.
float Length(const Quaternion& q) {
    return std::sqrt(Quaternion::Dot(q, q));
}

// Flipping all four signs leaves the rotation unchanged, because the components enter a rotated
// vector in products of two. The tests use it to feed the other representation of a known
// rotation.
Quaternion Negated(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// NaN or infinity is what a division by a zero length would leave behind, so the tests with zero,
// parallel and opposite vectors check for it.
bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

TEST(Quaternion, DefaultIsIdentity) {
    const Quaternion q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(Quaternion::Identity() * Vector3(1, 2, 3), Vector3(1, 2, 3));
}

TEST(Quaternion, AngleAxisTurnsByTheWorldConvention) {
    // The axis may have any length except zero; the table mixes unit and longer ones.
    struct Case {
        float angle;
        Vector3 axis;
        Vector3 input;
        Vector3 expected;
    };
    // About 0.7071, both the sine and the cosine of 45 degrees: forward turned halfway towards
    // right has equal x and z parts of this size.
    const float h = std::sqrt(0.5f);
    // A positive turn about up takes forward to right. The axis (0, 5, 0) must be normalised while
    // the input (0, 0, 2) keeps its length of 2. A turn of 120 degrees about (1, 1, 1) cycles the
    // axes, so right lands on up.
    const Case cases[] = {
        {90, Vector3::Up(), Vector3::Forward(), Vector3::Right()},
        {90, Vector3::Right(), Vector3::Up(), Vector3::Forward()},
        {90, Vector3::Forward(), Vector3::Right(), Vector3::Up()},
        {-90, Vector3::Up(), Vector3::Forward(), Vector3::Left()},
        {180, Vector3::Up(), Vector3::Right(), Vector3::Left()},
        {45, Vector3::Up(), Vector3::Forward(), Vector3(h, 0, h)},
        {90, Vector3(0, 5, 0), Vector3(0, 0, 2), Vector3(2, 0, 0)},
        {120, Vector3(1, 1, 1), Vector3::Right(), Vector3::Up()},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::AngleAxis(c.angle, c.axis);
        EXPECT_TRUE(Near(q * c.input, c.expected)) << c.angle << " about " << c.axis;
        // Checked for the long axes too: an axis used without normalising would show up here as a
        // length other than 1.
        EXPECT_NEAR(Length(q), 1.0f, 1e-6f);
    }
    // A zero axis gives no direction to turn about, so the 70 degrees are ignored.
    EXPECT_EQ(Quaternion::AngleAxis(70, Vector3::Zero()), Quaternion::Identity());
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
    const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    // Pitch goes first and takes up to forward, then yaw takes forward to right.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::Up(), Vector3::Right()));
    // With the operands swapped, yaw leaves up where it is and pitch then takes it to forward, so
    // the two orders cannot be confused.
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::Up(), Vector3::Forward()));
    EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::Up()) * Quaternion::AngleAxis(60, Vector3::Up()), yaw);

    // Skew axes and uneven angles hide no error behind symmetry: rotating by the product must
    // equal rotating by b and then by a.
    const Quaternion a = Quaternion::AngleAxis(37, Vector3(1, 2, -1));
    const Quaternion b = Quaternion::AngleAxis(-110, Vector3(0.3f, -1, 2));
    const Vector3 v(0.5f, -2, 3);
    EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 angles;
        Vector3 input;
        Vector3 expected;
    };
    // The single turns fix the sign of each angle and the double ones fix the order. For (90, 90,
    // 0) on up, x takes up to forward and y takes that to right. For (0, 90, 90) on up, z takes up
    // to left and y takes left to forward.
    const Case cases[] = {
        {Vector3(0, 90, 0), Vector3::Forward(), Vector3::Right()},
        {Vector3(90, 0, 0), Vector3::Forward(), Vector3::Down()},
        {Vector3(0, 0, 90), Vector3::Right(), Vector3::Up()},
        {Vector3(90, 90, 0), Vector3::Forward(), Vector3::Down()},
        {Vector3(90, 90, 0), Vector3::Up(), Vector3::Right()},
        {Vector3(90, 0, 90), Vector3::Right(), Vector3::Forward()},
        {Vector3(0, 90, 90), Vector3::Right(), Vector3::Up()},
        {Vector3(0, 90, 90), Vector3::Up(), Vector3::Forward()},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Quaternion::Euler(c.angles) * c.input, c.expected)) << c.angles << " on " << c.input;
    }

    const Vector3 tables[] = {Vector3(10, 20, 30), Vector3(-75, 160, 300), Vector3(200, -45, 95)};
    for (const Vector3& e : tables) {
        // The factors read y, x, z from left to right because the right operand acts first, which
        // makes z the first turn.
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                    Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::Forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e.x, e.y, e.z), composed)) << e;
    }
}

TEST(Quaternion, EulerAnglesRoundTripInsideZeroTo360) {
    // Besides ordinary angles the table holds negative ones, some beyond a full turn (-725 is the
    // same as 355), pitches past vertical, and x at exactly 90 or 270, where y and z turn about
    // the same line.
    const Vector3 cases[] = {
        Vector3(0, 0, 0),     Vector3(30, 45, 60),   Vector3(-30, -45, -60), Vector3(10, 370, -725),
        Vector3(89, 10, 20),  Vector3(-89.5f, 0, 5), Vector3(90, 30, 0),     Vector3(270, 40, 10),
        Vector3(90, 0, 45),   Vector3(-90, 15, -70), Vector3(120, 200, 300), Vector3(179, 1, 359),
        Vector3(45, 180, 90), Vector3(0, 0, 180),    Vector3(180, 0, 0),     Vector3(0, 359.99f, 0),
    };
    for (const Vector3& angles : cases) {
        const Quaternion q = Quaternion::Euler(angles);
        const Vector3 e = q.EulerAngles();
        for (float component : {e.x, e.y, e.z}) {
            EXPECT_GE(component, 0.0f) << angles;
            // The upper bound is strict: a tiny negative angle plus 360 can round to 360.0f, which
            // would have to be reported as 0.
            EXPECT_LT(component, 360.0f) << angles;
        }
        // The angles themselves may differ from those put in, as several triples describe one
        // rotation, so the rebuilt rotation is compared instead.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-3f)) << angles << " came back as " << e;
    }

    // With x within the reported range and y and z already in [0, 360), the very same triple has
    // to come back.
    EXPECT_TRUE(Near(Quaternion::Euler(10, 20, 30).EulerAngles(), Vector3(10, 20, 30), 1e-3f));
    // Negative angles come back wrapped: -30 + 360 = 330.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(-30, Vector3::Up()).EulerAngles(), Vector3(0, 330, 0), 1e-3f));
    EXPECT_TRUE(Near(Quaternion::Euler(-10, 0, 0).EulerAngles(), Vector3(350, 0, 0), 1e-3f));
    // x is reported within [-90, 90] (wrapped), so a pitch past vertical flips y and z.
    EXPECT_TRUE(Near(Quaternion::Euler(120, 0, 0).EulerAngles(), Vector3(60, 180, 180), 1e-3f));
    // At x = 90 a turn by z undoes a turn by y, so only y - z = 30 is determined. The expected
    // answer puts all of it into y and leaves z at 0, with a wider tolerance near this pole.
    EXPECT_TRUE(Near(Quaternion::Euler(90, 30, 0).EulerAngles(), Vector3(90, 30, 0), 1e-2f));
}

TEST(Quaternion, LookRotationMapsForwardAndKeepsUp) {
    // Neither vector has to be of unit length, nor do they have to be perpendicular.
    struct Case {
        Vector3 forward;
        Vector3 up;
    };
    // A forward of length 0.001 still counts as a direction; the next test shows one of 1e-7 that
    // does not.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Up()}, {Vector3::Right(), Vector3::Up()},
        {Vector3::Back(), Vector3::Up()},    {Vector3(1, 1, 1), Vector3::Up()},
        {Vector3(0, -3, 3), Vector3::Up()},  {Vector3::Forward(), Vector3::Right()},
        {Vector3::Left(), Vector3(0, 1, 1)}, {Vector3(0.001f, 0, 0), Vector3::Up()},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        const Vector3 f = c.forward.Normalized();
        // The expected frame is rebuilt by cross products: up x forward gives right, and forward x
        // right gives the up that is square to both. For forward (0, -3, 3), f is (0, -0.707,
        // 0.707), right is (1, 0, 0) and the final up is (0, 0.707, 0.707).
        const Vector3 right = Vector3::Cross(c.up, f).Normalized();
        EXPECT_TRUE(Near(q * Vector3::Forward(), f)) << c.forward << " up " << c.up;
        EXPECT_TRUE(Near(q * Vector3::Right(), right)) << c.forward << " up " << c.up;
        EXPECT_TRUE(Near(q * Vector3::Up(), Vector3::Cross(f, right))) << c.forward << " up " << c.up;
        // The resulting up may lean away from the requested one to stay square to forward, but
        // must never end up on its opposite side.
        EXPECT_GT(Vector3::Dot(q * Vector3::Up(), c.up), 0.0f);
        EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Right()), Quaternion::AngleAxis(90, Vector3::Up()));
    // Asking for right as up is a pure roll: +90 about forward takes right to up, so -90 takes up
    // to right.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()),
              Quaternion::AngleAxis(-90, Vector3::Forward()));
}

TEST(Quaternion, LookRotationDegenerateInputsStayFinite) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Too short to give a reliable direction, so it is treated like the zero vector.
    EXPECT_EQ(Quaternion::LookRotation(Vector3(0, 0, 1e-7f)), Quaternion::Identity());
    struct Case {
        Vector3 forward;
        Vector3 up;
    };
    // When up is zero or lies along forward in either sense, their cross product vanishes and no
    // right axis can be derived from it.
    const Case parallel[] = {
        {Vector3::Up(), Vector3::Up()},        {Vector3(0, -2, 0), Vector3::Up()},
        {Vector3::Forward(), Vector3::Back()}, {Vector3::Right(), Vector3::Zero()},
        {Vector3::Back(), Vector3::Forward()},
    };
    for (const Case& c : parallel) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(IsFinite(q)) << c.forward;
        EXPECT_TRUE(Near(q * Vector3::Forward(), c.forward.Normalized())) << c.forward << " up " << c.up;
        // Without a usable up, the result falls back to the shortest turn from forward, which also
        // decides the roll.
        EXPECT_EQ(q, Quaternion::FromToRotation(Vector3::Forward(), c.forward));
    }
}

TEST(Quaternion, FromToRotationTakesTheShortestArc) {
    struct Case {
        Vector3 from;
        Vector3 to;
    };
    // The last four pairs after the parallel one include exact opposites, where the cross product
    // is zero and a half turn needs an axis chosen some other way. Lengths differ within several
    // pairs, as only directions count.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right()}, {Vector3(1, 2, 3), Vector3(-1, 0.5f, 2)},
        {Vector3::Up(), Vector3(0, 5, 0)},      {Vector3::Forward(), Vector3::Back()},
        {Vector3::Up(), Vector3::Down()},       {Vector3(3, 0, 0), Vector3::Left()},
        {Vector3(1, 1, 0), Vector3(-1, -1, 0)},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(IsFinite(q));
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized())) << c.from << " to " << c.to;
        // Matching the angle between the vectors rules out an added twist about the target, which
        // would still map from onto to but turn further than needed.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to), 1e-2f);
    }
    // Turning round keeps the turn level.
    EXPECT_TRUE(
        Near(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Up(), Vector3::Up()));
    // No arc can be measured from a vector without direction, so nothing is turned.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(Quaternion, InverseAngleAndEquality) {
    const Quaternion q = Quaternion::Euler(25, -140, 70);
    const Vector3 v(1, -2, 0.5f);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::Identity());
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    // This one has a squared length of 4, so its conjugate alone would give a product with w = 4;
    // the inverse has to divide by that 4 to reach 1.
    const Quaternion doubled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
    EXPECT_EQ(Quaternion::Inverse(doubled) * doubled, Quaternion::Identity());

    const Quaternion yaw90 = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_FLOAT_EQ(Quaternion::Angle(Quaternion::Identity(), yaw90), 90.0f);
    // Turns about one axis differ by the plain difference of their angles: 10 - (-20) = 30.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::AngleAxis(10, Vector3::Up()),
                                  Quaternion::AngleAxis(-20, Vector3::Up())),
                30.0f, 1e-4f);
    // Angle reports the shorter way round: 270 degrees one way is 90 the other.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, Vector3::Up())), 90.0f,
                1e-4f);
    EXPECT_NEAR(Quaternion::Angle(q, Negated(q)), 0.0f, 1e-4f);
    // The dot of these two is the cosine of 0.025 degrees, less than 1e-7 below 1. An arc cosine
    // of a float that close to 1 would miss by more than the 0.001 allowed here.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(0.05f, Vector3::Right())),
                0.05f, 1e-3f);

    // Equality compares rotations, not components, so both signs are equal, yet the next check
    // demands that a single degree still tells them apart.
    EXPECT_EQ(q, Negated(q));
    EXPECT_NE(q, q * Quaternion::AngleAxis(1, Vector3::Forward()));
    EXPECT_EQ(Quaternion(0, 0, 0, 2).Normalized(), Quaternion::Identity());
    // A zero quaternion has no length to divide by and becomes the identity.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
}

TEST(Quaternion, SlerpAndLerpFollowTheShortestPath) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion mid = Quaternion::AngleAxis(45, Vector3::Up());
    EXPECT_EQ(Quaternion::Slerp(a, b, 0.5f), mid);
    // Slerp clamps t to [0, 1], so 2 stops at b and -1 at a, while SlerpUnclamped carries on to
    // twice the 90 degrees.
    EXPECT_EQ(Quaternion::Slerp(a, b, 2), b);
    EXPECT_EQ(Quaternion::Slerp(a, b, -1), a);
    EXPECT_EQ(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::AngleAxis(180, Vector3::Up()));
    // The dot of a and the negated b is negative; without flipping one sign the blend would take
    // the long way round.
    EXPECT_EQ(Quaternion::Slerp(a, Negated(b), 0.5f), mid);
    // 350 degrees is 10 the other way, so halfway is -5 and not 175.
    EXPECT_EQ(Quaternion::Slerp(a, Quaternion::AngleAxis(350, Vector3::Up()), 0.5f),
              Quaternion::AngleAxis(-5, Vector3::Up()));
    // A quarter of the 80 degrees between them, added to 20, gives 40.
    EXPECT_EQ(Quaternion::Slerp(Quaternion::AngleAxis(20, Vector3::Right()),
                                Quaternion::AngleAxis(100, Vector3::Right()), 0.25f),
              Quaternion::AngleAxis(40, Vector3::Right()));
    // The usual slerp formula divides by the sine of the angle between the quaternions, here only
    // half a degree, so close inputs deserve their own check.
    EXPECT_EQ(Quaternion::Slerp(Quaternion::AngleAxis(10, Vector3::Up()),
                                Quaternion::AngleAxis(11, Vector3::Up()), 0.5f),
              Quaternion::AngleAxis(10.5f, Vector3::Up()));
    EXPECT_NEAR(Length(Quaternion::Slerp(a, Quaternion::Euler(30, 60, 90), 0.3f)), 1.0f, 1e-5f);

    // Halfway, a normalised straight blend meets slerp exactly by symmetry; at other values of t
    // the two may differ.
    EXPECT_EQ(Quaternion::Lerp(a, b, 0.5f), mid);
    EXPECT_EQ(Quaternion::Lerp(a, Negated(b), 0.5f), mid);
    EXPECT_EQ(Quaternion::Lerp(a, b, 3), b);
    // Blending the components at 0.3 without normalising would give a length of about 0.936.
    EXPECT_NEAR(Length(Quaternion::Lerp(a, b, 0.3f)), 1.0f, 1e-6f);
}

TEST(Quaternion, RotateTowardsStepsWithoutOvershoot) {
    const Quaternion target = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::Identity(), target, 30),
              Quaternion::AngleAxis(30, Vector3::Up()));
    // A step longer than the 90 degrees left ends on the target.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::Identity(), target, 200), target);
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::Identity(), target, 0), Quaternion::Identity());
    // Start and target coincide, so the angle between them is zero and must not be used as a
    // divisor.
    EXPECT_EQ(Quaternion::RotateTowards(target, target, 5), target);

    const Quaternion from = Quaternion::Euler(10, 80, -30);
    const Quaternion to = Quaternion::Euler(-60, 200, 45);
    const Quaternion step = Quaternion::RotateTowards(from, to, 12);
    EXPECT_NEAR(Quaternion::Angle(from, step), 12.0f, 1e-2f);
    // Twelve degrees away from the start and twelve nearer the goal: both hold together only if
    // the step lies on the shortest arc.
    EXPECT_NEAR(Quaternion::Angle(step, to), Quaternion::Angle(from, to) - 12.0f, 1e-2f);
}

TEST(Quaternion, ToAngleAxisRecoversTheRotation) {
    struct Case {
        float angle;
        Vector3 axis;
        float expectedAngle;
        Vector3 expectedAxis;
    };
    // The angle is not folded at 180, so 270 stays 270. A negative angle comes back positive about
    // the opposite axis, and the axis comes back at unit length.
    const Case cases[] = {
        {90, Vector3::Up(), 90, Vector3::Up()},
        {270, Vector3::Up(), 270, Vector3::Up()},
        {30, Vector3(0, 0, -2), 30, Vector3::Back()},
        {-90, Vector3::Right(), 90, Vector3::Left()},
        {180, Vector3::Forward(), 180, Vector3::Forward()},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that failed to write it would be noticed.
        float angle = -1;
        Vector3 axis;
        Quaternion::AngleAxis(c.angle, c.axis).ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.expectedAngle, 1e-3f) << c.angle << " about " << c.axis;
        EXPECT_TRUE(Near(axis, c.expectedAxis)) << c.angle << " about " << c.axis;
    }
    float angle = -1;
    Vector3 axis;
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    // No rotation has no axis of its own, but callers still get one of unit length.
    EXPECT_FLOAT_EQ(axis.Magnitude(), 1.0f);
}
