/*
 * Routes pointer clicks and direct calls through Press, which raises OnClick only while the button
 * is active, enabled and interactable.
 */
#include "platform/ui/Button.h"

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    if (IsActiveAndEnabled() && IsInteractable()) {
        OnClick.Invoke();
    }
}
