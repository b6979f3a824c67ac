/*
 * Checks hit testing through a registered callback and the press and release flags of Input. The
 * tests set the pointer directly, with no scene or loop, and each SetPointer call acts as one
 * frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/ui/EventSystem.h"

namespace {

// EventSystem and Input keep static state, so both are reset after each test.
class EventSystemTest : public ::testing::Test {
protected:
    ~EventSystemTest() override {
        EventSystem::Reset();
        Input::Reset();
    }
};

TEST_F(EventSystemTest, PointerOverUIOnlyWhileHeldOverARegisteredElement) {
    // A panel over the bottom 200 pixels of the screen.
    const int panel = EventSystem::AddHitTest([](const Vector2& p) { return p.y < 200; });
    Input::SetPointer(Vector2(50, 100), false);
    EXPECT_FALSE(EventSystem::IsPointerOverUI());  // no touch in progress
    Input::SetPointer(Vector2(50, 100), true);
    EXPECT_TRUE(EventSystem::IsPointerOverUI());
    Input::SetPointer(Vector2(50, 900), true);
    EXPECT_FALSE(EventSystem::IsPointerOverUI());
    EventSystem::RemoveHitTest(panel);
    // Given a position, the query needs no pointer there: the held pointer is still at y = 900.
    EXPECT_FALSE(EventSystem::IsPointerOverUI(Vector2(50, 100)));
}

TEST_F(EventSystemTest, PressAndReleaseAreReportedOnTheirFrameOnly) {
    struct Step {
        bool pressed;
        bool down;
        bool up;
    };
    // The flags come from comparing a call with the one before: false to true sets down, true to
    // true sets neither.
    const Step steps[] = {{false, false, false}, {true, true, false}, {true, false, false},
                          {false, false, true},  {false, false, false}};
    for (const Step& s : steps) {
        Input::SetPointer(Vector2(1, 1), s.pressed);
        EXPECT_EQ(Input::PointerHeld(), s.pressed);
        EXPECT_EQ(Input::PointerPressedThisFrame(), s.down);
        EXPECT_EQ(Input::PointerReleasedThisFrame(), s.up);
    }
}

}  // namespace
