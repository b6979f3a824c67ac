/*
 * Tests the geometry of sphere, box and capsule colliders: overlap, world bounds, raycasts and the
 * comparison of stored shape inputs. Tables describe shapes as Volume values, which Build turns
 * into real objects with transforms in a Scene made for the case. The expected results sit close
 * to the limits, a few hundredths either side of touching in many overlap cases, so an approximate
 * test would fail. PhysicsWorld::Raycast is checked on top, choosing among several colliders.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "tests/support/MathExpect.h"

namespace {

// The defaults describe a sphere of radius 0.5, a unit box or an upright capsule of height 2, so a
// case names only what differs. Fields that a kind does not use are ignored by Build, and the
// initialisers must follow the order of declaration.
struct Volume {
    enum Kind { Sphere, Box, Capsule };
    Kind kind = Sphere;
    Vector3 position = Vector3::Zero();
    float radius = 0.5f;
    Vector3 size = Vector3::One();
    float height = 2;
    int direction = 1;
    Vector3 euler = Vector3::Zero();
    Vector3 scale = Vector3::One();
    Vector3 center = Vector3::Zero();
};

// The object belongs to the scene, so the returned reference is good only while that scene lives.
// Transform and centre apply to all kinds; the switch sets the dimensions particular to each.
Collider& Build(Scene& scene, const Volume& volume) {
    SceneObject& object = scene.CreateObject("shape");
    object.GetTransform().SetPosition(volume.position);
    object.GetTransform().SetEulerAngles(volume.euler);
    object.GetTransform().SetLocalScale(volume.scale);
    Collider* collider = nullptr;
    switch (volume.kind) {
        case Volume::Sphere:
            collider = &object.AddComponent<SphereCollider>();
            static_cast<SphereCollider*>(collider)->Radius = volume.radius;
            break;
        case Volume::Box:
            collider = &object.AddComponent<BoxCollider>();
            static_cast<BoxCollider*>(collider)->Size = volume.size;
            break;
        // The braces give the local reference its own scope inside the switch.
        case Volume::Capsule: {
            auto& capsule = object.AddComponent<CapsuleCollider>();
            capsule.Radius = volume.radius;
            capsule.Height = volume.height;
            capsule.Direction = volume.direction;
            collider = &capsule;
            break;
        }
    }
    collider->Center = volume.center;
    return *collider;
}

constexpr Volume::Kind kBox = Volume::Box;
constexpr Volume::Kind kCapsule = Volume::Capsule;

// Every pair's world boxes meet, so only the exact test can tell those apart that do not overlap.
TEST(ShapeTest, OverlapOfEveryPairOfShapes) {
    struct Case {
        const char* name;
        Volume a;
        Volume b;
        bool overlap;
    };
    const Volume unitBox{.kind = kBox};
    // Turned by 45 degrees, its corners reach 0.707 along x and z, while its side faces lie 0.5
    // out along the diagonals.
    const Volume turnedBox{.kind = kBox, .euler = Vector3(0, 45, 0)};
    // The height of 2 includes both rounded ends, so the inner segment runs from y = -0.5 to 0.5
    // with a radius of 0.5 around it.
    const Volume upright{.kind = kCapsule};
    // Touching counts as overlap: centres 1 apart with radii 0.5 + 0.5. On the diagonal, 0.75 in x
    // and y is 1.06 apart and misses. The corner of the unit box is 0.866 from (1, 1, 1), between
    // the radii 0.85 and 0.9. The rounded end centred at y = 0.5 is 0.985 from (0.9, 0.9, 0) but
    // 1.051 from (0.95, 0.95, 0). A line at (0.8, 0.8) runs 0.424 from the box's edge, between 0.4
    // and 0.45.
    const Case cases[] = {
        {"spheres touching", {}, {.position = Vector3(1, 0, 0)}, true},
        {"spheres apart on a diagonal", {}, {.position = Vector3(0.75f, 0.75f, 0)}, false},
        {"sphere off a box corner", unitBox, {.position = Vector3(1, 1, 1), .radius = 0.85f}, false},
        {"sphere reaching a box corner", unitBox, {.position = Vector3(1, 1, 1), .radius = 0.9f}, true},
        {"sphere at a turned box's corner",
         turnedBox,
         {.position = Vector3(0.9f, 0, 0), .radius = 0.25f},
         true},
        {"sphere off a turned box's face",
         turnedBox,
         {.position = Vector3(0.6f, 0, 0.6f), .radius = 0.2f},
         false},
        {"sphere on a capsule's end", upright, {.position = Vector3(0, 1.45f, 0)}, true},
        {"sphere by a capsule's rounded end", upright, {.position = Vector3(0.9f, 0.9f, 0)}, true},
        {"sphere past a capsule's rounded end", upright, {.position = Vector3(0.95f, 0.95f, 0)}, false},
        // Scaled 2 across its axis, the capsule is a ball of radius 1.
        {"sphere by a scaled capsule",
         {.kind = kCapsule, .scale = Vector3(2, 1, 1)},
         {.position = Vector3(0.75f, 0.75f, 0), .radius = 0.1f},
         true},
        {"capsules crossing",
         upright,
         {.kind = kCapsule, .position = Vector3(0.99f, 0, 0), .height = 4, .direction = 2},
         true},
        {"capsules crossing apart",
         upright,
         {.kind = kCapsule, .position = Vector3(0.8f, 1.2f, 0), .height = 4, .direction = 2},
         false},
        {"capsules end to end", upright, {.kind = kCapsule, .position = Vector3(0, 2, 0)}, true},
        {"turned boxes apart on a diagonal",
         turnedBox,
         {.kind = kBox, .position = Vector3(1, 0, 1), .euler = Vector3(0, 45, 0)},
         false},
        {"turned boxes face to face",
         turnedBox,
         {.kind = kBox, .position = Vector3(0.7f, 0, 0.7f), .euler = Vector3(0, 45, 0)},
         true},
        {"box and a turned box's edge",
         unitBox,
         {.kind = kBox, .position = Vector3(1.2f, 0, 0), .euler = Vector3(0, 45, 0)},
         true},
        {"capsule lying on a box",
         unitBox,
         {.kind = kCapsule, .position = Vector3(0, 0.65f, 0), .radius = 0.2f, .direction = 0},
         true},
        // Its segment runs from x = 0.4 to 2: only the end ball reaches into the box.
        {"capsule whose end dips into a box",
         unitBox,
         {.kind = kCapsule, .position = Vector3(1.2f, 0.3f, 0), .radius = 0.2f, .direction = 0},
         true},
        {"capsule along a box's edge",
         unitBox,
         {.kind = kCapsule, .position = Vector3(0.8f, 0.8f, 0), .radius = 0.45f, .direction = 2},
         true},
        {"capsule just off a box's edge",
         unitBox,
         {.kind = kCapsule, .position = Vector3(0.8f, 0.8f, 0), .radius = 0.4f, .direction = 2},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        const Collider& a = Build(scene, c.a);
        const Collider& b = Build(scene, c.b);
        // Guards the table itself: a pair whose bounds are apart would pass as separate without
        // the exact test being tried, so such a case stops here.
        ASSERT_TRUE(a.WorldBounds().Intersects(b.WorldBounds()));
        EXPECT_EQ(a.Overlaps(b), c.overlap);
        // Asked from both sides, because the answer must not depend on which shape is the caller.
        EXPECT_EQ(b.Overlaps(a), c.overlap);
    }
}

TEST(ShapeTest, WorldBoundsFollowTheTransform) {
    struct Case {
        const char* name;
        Volume volume;
        Vector3 center;
        Vector3 extents;
    };
    // The box's long side of 2 ends up along y, giving half sizes of 0.5, 1 and 0.5. The sphere
    // stays round and takes the largest scale, 0.5 x 2 = 1 in all directions, while its centre
    // offset is scaled by axis and moves up by 2.
    const Case cases[] = {
        // Along x, turned 90 degrees about y: along -z, and the centre offset turns with it.
        {"turned capsule",
         {.kind = kCapsule, .direction = 0, .euler = Vector3(0, 90, 0), .center = Vector3(1, 0, 0)},
         Vector3(0, 0, -1),
         Vector3(0.5f, 0.5f, 1)},
        {"box turned on its side",
         {.kind = kBox, .size = Vector3(2, 1, 1), .euler = Vector3(0, 0, 90)},
         Vector3::Zero(),
         Vector3(0.5f, 1, 0.5f)},
        {"stretched sphere",
         {.position = Vector3(3, 0, 0), .scale = Vector3(1, 2, 1), .center = Vector3(0, 1, 0)},
         Vector3(3, 2, 0),
         Vector3(1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        const Bounds bounds = Build(scene, c.volume).WorldBounds();
        EXPECT_TRUE(Near(bounds.center, c.center));
        EXPECT_TRUE(Near(bounds.extents, c.extents));
    }
}

TEST(ShapeTest, RaysEnterShapesFromOutside) {
    // For a miss, distance and normal are only placeholders and are not compared.
    struct Case {
        const char* name;
        Volume volume;
        Vector3 origin;
        Vector3 direction;
        float maxDistance;
        bool hit;
        float distance;
        Vector3 normal;
    };
    const Vector3 ahead(0, 0, 5);
    const Vector3 down = Vector3::Down();
    const Vector3 forward = Vector3::Forward();
    // A ray that starts inside a shape reports no hit. The sphere scaled by 3 along z has a radius
    // of 1.5 and is met at 5 - 1.5 = 3.5. For the capsule hit 0.3 off its axis, the end ball
    // reaches sqrt(0.25 - 0.09) = 0.4 above its centre at y = 0.5, so a ray from y = 5 travels
    // 4.1, and the normal is (0.3, 0.4) / 0.5.
    const Case cases[] = {
        {"sphere", {.position = ahead}, Vector3::Zero(), forward, 100, true, 4.5f, Vector3::Back()},
        {"sphere out of reach", {.position = ahead}, Vector3::Zero(), forward, 4, false, 0, {}},
        {"from inside a sphere", {.position = ahead}, ahead, forward, 100, false, 0, {}},
        {"scaled sphere",
         {.position = ahead, .scale = Vector3(1, 1, 3)},
         Vector3::Zero(),
         forward,
         100,
         true,
         3.5f,
         Vector3::Back()},
        // The back face, turned 30 degrees, is crossed 0.5 / cos 30 short of the centre.
        {"turned box",
         {.kind = kBox, .position = ahead, .euler = Vector3(0, 30, 0)},
         Vector3::Zero(),
         forward,
         100,
         true,
         5 - 0.5f / Mathf::Cos(30 * Mathf::Deg2Rad),
         Vector3(-0.5f, 0, -Mathf::Cos(30 * Mathf::Deg2Rad))},
        {"beside a box", {.kind = kBox, .position = ahead}, Vector3(0.8f, 0, 0), forward, 100, false, 0, {}},
        {"capsule's side",
         {.kind = kCapsule, .position = ahead},
         Vector3::Zero(),
         forward,
         100,
         true,
         4.5f,
         Vector3::Back()},
        {"capsule's end",
         {.kind = kCapsule, .position = ahead},
         Vector3(0, 5, 5),
         down,
         100,
         true,
         4,
         Vector3::Up()},
        {"capsule's rounded end off its axis",
         {.kind = kCapsule, .position = ahead},
         Vector3(0.3f, 5, 5),
         down,
         100,
         true,
         4.1f,
         Vector3(0.6f, 0.8f, 0)},
        {"lying capsule's end",
         {.kind = kCapsule, .position = ahead, .direction = 0},
         Vector3(-5, 0, 5),
         Vector3::Right(),
         100,
         true,
         4,
         Vector3::Left()},
        {"from inside a capsule",
         {.kind = kCapsule, .position = ahead},
         Vector3(0, 0.7f, 5),
         down,
         100,
         false,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        const Collider& collider = Build(scene, c.volume);
        const Ray ray(c.origin, c.direction);
        RaycastHit hit;
        // Stops on a wrong answer, since the hit fields below mean nothing without an actual hit.
        ASSERT_EQ(collider.Raycast(ray, c.maxDistance, hit), c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.collider, &collider);
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            // Ties the reported point to the expected distance along the ray, so the two cannot
            // disagree.
            EXPECT_TRUE(Near(hit.point, ray.GetPoint(c.distance)));
            EXPECT_TRUE(Near(hit.normal, c.normal));
        }
    }
}

TEST(ShapeTest, WorldRaycastFindsTheNearestColliderTriggersIncluded) {
    Scene scene;
    // Radius 1 at z = 5 puts the near surface at z = 4, in front of the wall's face at 9.5.
    Collider& trigger = Build(scene, {.position = Vector3(0, 0, 5), .radius = 1});
    trigger.IsTrigger = true;
    const Collider& wall = Build(scene, {.kind = kBox, .position = Vector3(0, 0, 10)});
    // Nearer to the origin than the others but 3 to the side of the ray, so it must not be picked.
    Build(scene, {.position = Vector3(3, 0, 2)});
    const Ray ray(Vector3::Zero(), Vector3::Forward());

    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::Raycast(ray, 100, hit));
    EXPECT_EQ(hit.collider, &trigger);
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
    EXPECT_TRUE(Near(hit.point, Vector3(0, 0, 4)));

    // The limit falls short of the surface at 4. The same hit is reused on purpose: a miss has to
    // clear the collider left from the call before.
    EXPECT_FALSE(PhysicsWorld::Raycast(ray, 3.5f, hit));
    EXPECT_EQ(hit.collider, nullptr);

    // Moved and disabled between steps: the raycast reads transforms as they are now.
    trigger.GetTransform().SetPosition(Vector3(0, 0, 20));
    ASSERT_TRUE(PhysicsWorld::Raycast(ray, 100, hit));
    EXPECT_EQ(hit.collider, &wall);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    trigger.GetTransform().SetPosition(Vector3(0, 0, 5));
    // Back in front of the wall but disabled, the trigger must be passed over.
    trigger.SetEnabled(false);
    ASSERT_TRUE(PhysicsWorld::Raycast(ray, 100, hit));
    EXPECT_EQ(hit.collider, &wall);
}

// The quick test of a resting collider's inputs agrees with reading them and comparing, for every
// shape, with the values that compare oddly (NaN, negative zero) on either side.
TEST(ShapeTest, MatchingShapeInputsAgreesWithReadingThem) {
    // NaN differs from itself although its bits are the same, and -0.0 equals 0.0 although the
    // bits differ, so a comparison of raw bytes would get both wrong.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Volume now;
        Volume kept;
    };
    Volume turned;
    turned.center = Vector3(0.25f, -1, 2);
    turned.radius = 0.3f;
    Volume nanCenter = turned;
    nanCenter.center.y = nan;
    Volume nanRadius;
    nanRadius.radius = nan;
    Volume negativeZero;
    negativeZero.center = Vector3(-0.0f, 0, 0);
    Volume otherRadius = turned;
    otherRadius.radius = 0.31f;
    Volume otherSize;
    otherSize.size = Vector3(1, 2, 1);
    Volume otherHeight;
    otherHeight.height = 3;
    Volume otherDirection;
    otherDirection.direction = 2;
    // No expected result is listed, because it depends on the shape: another height matters to a
    // capsule but not to a sphere.
    const Case cases[] = {
        {"same", turned, turned},
        {"another centre", turned, Volume{}},
        {"another radius", turned, otherRadius},
        {"another size", Volume{}, otherSize},
        {"another height", Volume{}, otherHeight},
        {"another direction", Volume{}, otherDirection},
        {"NaN in the centre now", nanCenter, turned},
        {"NaN in the centre on both sides", nanCenter, nanCenter},
        {"NaN radius", nanRadius, nanRadius},
        {"negative zero against zero", negativeZero, Volume{}},
    };
    // Each case runs for all three kinds, which is why the kind is set on copies and left out of
    // the table.
    for (const Volume::Kind kind : {Volume::Sphere, Volume::Box, Volume::Capsule}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", shape " + std::to_string(kind));
            Scene scene;
            Volume now = c.now;
            Volume kept = c.kept;
            now.kind = kind;
            kept.kind = kind;
            const Collider& current = Build(scene, now);
            Collider::ShapeInputs keptInputs;
            ASSERT_TRUE(Build(scene, kept).ReadShapeInputs(keptInputs));
            Collider::ShapeInputs read;
            // The slow path serves as the reference: read the current inputs and compare them with
            // the kept ones. MatchesShapeInputs has to give the same answer, also when NaN makes
            // identical inputs unequal.
            const bool expected = current.ReadShapeInputs(read) && read == keptInputs;
            EXPECT_EQ(current.MatchesShapeInputs(keptInputs), expected);
        }
    }
    // Kept inputs of another shape never match a sphere's own.
    Scene scene;
    Volume box;
    box.kind = Volume::Box;
    Collider::ShapeInputs boxInputs;
    ASSERT_TRUE(Build(scene, box).ReadShapeInputs(boxInputs));
    // Both shapes sit at the origin with default values, so it is the kind of shape that has to
    // tell them apart.
    EXPECT_FALSE(Build(scene, Volume{}).MatchesShapeInputs(boxInputs));
}

}  // namespace
