/*
 * Keeps a widget's look in step with its interaction state. Input and focus changes only set flags
 * and call RefreshState, which derives one state from them and passes it to DoStateTransition when
 * it differs from the one shown. Focus itself is held by EventSystem, not here, so CurrentState
 * asks for it each time.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"

void Selectable::Awake() {
    if (!TargetGraphic) {
        TargetGraphic = GetObject().GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    RefreshState(true);
}

void Selectable::OnDisable() {
    _pointerDown = false;
    _hovered = false;
    // Forgetting the shown state makes the next refresh apply its result even if the state is the
    // same as before.
    _hasState = false;
    if (FocusMark) {
        FocusMark->SetEnabled(false);
    }
    // Gone widgets show no tint when they come back.
    if (TargetGraphic) {
        TargetGraphic->CrossFadeColor(Color::White(), 0, true, true);
    }
}

void Selectable::SetInteractable(bool interactable) {
    if (_interactable == interactable) {
        return;
    }
    _interactable = interactable;
    if (!interactable) {
        _pointerDown = false;
        if (EventSystem::Selected() == this) {
            EventSystem::SetSelected(nullptr);
        }
    }
    RefreshState();
}

// The order of the tests is the priority: a focused, hovered widget that is held down reports
// Pressed, and a disabled one reports Disabled whatever else is true.
Selectable::SelectionState Selectable::CurrentState() const {
    if (!_interactable) {
        return SelectionState::Disabled;
    }
    if (_pointerDown) {
        return SelectionState::Pressed;
    }
    if (EventSystem::Selected() == this) {
        return SelectionState::Selected;
    }
    return _hovered ? SelectionState::Highlighted : SelectionState::Normal;
}

void Selectable::SetHovered(bool hovered) {
    if (_hovered == hovered) {
        return;
    }
    _hovered = hovered;
    RefreshState();
}

void Selectable::Select() {
    if (_interactable && IsActiveAndEnabled()) {
        EventSystem::SetSelected(this);
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!_interactable) {
        return;
    }
    _pointerDown = true;
    RefreshState();
}

// Not guarded by _interactable, unlike the press, so a release clears the flag in either case.
void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    RefreshState();
}

void Selectable::RefreshState(bool instant) {
    // Flags changed while inactive are not shown now; OnEnable forces a refresh later.
    if (!IsActiveAndEnabled()) {
        return;
    }
    const SelectionState state = CurrentState();
    if (_hasState && state == _shown && !instant) {
        return;
    }
    _hasState = true;
    _shown = state;
    DoStateTransition(state, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // Handled before the early return because the focus mark is needed in the other transition
    // modes too.
    if (FocusMark) {
        FocusMark->SetEnabled(state == SelectionState::Selected);
    }
    if (Transition != TransitionMode::ColorTint || !TargetGraphic) {
        return;
    }
    Color color = Colors.NormalColor;
    switch (state) {
        case SelectionState::Highlighted:
            color = Colors.HighlightedColor;
            break;
        case SelectionState::Pressed:
            color = Colors.PressedColor;
            break;
        case SelectionState::Selected:
            color = Colors.SelectedColor;
            break;
        case SelectionState::Disabled:
            color = Colors.DisabledColor;
            break;
        case SelectionState::Normal:
            break;
    }
    TargetGraphic->CrossFadeColor(color * Colors.ColorMultiplier, instant ? 0 : Colors.FadeDuration, true,
                                  true);
}
