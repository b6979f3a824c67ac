/*
 * Merges touch and gamepad into one gesture at a time. _isActive marks an open gesture and
 * _padDriving tells that the pad is steering it; Press and Release alone send Start and End, which
 * keeps the two paired. Both sources write the inherited input vector, which Update sends.
 */
#include "characters/JoystickControl.h"

#include "messages/InputMessages.h"
#include "platform/core/Input.h"

namespace Assets::Scripts::Manager {

using namespace Assets::Scripts::Interfaces;

void JoystickControl::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<IPlayerInput, IReleaseJoystick, IGlobalDestroy>(this);
}

void JoystickControl::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void JoystickControl::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void JoystickControl::OnDisable() {
    // Update is what streams and ends a pad gesture, so disabling must close an open one here.
    Release();
}

void JoystickControl::Press() {
    _isActive = true;
    TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::Start, input));
}

void JoystickControl::Release() {
    // Several events can ask for the release; only the first one sends End.
    if (!_isActive) {
        return;
    }
    SetInput(Vector2());
    _isActive = false;
    _padDriving = false;
    TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::End, Vector2()));
}

void JoystickControl::OnPointerDown(PointerEventData& data) {
    // While a touch already steers the stick, a further press is ignored.
    if (_isActive && !_padDriving) {
        return;
    }
    if (_padDriving) {
        // The touch takes over from the pad without a second Start.
        _padDriving = false;
    } else {
        Press();
    }
    OnDrag(data);
}

void JoystickControl::OnPointerUp(PointerEventData&) {
    Release();
}

void JoystickControl::Update() {
    const Vector2 stick = Input::Stick();
    const bool padPushed = stick.Magnitude() > PadDeadZone;
    if (!_isActive && padPushed) {
        // The vector is set before Press so that Start already carries it. A stick at (0.2, 0.2)
        // has length 0.28 and passes the default dead zone.
        _padDriving = true;
        SetInput(stick);
        Press();
    } else if (_padDriving) {
        if (padPushed) {
            SetInput(stick);
        } else {
            Release();
        }
    }
    if (_isActive) {
        TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::Move, input));
    }
}

void JoystickControl::I_PlayerInput(const TARVPayload& data) {
    auto* message = PayloadAs<PlayerInput_Message>(data);
    if (message &&
        (message->InputType == PlayerInputType::NONE || message->InputType == PlayerInputType::CLICK)) {
        // Clears only the vector; the gesture stays open.
        input = Vector2();
    }
}

void JoystickControl::I_ReleaseJoystick(const TARVPayload&) {
    Release();
}

void JoystickControl::I_GlobalDestroy(const TARVPayload&) {
    Release();
}

}  // namespace Assets::Scripts::Manager
