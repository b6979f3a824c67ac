/*
 * Gives the loading, main and HUD screens their behaviour, driven by animator state, bus messages,
 * button clicks and saved settings. Components that read the save do nothing while DataManager has
 * no base data, and pick the values up on a later call. Links to other objects are Refs looked up
 * at the moment of use, so a missing one just skips its step.
 */
#include "content/ScreenViews.h"

#include <algorithm>

#include "content/LoadingScreenController.h"
#include "content/Localisation.h"
#include "content/SettingsToggle.h"
#include "game/DataManager.h"
#include "messages/FlowMessages.h"
#include "platform/animation/Animator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "utils/StringTable.h"

void LoadingCoverView::Update() {
    UIImage* cover = Cover.Get();
    const Animator* animator = GetObject().GetComponent<Animator>();
    if (!cover || !animator) {
        return;
    }
    // Outside the two named states the cover is opaque before the first reveal and clear after it.
    float alpha = _revealedOnce ? 0.0f : 1.0f;
    const float t = animator->NormalizedTime();
    if (animator->IsInState("Cover")) {
        // Fully covered when the clip event swaps the screens.
        const float covered = LoadingScreenTimings::Covered / LoadingScreenTimings::Cover;
        // If Covered were half of Cover, t = 0.25 would give alpha 0.5 and t = 0.5 or later would
        // give 1. Before the first reveal the lower bound is 1, so the cover doesn't fade in from
        // clear at boot.
        alpha = std::max(_revealedOnce ? 0.0f : 1.0f, std::min(1.0f, t / covered));
    } else if (animator->IsInState("Reveal")) {
        // Set as the reveal begins, so that when the animator leaves this state the fallback alpha
        // is 0 and the cover doesn't flash back.
        _revealedOnce = true;
        alpha = 1 - std::clamp(t, 0.0f, 1.0f);
    }
    cover->Tint.a = alpha;
    cover->RaycastTarget = alpha > 0.01f;
    if (SceneObject* content = Content.Get()) {
        content->SetActive(alpha > 0.5f);
    }
}

void LoadingProgressView::GetInterfaceListeners(TARVListenerTable& table) {
    table.Add<Assets::Scripts::Interfaces::IUpdateLoadingProgress>(this);
}

void LoadingProgressView::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void LoadingProgressView::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void LoadingProgressView::I_UpdateLoadingProgress(const TARVPayload& data) {
    auto* message = PayloadAs<Assets::Scripts::Interfaces::UpdateLoadingProgress_Message>(data);
    if (message && Bar) {
        Bar->SetFillAmount(message->Progress);
    }
}

void LevelLabel::OnEnable() {
    // Screens are made (and shown once) before the save data loads; the next showing fills it.
    if (!DataManager::BaseData()) {
        return;
    }
    // This may change the language, so it comes before the generation is noted and the label
    // worded.
    SettingsToggle::ApplyComfort();
    _generation = StringTable::Generation();
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    if (Label && record) {
        Label->SetText(StringTable::Format("Level", {std::to_string(record->CurrentLevel)}));
    }
}

void LevelLabel::LateUpdate() {
    // While the save is missing, _generation stays as it was, so a mismatch retries here until the
    // data exists.
    if (_generation != StringTable::Generation()) {
        OnEnable();
    }
}

void MirroredControls::OnEnable() {
    if (!DataManager::BaseData()) {
        return;
    }
    const GameSettingsDataObject* settings = DataManager::GameSettings();
    // With no settings record the player counts as right-handed, so the controls are mirrored.
    SetMirrored(!(settings && settings->LeftHanded));
}

void MirroredControls::SetMirrored(bool mirrored) {
    // Mirroring is its own inverse: a second pass for the same hand would move the controls back.
    if (mirrored == _mirrored) {
        return;
    }
    _mirrored = mirrored;
    for (const Ref<RectTransform>& control : Controls) {
        if (RectTransform* rect = control.Get()) {
            // Kept because AnchorMin.x is overwritten first. Anchors 0 to 0.25 become 0.75 to 1,
            // still in order, and an offset of 250 becomes -250.
            const float min = rect->AnchorMin.x;
            rect->AnchorMin.x = 1 - rect->AnchorMax.x;
            rect->AnchorMax.x = 1 - min;
            rect->Pivot.x = 1 - rect->Pivot.x;
            rect->AnchoredPosition.x = -rect->AnchoredPosition.x;
        }
    }
}

void PanelSwitch::Start() {
    // Listeners are added once the fields are set (after the template's builder ran).
    Ref<PanelSwitch> self = this;
    // The listeners hold a Ref and test it, so a click that comes after this component is gone
    // does nothing.
    if (Button* open = Open.Get()) {
        open->OnClick.AddListener([self] {
            if (self) {
                self->SetOpen(!self->IsOpen());
            }
        });
    }
    if (Button* close = Close.Get()) {
        close->OnClick.AddListener([self] {
            if (self) {
                self->SetOpen(false);
            }
        });
    }
}

void PanelSwitch::SetOpen(bool open) {
    SceneObject* panel = Panel.Get();
    if (!panel || panel->ActiveSelf() == open) {
        return;
    }
    // Read before the panel changes, since hiding it could affect the selection.
    const bool keyboard = EventSystem::Selected() != nullptr;
    panel->SetActive(open);
    if (!keyboard) {
        return;
    }
    if (open) {
        std::vector<Selectable*> inside = panel->GetComponentsInChildren<Selectable>();
        if (!inside.empty()) {
            inside.front()->Select();
        }
    } else if (Button* gear = Open.Get()) {
        gear->Select();
    }
}

void PanelSwitch::OnDisable() {
    // Hides the panel directly, because SetOpen(false) could move the focus to Open while the
    // screen is closing.
    if (SceneObject* panel = Panel.Get()) {
        panel->SetActive(false);
    }
}

bool PanelSwitch::IsOpen() const {
    return Panel && Panel->ActiveSelf();
}
