#include "characters/PlayerMovingInput.h"

#include <cmath>

#include "characters/InputManager.h"
#include "characters/LadderMove.h"
#include "game/DataManager.h"
#include "game/RacePause.h"
#include "messages/WidgetInputMessages.h"
#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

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
    // The classified direction, so a stick pushed mostly up climbs and does not step aside.
    Vector2 direction;
    switch (message->InputType) {
        case PlayerInputType::DRAG_LEFT:
            direction = {-1, 0};
            break;
        case PlayerInputType::DRAG_RIGHT:
            direction = {1, 0};
            break;
        case PlayerInputType::DRAG_UP:
            direction = {0, 1};
            break;
        case PlayerInputType::DRAG_DOWN:
            direction = {0, -1};
            break;
        case PlayerInputType::NONE:
            break;
        default:
            return;
    }
    _climbingToRung = false;
    Request(direction);
}

void PlayerMovingInput::I_UIHold(const TARVPayload& data) {
    auto* message = PayloadAs<UIHold_Message>(data);
    if (message && message->Event == TARV::Events::Controll_ButtonClicked && message->Customdata) {
        _holdFrame = Time::FrameCount();
        DirectionButton(message->Customdata->CustomId, false);
    }
}

void PlayerMovingInput::I_Controll_ButtonClicked(const TARVPayload& data) {
    if (auto* custom = PayloadAs<EntityCustomData>(data)) {
        DirectionButton(custom->CustomId, true);
    }
}

void PlayerMovingInput::DirectionButton(int customId, bool tap) {
    if (!ladderMove) {
        return;
    }
    switch (customId) {
        case 0:
        case 1: {
            const bool up = customId == 0;
            // The click that ends a hold is no tap: the climb stops where the hold left it.
            if (tap && Time::FrameCount() - _holdFrame > 1) {
                // A tap is too short to climb by itself: it starts a climb to the next rung.
                _climbingToRung = true;
                _rungHeight = NextRungHeight(up);
                ContinueRungClimb();
            } else if (!tap) {
                _climbingToRung = false;
                Request({0, up ? 1.0f : -1.0f});
            }
            break;
        }
        case 2:
            _climbingToRung = false;
            Request({-1, 0});
            break;
        case 3:
            _climbingToRung = false;
            Request({1, 0});
            break;
        default:
            break;
    }
}

bool PlayerMovingInput::Request(const Vector2& direction) {
    LadderMove* move = ladderMove.Get();
    if (!move || _requestFrame == Time::FrameCount()) {
        return false;
    }
    _requestFrame = Time::FrameCount();
    return move->SetMove(direction);
}

float PlayerMovingInput::NextRungHeight(bool up) const {
    const float rung = DataManager::BaseDataOrDefaults().LadderHeight;
    const float y = ladderMove ? ladderMove->GetTransform().Position().y : 0.0f;
    if (rung <= 0) {
        return y;
    }
    // A character a hair off a rung stands on it.
    constexpr float slack = 1e-3f;
    const float index = up ? std::floor(y / rung + slack) + 1 : std::ceil(y / rung - slack) - 1;
    return index * rung;
}

void PlayerMovingInput::ContinueRungClimb() {
    LadderMove* move = ladderMove.Get();
    if (!_climbingToRung || !move || _requestFrame == Time::FrameCount()) {
        return;
    }
    const float before = move->GetTransform().Position().y;
    const float remaining = _rungHeight - before;
    const bool accepted = Request({0, remaining});
    const float after = move->GetTransform().Position().y;
    // Arrived, refused, or held where it is (a rival, the bottom, a move that is not allowed yet).
    if (!accepted || std::fabs(_rungHeight - after) < 1e-4f || after == before) {
        _climbingToRung = false;
    }
}

void PlayerMovingInput::Update() {
    // A tap's climb waits out a pause.
    if (!RacePause::IsPaused()) {
        ContinueRungClimb();
    }
}

}  // namespace Assets::Scripts::Manager
