#pragma once

#include "bus/Interfaces.h"
#include "bus/TARVListener.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class LadderMove;

namespace Assets::Scripts::Manager {

// On the player: passes the gestures of the selected input source, and the direction buttons'
// clicks and holds (custom id 0 up, 1 down, 2 left, 3 right), to the player's LadderMove. With
// Both selected it follows touch and joystick alike. A gesture moves the character in the
// direction it was classified as, never by its raw vector. Whatever the number of sources, the
// character gets at most one request per frame (the first one). A tap on the up or down arrow (a
// click that ends no hold) climbs on, frame by frame, until the next rung.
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
    void Update() override;
    void OnDestroy() override;

private:
    void DirectionButton(int customId, bool tap);
    // Passes one request on unless one was passed this frame.
    bool Request(const Vector2& direction);
    // The next rung's height above (up) or below the character.
    float NextRungHeight(bool up) const;
    void ContinueRungClimb();

    int _requestFrame = -1;
    // Frame of the last hold report of a direction button.
    int _holdFrame = -1000;
    bool _climbingToRung = false;
    float _rungHeight = 0;
};

}  // namespace Assets::Scripts::Manager
