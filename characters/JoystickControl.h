#pragma once

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/ui/Joystick.h"

namespace Assets::Scripts::Manager {

// The on-screen stick with the game's reports: Start on the press, Move with the stick vector
// every frame while held, End on the release (or ReleaseJoystick, or GlobalDestroy). A gamepad's
// left stick pushed past PadDeadZone drives it the same way while the pointer is not on it.
class JoystickControl : public Joystick,
                        public TARVListener,
                        public Interfaces::IPlayerInput,
                        public Interfaces::IReleaseJoystick,
                        public Interfaces::IGlobalDestroy {
public:
    float PadDeadZone = 0.25f;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    void I_PlayerInput(const TARVPayload& data) override;
    void I_ReleaseJoystick(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

    bool IsActive() const { return _isActive; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Press();
    void Release();

    bool _isActive = false;
    bool _padDriving = false;
};

}  // namespace Assets::Scripts::Manager
