#pragma once

#include "platform/core/Color.h"
#include "platform/core/Input.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIEvent.h"

// The colours a selectable shows per state, multiplied by ColorMultiplier, faded over FadeDuration.
struct ColorBlock {
    Color NormalColor = Color::White();
    Color HighlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1};
    Color SelectedColor{0.96f, 0.96f, 0.96f, 1};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float ColorMultiplier = 1;
    float FadeDuration = 0.1f;
};

// A widget the player can press or reach with the keyboard and gamepad. It tints TargetGraphic by
// state. Selected is the keyboard focus (EventSystem::Selected), Highlighted the mouse over it
// (EventSystem sets the hover). FocusMark, when set, is drawn only while the widget has the focus:
// a ring that a tint alone could not make plain enough. Shortcut lets a navigation key act as a
// press of this widget while it is interactable and shown.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    enum class TransitionMode { None, ColorTint, SpriteSwap, Animation };

    TransitionMode Transition = TransitionMode::ColorTint;
    ColorBlock Colors;
    Ref<Graphic> TargetGraphic;
    Ref<Graphic> FocusMark;
    // Enter, Space or the gamepad's A presses the default button when nothing has the focus.
    bool IsDefault = false;
    bool HasShortcut = false;
    Input::Key Shortcut = Input::Key::Up;

    bool IsInteractable() const { return _interactable; }
    void SetInteractable(bool interactable);
    SelectionState CurrentState() const;
    bool IsPressed() const { return _pointerDown; }
    bool IsHovered() const { return _hovered; }
    void SetHovered(bool hovered);
    // Takes the keyboard focus.
    void Select();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    // Called with every change of state; the colour tint by default.
    virtual void DoStateTransition(SelectionState state, bool instant);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Shows the current state (after focus or press changes).
    void RefreshState(bool instant = false);

private:
    bool _interactable = true;
    bool _pointerDown = false;
    bool _hovered = false;
    bool _hasState = false;
    SelectionState _shown = SelectionState::Normal;
};
