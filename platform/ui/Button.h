#pragma once

#include "platform/ui/Selectable.h"

// A selectable that raises OnClick when a press is released over it (or a key presses it).
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> OnClick;

    void OnPointerClick(PointerEventData& data) override;
    // A click from the keyboard or gamepad: only while shown and interactable.
    void Press();
};
