/*
 * Pins down the numeric rules of the math types: rounding, angle wrapping, interpolation, vectors,
 * colours, rays and boxes. The cases concentrate on the places where a plain formula goes wrong,
 * such as ties, negative input, zero-length vectors, equal range ends and rays parallel to a face.
 * Small tables give input and expected value side by side, and streaming the input into the check
 * names the failing row. Vector equality is itself approximate, so tests that need an exact zero
 * compare a squared length instead.
 */
#include <gtest/gtest.h>

#include "tests/support/MathExpect.h"

#include <cmath>
#include <sstream>

#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

TEST(Mathf, RoundingTiesGoToEven) {
    struct Case {
        float value;
        int rounded;
    };
    // Ties go to the even neighbour on both sides of zero, so 2.5 gives 2 but 3.5 gives 4. Adding
    // a half and flooring would give 3 for 2.5. The last row is a large whole number that a float
    // holds exactly and that must come through unchanged.
    const Case cases[] = {{2.5f, 2},  {3.5f, 4},  {-2.5f, -2},     {-3.5f, -4}, {0.5f, 0},
                          {-0.5f, 0}, {1.5f, 2},  {2.49f, 2},      {2.51f, 3},  {-2.51f, -3},
                          {7.0f, 7},  {-0.2f, 0}, {1e7f, 10000000}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.rounded) << c.value;
        // Negative zero compares equal to zero, so the sign of a rounded -0.2 is left open here.
        EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.rounded)) << c.value;
    }
    // Floor goes down rather than towards zero; a plain cast to int would give -2.
    EXPECT_EQ(Mathf::FloorToInt(-2.5f), -3);
    EXPECT_EQ(Mathf::CeilToInt(-2.5f), -2);
    EXPECT_EQ(Mathf::FloorToInt(2.99f), 2);
    EXPECT_EQ(Mathf::CeilToInt(2.01f), 3);
}

TEST(Mathf, RepeatAndPingPongWrapNegatives) {
    struct Case {
        float t;
        float length;
        float repeat;
        float pingPong;
    };
    // For t = -7.5 and length 3, Repeat adds 3 * 3 and gives 1.5. PingPong works over twice the
    // length: -7.5 + 12 = 4.5, then 3 - |4.5 - 3| = 1.5.
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f, 0.0f},  {1.0f, 3.0f, 1.0f, 1.0f},  {4.0f, 3.0f, 1.0f, 2.0f},
        {-1.0f, 3.0f, 2.0f, 1.0f}, {-3.0f, 3.0f, 0.0f, 3.0f}, {-7.5f, 3.0f, 1.5f, 1.5f},
        {6.0f, 3.0f, 0.0f, 0.0f},  {7.0f, 3.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t;
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t;
    }
    // A remainder a hair below zero must not come back as length itself.
    const float wrapped = Mathf::Repeat(-1e-9f, 360.0f);
    // Neighbouring floats near 360 are about 3e-5 apart, so -1e-9 + 360 rounds to 360 itself,
    // which lies outside the half-open range.
    EXPECT_GE(wrapped, 0.0f);
    EXPECT_LT(wrapped, 360.0f);
}

TEST(Mathf, DeltaAngleIsShortestAndHalfOpen) {
    struct Case {
        float current;
        float target;
        float delta;
    };
    // Results lie above -180 and up to 180 inclusive, so a half turn is +180 in both directions.
    // From 0 to -181 the short way is 179, not -181.
    const Case cases[] = {
        {0.0f, 90.0f, 90.0f},    {90.0f, 0.0f, -90.0f},   {350.0f, 10.0f, 20.0f}, {10.0f, 350.0f, -20.0f},
        {-10.0f, 10.0f, 20.0f},  {10.0f, -10.0f, -20.0f}, {0.0f, 180.0f, 180.0f}, {180.0f, 0.0f, 180.0f},
        {-720.0f, 45.0f, 45.0f}, {0.0f, -181.0f, 179.0f}, {0.0f, 540.0f, 180.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.current, c.target), c.delta) << c.current << " -> " << c.target;
    }
    // The result is current plus a fraction of the shortest delta and is not wrapped: 350 + 0.5 *
    // 20 = 360. On the next line t = 2 is clamped to 1, which gives 370 instead of 390.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // When the target is within reach it is returned as given, so the result is 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(10.0f, -40.0f, 20.0f), -10.0f);
}

TEST(Mathf, InterpolationClampsAndHandlesDegenerateRanges) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 3.0f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
    // A descending range works by the same formula: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // Equal ends would divide by zero, so the answer is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
    // 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 0.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1.0f, 5.0f, 1.5f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1.0f, 5.0f, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5.0f, 1.0f, 1.5f), 3.5f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_EQ(Mathf::Clamp(-7.0f, 0.0f, 5.0f), 0.0f);
}

TEST(Mathf, SignApproximatelyAndSafeInverseTrig) {
    // Zero counts as positive, and so does negative zero, so the result is never 0.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-20f), -1.0f);
    // The tolerance grows with the size of the values and has a small fixed floor near zero. A
    // difference of 0.5 passes at a million, while 1e-5 is too much next to 0.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-5f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
    // Input is clamped to -1..1 first. Rounding can push a dot product just past 1, where the
    // library acos returns NaN.
    EXPECT_FLOAT_EQ(Mathf::Acos(1.0001f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Acos(-3.0f), Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Asin(1.0001f), Mathf::PI / 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Atan2(1.0f, -1.0f) * Mathf::Rad2Deg, 135.0f);
}

// The component formula is the usual one: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3). The
// axes are named so that up cross forward is right, which makes the frame left-handed; swapping
// the operands flips the result.
TEST(Vector3, CrossFollowsTheWorldAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Up()), Vector3::Left());
    EXPECT_EQ(Vector3::Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3));
}

TEST(Vector3, NormalizeZeroesTinyVectors) {
    // Comparing with Vector3::Zero() would prove nothing, since approximate equality also accepts
    // a vector this short. The exact squared length shows that it was really zeroed.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized().SqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector3(0, 0, 0).Normalized().SqrMagnitude(), 0.0f);
    // The cut-off lies between 1e-6 and 1e-4, so short but usable directions still normalize to
    // full length.
    EXPECT_EQ(Vector3(1e-4f, 0, 0).Normalized(), Vector3::Right());
    EXPECT_EQ(Vector3(0, -3, 4).Normalized(), Vector3(0, -0.6f, 0.8f));
    Vector3 v(0, 0, 2);
    v.Normalize();
    EXPECT_EQ(v, Vector3::Forward());
    EXPECT_EQ(Vector2(1e-6f, 1e-6f).Normalized().SqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector2(-5, 0).Normalized(), Vector2::Left());
}

TEST(Vector3, AnglesAreUnsignedOrSignedByAxis) {
    // A zero or nearly zero vector has no direction, and the angle is then 0 instead of NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
    EXPECT_EQ(Vector3::Angle(Vector3::Up(), Vector3(0, 1e-6f, 0)), 0.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Right(), Vector3(0, 2, 0)), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Right(), Vector3::Left()), 180.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(1, 0, 1), Vector3::Forward()), 45.0f);
    // One hundredth of a degree: acos of a dot that rounds to 1 would report 0.
    const float small = 0.01f * Mathf::Deg2Rad;
    // The cosine differs from 1 by about 1.5e-8, less than a float can show just below 1, so only
    // the sine component still carries the angle.
    EXPECT_NEAR(Vector3::Angle(Vector3::Right(), Vector3(std::cos(small), std::sin(small), 0)), 0.01f, 1e-4f);

    // The sign depends on the axis the turn is seen around, so reversing the axis or swapping the
    // vectors negates the angle.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Right(), Vector3::Forward(), Vector3::Up()), -90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Down()), -90.0f);

    // In two dimensions counter-clockwise is positive, and Perpendicular turns the same way by a
    // quarter.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2(-1, -1)), -135.0f);
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::Right(), Vector2(-1, -1)), 135.0f);
    EXPECT_EQ(Vector2::Angle(Vector2::Zero(), Vector2::Up()), 0.0f);
    EXPECT_EQ(Vector2::Perpendicular(Vector2::Right()), Vector2::Up());
}

TEST(Vector3, ProjectionAndReflection) {
    const Vector3 v(3, 4, 5);
    // The axis need not have unit length: a length of 10 still gives 4, so its squared length is
    // divided out. A zero axis gives zero instead of a division by zero.
    EXPECT_EQ(Vector3::Project(v, Vector3(0, 10, 0)), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3(0, -2, 0)), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::Up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::Scale(v, Vector3(2, 0, -1)), Vector3(6, 0, -5));
    EXPECT_EQ(Vector3::Min(v, Vector3(5, 0, 5)), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Max(v, Vector3(5, 0, 5)), Vector3(5, 4, 5));
}

TEST(Vector3, StepsAndInterpolationStopAtTheirLimits) {
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), Vector3(0, 0, 10), 3), Vector3(0, 0, 3));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), Vector3(0, 0, 10), 30), Vector3(0, 0, 10));
    // The length is 10, so the vector is halved to reach 5; the next line shows that a shorter
    // vector is left alone.
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 6, 8), 5), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 3, 0), 5), Vector3(0, 3, 0));
    EXPECT_EQ(Vector3::Lerp(Vector3::Zero(), Vector3(2, 4, 6), 0.5f), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Lerp(Vector3::Zero(), Vector3(2, 4, 6), 7), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::Zero(), Vector3(2, 4, 6), -1), Vector3(-2, -4, -6));
    // The way to (3, 4) is 5 long, so a step of 2.5 ends half way.
    EXPECT_EQ(Vector2::MoveTowards(Vector2::Zero(), Vector2(3, 4), 2.5f), Vector2(1.5f, 2));
    EXPECT_EQ(Vector2::ClampMagnitude(Vector2(0, -9), 2), Vector2(0, -2));

    // Slerp turns the direction and interpolates the length separately. Lengths 1 and 2 meet at
    // 1.5, and at 45 degrees x and z are both sqrt(0.5) * 1.5 = 1.06.
    const float diagonal = std::sqrt(0.5f) * 1.5f;
    EXPECT_TRUE(
        Near(Vector3::Slerp(Vector3::Right(), Vector3(0, 0, 2), 0.5f), Vector3(diagonal, 0, diagonal)));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::Right(), Vector3(0, 0, 2), 5), Vector3(0, 0, 2)));
    // Opposite vectors do not define a plane to turn in, so one has to be chosen; for forward and
    // back the path goes through up.
    const Vector3 halfway = Vector3::Slerp(Vector3::Forward(), Vector3::Back(), 0.5f);
    EXPECT_TRUE(Near(halfway, Vector3::Up())) << halfway;
}

TEST(Vector3, EqualityIsApproximateAndConversionsKeepComponents) {
    // Equality allows for rounding: a difference of 1e-6 still counts as equal, 1e-4 does not.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1 + 1e-6f, 2, 3 - 1e-6f));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1 + 1e-4f, 2, 3));
    EXPECT_EQ(Vector2(1, 2), Vector2(1, 2 + 1e-6f));
    EXPECT_NE(Vector2(1, 2), Vector2(1, 2.001f));
    const Vector2 flat(Vector3(1, 2, 3));
    EXPECT_EQ(flat.x, 1.0f);
    EXPECT_EQ(flat.y, 2.0f);
    const Vector3 raised(Vector2(4, 5), 6);
    EXPECT_EQ(raised.z, 6.0f);
    EXPECT_EQ(Vector3(Vector2(4, 5)).z, 0.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);

    // Step by step: (2, 3, 4), doubled to (4, 6, 8), less 2 in y is (4, 4, 8), halved to (2, 2,
    // 4).
    Vector3 v(1, 2, 3);
    v += Vector3(1, 1, 1);
    v *= 2;
    v -= Vector3(0, 2, 0);
    v /= 2;
    EXPECT_EQ(v, Vector3(2, 2, 4));
    EXPECT_EQ(-v * 0.5f + 2.0f * Vector3::One(), Vector3(1, 1, 0));
}

TEST(MathPrinting, TwoDecimalTuples) {
    std::ostringstream out;
    // The last vector checks that a small negative value prints as 0.00 without a minus sign. A
    // default quaternion is the identity, with w printed last.
    out << Vector2(1, -2) << ' ' << Vector3(1, 2, 3.456f) << ' ' << Quaternion() << ' ' << Color::Red() << ' '
        << Vector3(-0.001f, 0, 0);
    EXPECT_EQ(out.str(),
              "(1.00, -2.00) (1.00, 2.00, 3.46) (0.00, 0.00, 0.00, 1.00) (1.00, 0.00, 0.00, 1.00) "
              "(0.00, 0.00, 0.00)");
}

TEST(Color, DefaultsArithmeticAndLerp) {
    // With no arguments alpha is 0, but with three arguments it defaults to 1.
    EXPECT_EQ(Color(), Color::Clear());
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f).a, 1.0f);
    EXPECT_EQ(Color(0.5f, 1, 0.25f, 1) * Color(0.5f, 0.5f, 1, 0), Color(0.25f, 0.5f, 0.25f, 0));
    // Red and green add up to alpha 2, and taking 1 away leaves 1, so sums must not be clamped in
    // between.
    EXPECT_EQ(Color::Red() + Color::Green() - Color(0, 0, 0, 1), Color(1, 1, 0, 1));
    // Scaling by a number applies to alpha too.
    EXPECT_EQ(Color::White() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color::White() / 4, Color(0.25f, 0.25f, 0.25f, 0.25f));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color::Gray());
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2), Color::White());
    // Alpha is extrapolated along with the colour: 0.5 * 2 = 1.
    EXPECT_EQ(Color::LerpUnclamped(Color::Clear(), Color(0.25f, 0, 0, 0.5f), 2), Color(0.5f, 0, 0, 1));
    EXPECT_NE(Color::Gray(), Color::White());
}

TEST(Ray, NormalizesDirection) {
    const Ray ray(Vector3(1, 0, 0), Vector3(0, 0, 5));
    EXPECT_EQ(ray.direction, Vector3::Forward());
    // The direction was shortened from 5 to 1, so the parameter is a true distance: 2 units along
    // z, not 10.
    EXPECT_EQ(ray.GetPoint(2), Vector3(1, 0, 2));
    EXPECT_EQ(Ray().direction, Vector3::Forward());
    EXPECT_EQ(Ray().origin, Vector3::Zero());
}

TEST(Bounds, SizeMinMaxAndGrowth) {
    // The second argument is the full size, while the box stores half of it as extents.
    Bounds box(Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_EQ(box.extents, Vector3(1, 2, 3));
    EXPECT_EQ(box.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(box.Max(), Vector3(2, 4, 6));
    box.SetMinMax(Vector3(-1, -1, -1), Vector3(3, 1, 1));
    EXPECT_EQ(box.center, Vector3(1, 0, 0));
    EXPECT_EQ(box.Size(), Vector3(4, 2, 2));
    // The amount is added to the full size, half on either side: 4 becomes 5, not 6.
    box.Expand(1);
    EXPECT_EQ(box.Size(), Vector3(5, 3, 3));
    box.Expand(Vector3(1, 0, 0));
    EXPECT_EQ(box.Size(), Vector3(6, 3, 3));
    // Resizing keeps the center, still (1, 0, 0), so the minimum becomes (0, -1, -1).
    box.SetSize(Vector3(2, 2, 2));
    EXPECT_EQ(box.Min(), Vector3(0, -1, -1));

    // A box of zero size is still the point at its center, so growing it keeps the origin inside.
    // To start from a set of points, begin at the first point, not at zero.
    Bounds grown(Vector3::Zero(), Vector3::Zero());
    grown.Encapsulate(Vector3(2, -1, 0));
    EXPECT_EQ(grown.Min(), Vector3(0, -1, 0));
    EXPECT_EQ(grown.Max(), Vector3(2, 0, 0));
    grown.Encapsulate(Vector3(1, -0.5f, 0));
    EXPECT_EQ(grown.Max(), Vector3(2, 0, 0));
    // The added box spans (-1, -1, 4) to (1, 1, 6), and the result takes the lower minimum and the
    // higher maximum on each axis separately.
    grown.Encapsulate(Bounds(Vector3(0, 0, 5), Vector3(2, 2, 2)));
    EXPECT_EQ(grown.Min(), Vector3(-1, -1, 0));
    EXPECT_EQ(grown.Max(), Vector3(2, 1, 6));
}

TEST(Bounds, ContainmentAndOverlapIncludeTheBoundary) {
    const Bounds box(Vector3::Zero(), Vector3(2, 2, 2));
    struct Case {
        Vector3 point;
        bool inside;
        float sqrDistance;
    };
    // The distance adds up the squared overshoot per axis: (2, 2, -2) lies 1 outside on all three,
    // giving 3, and points inside or on a face give 0.
    const Case cases[] = {
        {Vector3(0, 0, 0), true, 0},          {Vector3(1, 1, 1), true, 0},   {Vector3(-1, 0.5f, 1), true, 0},
        {Vector3(1.01f, 0, 0), false, 1e-4f}, {Vector3(0, -3, 0), false, 4}, {Vector3(2, 2, -2), false, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.Contains(c.point), c.inside) << c.point;
        EXPECT_NEAR(box.SqrDistance(c.point), c.sqrDistance, 1e-6f) << c.point;
    }
    EXPECT_EQ(box.ClosestPoint(Vector3(5, 0.5f, -5)), Vector3(1, 0.5f, -1));

    // These two share only the face x = 1, which counts as overlap.
    EXPECT_TRUE(box.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));
    EXPECT_TRUE(box.Intersects(Bounds(Vector3(0.5f, 0.5f, 0.5f), Vector3(0.1f, 0.1f, 0.1f))));
    EXPECT_FALSE(box.Intersects(Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FALSE(box.Intersects(Bounds(Vector3(0, 0, -3), Vector3(2, 2, 2))));
}

TEST(Bounds, IntersectRayBySlabs) {
    const Bounds box(Vector3::Zero(), Vector3(2, 2, 2));
    // On a miss the expected distance is 0, which differs from the -1 the loop starts with.
    struct Case {
        Vector3 origin;
        Vector3 direction;
        bool hit;
        float distance;
    };
    // Distances are measured along the normalized direction: from (-4, -4) to (-1, -1) is 3 *
    // sqrt(2) = 4.2426. In the last row the ray enters the x slab and leaves the z slab at the
    // same distance, so the comparison has to accept equality. The grazing rows start exactly on a
    // slab plane with no movement across it, where a plain division would be 0 / 0.
    const Case cases[] = {
        {Vector3(0, 0, -5), Vector3::Forward(), true, 4},       // straight on
        {Vector3(-4, -4, 0), Vector3(1, 1, 0), true, 4.2426f},  // diagonal, enters at the edge (-1, -1)
        {Vector3(0.5f, 0, 0), Vector3::Right(), true, 0},       // starts inside
        {Vector3(0, 0, -5), Vector3::Back(), false, 0},         // points away
        {Vector3(0, 3, -5), Vector3::Forward(), false, 0},      // parallel, outside the y slab
        {Vector3(0, 1, -5), Vector3::Forward(), true, 4},       // parallel, grazing the top face
        {Vector3(-5, 0, -1), Vector3::Right(), true, 4},        // parallel, along the near z face
        {Vector3(0, 0, -5), Vector3(0, 1, 1), false, 0},        // passes above
        {Vector3(-2, 0, 0), Vector3(1, 0, -1), true, 1.4142f},  // touches only the edge x = z = -1
    };
    for (const Case& c : cases) {
        const Ray ray(c.origin, c.direction);
        // A miss has to overwrite this with 0, so leaving the output untouched would fail the
        // check.
        float distance = -1;
        EXPECT_EQ(box.IntersectRay(ray, distance), c.hit) << c.origin << " along " << c.direction;
        EXPECT_NEAR(distance, c.distance, 1e-3f) << c.origin << " along " << c.direction;
        EXPECT_EQ(box.IntersectRay(ray), c.hit);
    }
}
