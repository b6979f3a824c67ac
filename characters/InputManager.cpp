/*
 * Follows each pointer press from DOWN through drags or HOLD to its release, and maps joystick
 * reports to the same gesture values. Both paths write _currentInput and _startClickPosition, and
 * a pointer release is judged by what _currentInput held last. Within a frame the press is handled
 * first, then the release, then the held pointer.
 */
#include "characters/InputManager.h"

#include <cmath>

#include "bus/TarvWrapper.h"
#include "game/GameManager.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace Assets::Scripts::Manager {

using namespace Assets::Scripts::Interfaces;

void InputManager::GetInterfaceListeners(TARVListenerTable& table) {
    TARVManager::GetInterfaceListeners(table);
    table.Add<IJoystickInput>(this);
}

void InputManager::Awake() {
    SelectedInputType = CurrentInputType;
    TARVManager::Awake();
}

PlayerInputType InputManager::CalcDirectionNormalized(const Vector3& inputPos, bool isDirection) const {
    Vector2 v{inputPos.x, inputPos.y};
    if (!isDirection) {
        v = Vector2(inputPos.x - _startClickPosition.x, inputPos.y - _startClickPosition.y).Normalized();
    }
    // A pointer still on the press point, or a centred stick, has no direction to classify.
    if (v.SqrMagnitude() < 1e-10f) {
        return PlayerInputType::CLICK;
    }
    // The angle comes back unsigned, so the sine is never negative here; the sign of y is put back
    // below to tell up from down.
    const float alpha = Vector2::Angle(v, Vector2::Right()) * 3.14159265f / 180.0f;
    const float c = std::cos(alpha);
    float s = std::sin(alpha);
    if (v.y < 0) {
        s = -s;
    }
    // Sideways is tested first and wins when both parts exceed one half: (0.6, -0.8) is a right
    // drag. (0.4, -0.92) fails both cosine tests and becomes a down drag.
    if (c < -0.5f) {
        return PlayerInputType::DRAG_LEFT;
    }
    if (c > 0.5f) {
        return PlayerInputType::DRAG_RIGHT;
    }
    if (s < -0.5f) {
        return PlayerInputType::DRAG_DOWN;
    }
    if (s > 0.5f) {
        return PlayerInputType::DRAG_UP;
    }
    return PlayerInputType::CLICK;
}

Ray InputManager::RayThrough(const Vector3& screen) const {
    // Without a main camera the rays stay zero; the gesture is still reported.
    Camera* camera = Camera::Main();
    return camera ? camera->ScreenPointToRay({screen.x, screen.y}) : Ray();
}

void InputManager::Emit(std::shared_ptr<PlayerInput_Message> message) {
    TARV::Emit(TARV::Events::PlayerInput, std::move(message));
}

void InputManager::Update() {
    // Stands before the mode checks, so the pause key works in every input mode.
    if (Input::KeyPressedThisFrame(Input::Key::Cancel)) {
        Utils::TarvWrapper::GamePause(!GameManager::GamePause);
    }
    if (CurrentInputType == InputType::Joystick) {
        return;
    }
    const bool pressed = Input::PointerPressedThisFrame();
    const bool released = Input::PointerReleasedThisFrame();
    const bool held = Input::PointerHeld();
    // In Both mode a frame with pointer activity is dropped whole when there is no main camera;
    // Touch mode goes on with zero rays.
    if (CurrentInputType == InputType::Both && (pressed || released || held) && !Camera::Main()) {
        return;
    }
    const Vector2 p = Input::PointerPosition();
    const Vector3 pointer{p.x, p.y, 0};
    if (pressed) {
        // A press resets everything the gesture builds on: hold time, start point and both rays.
        // It begins as CLICK, so a release with no drag or hold in between counts as a click.
        _startHoldTime = 0;
        _currentInput = PlayerInputType::CLICK;
        _startClickPosition = pointer;
        _startClickRay = RayThrough(pointer);
        _dragRay = RayThrough(pointer);
        Emit(
            std::make_shared<PlayerInput_Message>(PlayerInputType::DOWN, _startClickRay, ::InputType::Touch));
    }
    if (released) {
        if (_currentInput == PlayerInputType::CLICK) {
            Emit(std::make_shared<PlayerInput_Message>(PlayerInputType::CLICK, _startClickRay,
                                                       ::InputType::Touch));
        } else {
            // The end of a drag or hold is reported as NONE, with the ray of the last drag step.
            Emit(std::make_shared<PlayerInput_Message>(PlayerInputType::NONE, _dragRay, ::InputType::Touch));
        }
        _currentInput = PlayerInputType::NONE;
    }
    if (!held) {
        return;
    }
    const float distance = Vector3::Distance(pointer, _startClickPosition);
    // The threshold only has to be passed to begin: a left, right or up drag goes on being
    // reported when the pointer comes back close to the press point.
    if (_currentInput == PlayerInputType::DRAG_LEFT || _currentInput == PlayerInputType::DRAG_RIGHT ||
        _currentInput == PlayerInputType::DRAG_UP || distance > InputTreshold) {
        _dragRay = RayThrough(pointer);
        const PlayerInputType a = CalcDirectionNormalized(pointer, false);
        _currentInput = a;
        Emit(
            std::make_shared<PlayerInput_Message>(a, _startClickRay, distance, _dragRay, ::InputType::Touch));
    }
    // The time runs from the press, also while dragging, so one frame can report a drag and then
    // HOLD. With HoldTime 0.2 and frames of 0.125 s, the first two held frames add up to 0.25 and
    // the third reports HOLD.
    if (_startHoldTime >= HoldTime) {
        _currentInput = PlayerInputType::HOLD;
        Emit(
            std::make_shared<PlayerInput_Message>(PlayerInputType::HOLD, _startClickRay, ::InputType::Touch));
    } else {
        _startHoldTime += Time::DeltaTime();
    }
}

void InputManager::I_JoystickInput(const TARVPayload& data) {
    auto* report = PayloadAs<JoystickInput_Message>(data);
    if (!report || CurrentInputType == InputType::Touch) {
        return;
    }
    PlayerInputType a = PlayerInputType::NONE;
    switch (report->Type) {
        case JoystickInputType::Start: {
            _currentInput = PlayerInputType::DOWN;
            const Vector2 p = Input::PointerPosition();
            _startClickPosition = {p.x, p.y, 0};
            a = PlayerInputType::DOWN;
            break;
        }
        case JoystickInputType::End:
            _startClickPosition = Vector3();
            _currentInput = PlayerInputType::NONE;
            a = PlayerInputType::NONE;
            break;
        case JoystickInputType::Move:
            // A centred stick reports nothing and leaves the current gesture as it was.
            if (report->Direction.SqrMagnitude() < 1e-10f) {
                return;
            }
            // The stick vector goes in unscaled, since only its angle decides the gesture; its
            // length still reaches listeners through the Direction sent below.
            a = CalcDirectionNormalized({report->Direction.x, report->Direction.y, 0}, true);
            _currentInput = a;
            break;
    }
    Emit(std::make_shared<PlayerInput_Message>(a, report->Direction, ::InputType::Joystick));
}

}  // namespace Assets::Scripts::Manager
