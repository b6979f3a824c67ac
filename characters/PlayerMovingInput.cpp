/*
 * Turns input messages from the bus into SetMove requests on one LadderMove. Gestures pass a
 * filter on the selected input source and keep the direction vector they carry, while button
 * clicks and holds share one mapping from id to direction. Listening lasts from Awake to
 * OnDestroy, and both routes test the ladderMove reference first, so input without a character
 * does nothing.
 */
#include "characters/PlayerMovingInput.h"

#include "characters/InputManager.h"
#include "characters/LadderMove.h"
#include "messages/WidgetInputMessages.h"

namespace Assets::Scripts::Manager {

using namespace Assets::Scripts::Interfaces;

void PlayerMovingInput::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<IPlayerInput, IUIHold, IControll_ButtonClicked>(this);
}

void PlayerMovingInput::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void PlayerMovingInput::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void PlayerMovingInput::I_PlayerInput(const TARVPayload& data) {
    auto* message = PayloadAs<PlayerInput_Message>(data);
    if (!message) {
        return;
    }
    // Every message is tagged Touch or Joystick, so Both accepts either; an exact match otherwise.
    const ::InputType selected = InputManager::SelectedInputType;
    if (selected != ::InputType::Both && message->CurrentInput != selected) {
        return;
    }
    switch (message->InputType) {
        case PlayerInputType::DRAG_LEFT:
        case PlayerInputType::DRAG_RIGHT:
        case PlayerInputType::DRAG_UP:
        case PlayerInputType::DRAG_DOWN:
        // NONE is forwarded too, with the Direction of its message; kinds outside this list are
        // dropped.
        case PlayerInputType::NONE:
            if (ladderMove) {
                ladderMove->SetMove(message->Direction);
            }
            break;
        default:
            break;
    }
}

void PlayerMovingInput::I_UIHold(const TARVPayload& data) {
    auto* message = PayloadAs<UIHold_Message>(data);
    // A hold counts only if its Event is Controll_ButtonClicked and it carries custom data. It
    // then acts like a click: id 2 requests (-1, 0).
    if (message && message->Event == TARV::Events::Controll_ButtonClicked && message->Customdata) {
        DirectionButton(message->Customdata->CustomId);
    }
}

void PlayerMovingInput::I_Controll_ButtonClicked(const TARVPayload& data) {
    if (auto* custom = PayloadAs<EntityCustomData>(data)) {
        DirectionButton(custom->CustomId);
    }
}

void PlayerMovingInput::DirectionButton(int customId) {
    if (!ladderMove) {
        return;
    }
    switch (customId) {
        case 0:
            ladderMove->SetMove({0, 1});
            break;
        case 1:
            ladderMove->SetMove({0, -1});
            break;
        case 2:
            ladderMove->SetMove({-1, 0});
            break;
        case 3:
            ladderMove->SetMove({1, 0});
            break;
        default:
            break;
    }
}

}  // namespace Assets::Scripts::Manager
