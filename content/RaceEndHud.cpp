/*
 * Switches the race HUD between racing, finished and fallen. View-switch messages and the global
 * destroy reach Enter, which on a fall first writes the banner's text, then stores the phase and
 * calls Apply to show or hide the objects. Listening lasts from Awake to OnDestroy.
 */
#include "content/RaceEndHud.h"

#include "characters/LadderMove.h"
#include "level/LevelGenerator.h"
#include "messages/CameraMessages.h"
#include "outcome/InGameRating.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "utils/StringTable.h"

using namespace Assets::Scripts::Interfaces;

std::string RaceEndHud::FallHeadline(const std::string& knocker) {
    return knocker.empty() ? StringTable::Get("YouFell") : StringTable::Format("KnockedOffBy", {knocker});
}

// Rows are counted from 0 inside and from 1 on screen: row 6 of 20 is shown as 7 of 20.
std::string RaceEndHud::FallDetail(int row, int rows) {
    return StringTable::Format("FellFromRow", {std::to_string(row + 1), std::to_string(rows)});
}

void RaceEndHud::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<ISetCameraTargetController, IGlobalDestroy>(this);
}

void RaceEndHud::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void RaceEndHud::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void RaceEndHud::OnEnable() {
    Apply();
}

void RaceEndHud::I_SetCameraTargetController(const TARVPayload& data) {
    const auto* message = PayloadAs<SetCameraTargetController_Message>(data);
    if (!message) {
        return;
    }
    switch (message->CameraTarget) {
        case CameraTargerEnum::GamePlay:
            FindRaceParts();
            Enter(Phase::Racing);
            break;
        case CameraTargerEnum::FinalScene:
            // The finish view counts only from a running race, so a fall already on show keeps its
            // banner when the final view follows.
            if (_phase == Phase::Racing) {
                Enter(Phase::Finished);
            }
            break;
        case CameraTargerEnum::FailScreen:
            Enter(Phase::Fell);
            break;
        default:
            break;
    }
}

void RaceEndHud::I_GlobalDestroy(const TARVPayload& data) {
    (void)data;
    Enter(Phase::Racing);
}

void RaceEndHud::FindRaceParts() {
    // A search of the whole scene: done as the race starts rather than in the frame of the fall.
    if (!_placing) {
        _placing = GetScene().FindObjectOfType<InGameRating>(true);
    }
    if (!_generator) {
        _generator = GetScene().FindObjectOfType<LevelGenerator>(true);
    }
}

void RaceEndHud::Enter(Phase phase) {
    if (phase == Phase::Fell) {
        // The fail view is switched to while the fallen player is still there to ask.
        FindRaceParts();
        const LadderMove* player = _placing ? _placing->Player() : nullptr;
        const LevelGenerator* generator = _generator.Get();
        if (Text* headline = Headline.Get()) {
            headline->SetText(FallHeadline(player ? player->KnockedOffBy() : std::string()));
            // Back to full size before measuring, since an earlier fall may have shrunk the line.
            headline->FontSize = HeadlineFontSize;
            const float room = headline->GetObject().GetComponent<RectTransform>()->SizeDelta.x;
            const float wanted = headline->PreferredSize().x;
            // A line wanting 1200 in a room of 900 drops from size 80 to 80 * 900 / 1200 = 60.
            if (wanted > room && wanted > 0) {
                headline->FontSize = HeadlineFontSize * room / wanted;
            }
        }
        if (Text* detail = Detail.Get()) {
            detail->SetText(player && generator ? FallDetail(player->Position().y, generator->Height()) : "");
        }
    }
    // The phase changes after the texts are written, so Apply never opens the banner on the last
    // fall's words.
    _phase = phase;
    Apply();
}

// Compares before it switches, so objects already in the right state are left alone. In Finished
// both the controls and the banner are off.
void RaceEndHud::Apply() {
    const bool racing = _phase == Phase::Racing;
    for (const Ref<SceneObject>& control : Controls) {
        if (SceneObject* object = control.Get(); object && object->ActiveSelf() != racing) {
            object->SetActive(racing);
        }
    }
    if (SceneObject* banner = Banner.Get(); banner && banner->ActiveSelf() != (_phase == Phase::Fell)) {
        banner->SetActive(_phase == Phase::Fell);
    }
}
