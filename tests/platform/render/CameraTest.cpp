/*
 * Checks how a camera maps between world points, screen pixels, viewport points and rays, and
 * which camera counts as the main one. The tests build cameras through one fixture, inside a scene
 * it owns, and compare the results with hand-computed points or send them back through the inverse
 * mapping. Screen size is static state shared by every camera, so a test that changes it relies on
 * the fixture to put it back.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "tests/support/MathExpect.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    // Tests that count on 540, 960 as the centre pixel need this size restored after another test
    // has changed it.
    ~CameraTest() override { Camera::SetScreenSize(1080, 1920); }

    // Angles are in degrees. The scene holds the object, so the returned reference is good only
    // until that object is destroyed.
    Camera& MakeCamera(const Vector3& position, const Vector3& euler, std::string tag = "MainCamera") {
        SceneObject& object = scene.CreateObject("camera");
        object.Tag = std::move(tag);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetEulerAngles(euler);
        return object.AddComponent<Camera>();
    }

    Scene scene;
};

TEST_F(CameraTest, CentrePixelLooksAlongForward) {
    const Camera& camera = MakeCamera(Vector3(1, 2, 3), Vector3(20, 50, 0));
    const Transform& transform = camera.GetTransform();
    // Seven units straight ahead, so x and y must come out at the centre and z, the depth, as 7.
    const Vector3 ahead = transform.Position() + transform.Forward() * 7;

    EXPECT_TRUE(Near(camera.WorldToScreenPoint(ahead), Vector3(540, 960, 7), 1e-3f));
    EXPECT_TRUE(Near(camera.WorldToViewportPoint(ahead), Vector3(0.5f, 0.5f, 7)));
    const Ray ray = camera.ScreenPointToRay(Vector2(540, 960));
    EXPECT_TRUE(Near(ray.direction, transform.Forward()));
    // Rays start on the near plane, not at the camera's position.
    EXPECT_TRUE(Near(ray.origin, transform.Position() + transform.Forward() * camera.NearClipPlane));
    EXPECT_FLOAT_EQ(camera.Aspect(), 1080.0f / 1920.0f);
}

// The camera is turned to face +x, so its right is -z: a left-handed view.
TEST_F(CameraTest, EdgesOfTheViewLandOnTheScreenEdges) {
    struct Case {
        bool orthographic;
        Vector3 world;
        Vector3 screen;
    };
    // Worked example for the fourth row: depth is 2, so the view reaches 2 up and 4 sideways. One
    // unit right is a quarter of the half width, 500 + 125 = 625, and one unit up is half the half
    // height, 250 + 125 = 375.
    const Case cases[] = {
        {false, Vector3(4, 4, 0), Vector3(500, 500, 4)},    // top edge: tan(45) * 4 up
        {false, Vector3(4, 0, -8), Vector3(1000, 250, 4)},  // right edge: aspect 2 times as wide
        {false, Vector3(4, -4, 8), Vector3(0, 0, 4)},       // bottom-left corner
        {false, Vector3(2, 1, -1), Vector3(625, 375, 2)},
        {true, Vector3(3, 5, -10), Vector3(1000, 500, 3)},  // orthographic size 5: 10 wide either side
        {true, Vector3(9, -5, 0), Vector3(500, 0, 9)},
    };
    Camera::SetScreenSize(1000, 500);
    Camera& camera = MakeCamera(Vector3::Zero(), Vector3(0, 90, 0));
    // The angle is vertical: 45 degrees either side of forward makes the half height equal to the
    // depth.
    camera.FieldOfView = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world << (c.orthographic ? " orthographic" : " perspective"));
        camera.Orthographic = c.orthographic;
        EXPECT_TRUE(Near(camera.WorldToScreenPoint(c.world), c.screen, 1e-3f));
        EXPECT_TRUE(Near(camera.ScreenToWorldPoint(c.screen), c.world, 1e-4f));
    }
}

TEST_F(CameraTest, ScreenPointsRoundTripAndLieOnTheirRays) {
    struct Case {
        bool orthographic;
        float fieldOfView;
        Vector3 position;
        Vector3 euler;
    };
    const Case cases[] = {
        {false, 60, Vector3(0, 0, -10), Vector3(0, 0, 0)},
        {false, 35, Vector3(3, 12, -4), Vector3(30, -120, 10)},
        {true, 60, Vector3(-2, 5, 1), Vector3(60, 45, 0)},
    };
    const Vector3 screenPoints[] = {Vector3(540, 960, 5), Vector3(0, 0, 1), Vector3(1080, 1920, 30),
                                    Vector3(100, 1700, 0.5f)};
    for (const Case& c : cases) {
        Camera& camera = MakeCamera(c.position, c.euler);
        camera.Orthographic = c.orthographic;
        camera.FieldOfView = c.fieldOfView;
        for (const Vector3& screen : screenPoints) {
            SCOPED_TRACE(testing::Message() << c.position << " " << screen);
            const Vector3 world = camera.ScreenToWorldPoint(screen);
            EXPECT_TRUE(Near(camera.WorldToScreenPoint(world), screen, 2e-3f));
            const Ray ray = camera.ScreenPointToRay(Vector2(screen));
            const Vector3 offset = world - ray.origin;
            // This is a distance only because the direction has unit length. GetPoint then gives
            // the world point back only if that point really lies on the ray.
            const float along = Vector3::Dot(offset, ray.direction);
            EXPECT_TRUE(Near(ray.GetPoint(along), world, 1e-3f));
            // Distance is measured from the near plane, so a point between it and the camera may
            // come out slightly negative.
            EXPECT_GT(along, -camera.NearClipPlane);
        }
        // Each case makes its own camera, and the reference is dead after this call.
        scene.DestroyImmediate(camera.GetObject());
    }
}

// An untagged camera serves as the fallback, and the tagged one wins although it was created
// later. Disabling the component, deactivating its object or destroying it each hands the role
// back.
TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& plain = MakeCamera(Vector3::Zero(), Vector3::Zero(), "Untagged");
    EXPECT_EQ(Camera::Main(), &plain);
    Camera& tagged = MakeCamera(Vector3::Zero(), Vector3::Zero());
    EXPECT_EQ(Camera::Main(), &tagged);

    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &plain);
    tagged.SetEnabled(true);
    tagged.GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &plain);
    tagged.GetObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), &tagged);

    scene.DestroyImmediate(tagged.GetObject());
    EXPECT_EQ(Camera::Main(), &plain);
    plain.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
