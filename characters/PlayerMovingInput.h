#pragma once

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class LadderMove;

namespace Assets::Scripts::Manager {

// On the player: passes the gestures of the selected input source, and the direction buttons'
// clicks and holds (custom id 0 up, 1 down, 2 left, 3 right), to the player's LadderMove. With
// Both selected it follows touch and joystick alike.
class PlayerMovingInput : public Component,
                          public TARVListener,
                          public Interfaces::IPlayerInput,
                          public Interfaces::IUIHold,
                          public Interfaces::IControll_ButtonClicked {
public:
    Ref<LadderMove> ladderMove;

    void I_PlayerInput(const TARVPayload& data) override;
    void I_UIHold(const TARVPayload& data) override;
    void I_Controll_ButtonClicked(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void DirectionButton(int customId);
};

}  // namespace Assets::Scripts::Manager
