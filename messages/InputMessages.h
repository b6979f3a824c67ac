#pragma once

#include <cstdint>

#include "bus/TARVMessageBase.h"
#include "messages/InputType.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector2.h"

// Input gestures and joystick reports.
namespace Assets::Scripts::Interfaces {

enum class PlayerInputType : int32_t {
    NONE = 0,
    CLICK = 1,
    DRAG_LEFT = 2,
    DRAG_RIGHT = 3,
    DRAG_UP = 4,
    DRAG_DOWN = 5,
    HOLD = 6,
    DOWN = 7,
};

enum class JoystickInputType : int32_t {
    Start = 0,
    Move = 1,
    End = 2,
};

// A gesture carries either a stick direction or the view rays of a touch; CurrentInput tells which
// source produced it. The record has a field named InputType, so the source enumeration is written
// ::InputType here.
class PlayerInput_Message : public TARVRecord {
public:
    PlayerInput_Message(PlayerInputType inputType, const Vector2& direction,
                        ::InputType currentInput = ::InputType::Joystick)
        : InputType(inputType), Direction(direction), CurrentInput(currentInput) {}
    PlayerInput_Message(PlayerInputType inputType, const Ray& viewRay,
                        ::InputType currentInput = ::InputType::Touch)
        : InputType(inputType), StartViewRay(viewRay), CurrentInput(currentInput) {}
    PlayerInput_Message(PlayerInputType inputType, const Ray& viewRay, float dragLength,
                        const Ray& dragViewRay, ::InputType currentInput = ::InputType::Touch)
        : InputType(inputType),
          StartViewRay(viewRay),
          DragViewRay(dragViewRay),
          DragLength(dragLength),
          CurrentInput(currentInput) {}

    PlayerInputType InputType = PlayerInputType::NONE;
    // View ray at the start of the gesture.
    Ray StartViewRay;
    // View ray at the current drag point.
    Ray DragViewRay;
    float DragLength = 0;
    Vector2 Direction;
    ::InputType CurrentInput = ::InputType::Touch;
};

class JoystickInput_Message : public TARVBaseMessage {
public:
    JoystickInput_Message(JoystickInputType type, const Vector2& direction)
        : TARVBaseMessage(TARV::Events::JoystickInput), Direction(direction), Type(type) {}

    Vector2 Direction;
    JoystickInputType Type = JoystickInputType::Start;
};

class ReleaseJoystick_Message : public TARVBaseMessage {
public:
    ReleaseJoystick_Message() : TARVBaseMessage(TARV::Events::ReleaseJoystick) {}
};

}  // namespace Assets::Scripts::Interfaces
