#pragma once

#include "bus/Interfaces.h"
#include "bus/TARVManager.h"
#include "messages/InputMessages.h"
#include "messages/InputType.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace Assets::Scripts::Manager {

using Assets::Scripts::Interfaces::PlayerInputType;

// Turns the primary pointer (read every frame) and the on-screen joystick's reports into player
// gestures (PlayerInput_Message), tagged Touch or Joystick. CurrentInputType picks the sources;
// SelectedInputType, copied from it at creation, is what the player's input component follows.
// Escape / the gamepad's Start toggles the game's pause.
class InputManager : public TARVManager, public Interfaces::IJoystickInput {
public:
    using InputType = ::InputType;

    static inline InputType SelectedInputType = InputType::Touch;

    float InputTreshold = 0.04f;
    float HoldTime = 0.2f;
    InputType CurrentInputType = InputType::Touch;

    // The gesture a direction falls into: a stick vector (isDirection) or the unit vector from the
    // press to inputPos. Within 60 degrees of the horizontal it is sideways; CLICK only for a
    // degenerate vector.
    PlayerInputType CalcDirectionNormalized(const Vector3& inputPos, bool isDirection) const;

    void I_JoystickInput(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

    PlayerInputType CurrentInput() const { return _currentInput; }

    static void Reset() { SelectedInputType = InputType::Touch; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Emit(std::shared_ptr<Interfaces::PlayerInput_Message> message);
    Ray RayThrough(const Vector3& screen) const;

    PlayerInputType _currentInput = PlayerInputType::NONE;
    Vector3 _startClickPosition;
    Ray _startClickRay;
    Ray _dragRay;
    float _startHoldTime = 0;
};

}  // namespace Assets::Scripts::Manager
