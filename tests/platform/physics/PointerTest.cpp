/*
 * Drives PointerInput through a headless loop and checks which mouse events reach which collider.
 * Each test sets a screen position and button state, steps the loop, and compares the names and
 * events that the probes wrote into one trace. Positions are given in world space and projected
 * through the camera, so the picking ray passes through the chosen point. Time and PointerInput
 * are static and are reset on both sides of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PointerInput.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace {

using Strings = std::vector<std::string>;

// Records each mouse event as object name plus event, such as "button.Down". All probes write to
// the same list, so the trace also proves the order between objects.
class PointerProbe : public Component {
public:
    explicit PointerProbe(Strings& trace) : _trace(trace) {}

protected:
    void OnMouseDown() override { _trace.push_back(Name() + ".Down"); }
    void OnMouseUpAsButton() override { _trace.push_back(Name() + ".UpAsButton"); }
    void OnMouseUp() override { _trace.push_back(Name() + ".Up"); }

private:
    Strings& _trace;
};

// The camera stands 10 m back from a button at the origin, with a wall 4 m behind the button and a
// second button off to the right.
class PointerTest : public ::testing::Test {
protected:
    PointerTest() {
        Time::Reset();
        PointerInput::Reset();
        SceneObject& cameraObject = scene.CreateObject("camera");
        cameraObject.Tag = "MainCamera";
        cameraObject.GetTransform().SetPosition(Vector3(0, 0, -10));
        camera = &cameraObject.AddComponent<Camera>();
        button = &MakeBox("button", Vector3::Zero());
        // Spans 20 by 20, so it fills the view behind the buttons up to y = 10, and its front face
        // lies at z = 3.5.
        MakeBox("wall", Vector3(0, 0, 4)).GetComponent<BoxCollider>()->Size = Vector3(20, 20, 1);
        MakeBox("other", Vector3(3, 0, 0));
    }
    ~PointerTest() override {
        PointerInput::Reset();
        Time::Reset();
    }

    SceneObject& MakeBox(const std::string& name, const Vector3& position) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<PointerProbe>(trace);
        object.AddComponent<BoxCollider>();
        return object;
    }
    // The conversion to Vector2 drops the depth of the projected point, as the pointer only has a
    // place on the screen.
    Vector2 ScreenOf(const Vector3& world) const { return Vector2(camera->WorldToScreenPoint(world)); }

    // Declared before the scene and therefore destroyed after it, so the probes' reference stays
    // valid for as long as they exist.
    Strings trace;
    Scene scene;
    HeadlessLoop loop{scene};
    Camera* camera = nullptr;
    SceneObject* button = nullptr;
};

TEST_F(PointerTest, PressAndReleaseReachTheNearestColliderUnderThePointer) {
    struct Case {
        const char* name;
        Vector3 pressAt;
        Vector3 releaseAt;
        bool destroyBeforeRelease;
        Strings expected;
    };
    const Vector3 onButton = Vector3::Zero();
    const Vector3 onOther(3, 0, 0);
    const Vector3 sky(0, 30, 4);  // above the wall
    // Up goes to the collider that was pressed, wherever the release happens; UpAsButton comes
    // before it and needs the release over that same collider. For the wall, the ray to (-2, 0, 4)
    // passes z = 0 at about x = -1.43, to the side of the button.
    const Case cases[] = {
        {"released on the button",
         onButton,
         onButton,
         false,
         {"button.Down", "button.UpAsButton", "button.Up"}},
        {"released on another collider", onButton, onOther, false, {"button.Down", "button.Up"}},
        {"released over nothing", onButton, sky, false, {"button.Down", "button.Up"}},
        {"pressed over nothing", sky, onButton, false, {}},
        {"pressed on the wall beside the button",
         Vector3(-2, 0, 4),
         Vector3(-2, 0, 4),
         false,
         {"wall.Down", "wall.UpAsButton", "wall.Up"}},
        {"destroyed before the release", onButton, onButton, true, {"button.Down"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that destroys the button leaves a null pointer, so it is rebuilt here and the
        // cases can stand in any order.
        if (!button) {
            button = &MakeBox("button", Vector3::Zero());
        }
        trace.clear();
        PointerInput::SetPointer(ScreenOf(c.pressAt), true);
        loop.Step();
        // Held: nothing more until the release.
        PointerInput::SetPointer(ScreenOf(c.releaseAt), true);
        loop.Step();
        if (c.destroyBeforeRelease) {
            // The pointer is cleared along with the object, and the extra step lets the loop run
            // without it while the mouse is still held.
            scene.Destroy(*button);
            button = nullptr;
            loop.Step();
        }
        PointerInput::SetPointer(ScreenOf(c.releaseAt), false);
        loop.Step();
        EXPECT_EQ(trace, c.expected);
        // The press must be forgotten after the release, even when its collider no longer exists.
        EXPECT_EQ(PointerInput::PressedCollider(), nullptr);
    }
}

// The backend feeds the pointer in each frame's input stage; the press lands before that frame's
// Update, through the camera as it was last shown.
TEST_F(PointerTest, PressesArriveFromTheBackendsInputStage) {
    int frame = 0;
    loop.GetBackend().SetInputScript([&](Scene&) {
        ++frame;
        // Down in the second frame only: the press arrives there, the release in the third, and
        // the fourth must add nothing.
        PointerInput::SetPointer(ScreenOf(Vector3::Zero()), frame == 2);
    });
    loop.Run(4);
    EXPECT_EQ(trace, (Strings{"button.Down", "button.UpAsButton", "button.Up"}));
    EXPECT_FALSE(PointerInput::IsPressed());
}

}  // namespace
