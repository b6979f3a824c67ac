/*
 * Maps a button's selection state to one colour and fades the target graphic and the graphics
 * below it to that colour. The list of graphics is gathered on first use and then kept, so a
 * graphic added to the subtree later is not tinted.
 */
#include "entities/MultiImageButton.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

const std::vector<Ref<Graphic>>& MultiImageButton::Graphics() {
    // An empty list means nothing has been gathered yet, so a button whose target is assigned late
    // tries again on the next call.
    if (m_graphics.empty() && TargetGraphic) {
        for (Graphic* g : TargetGraphic->GetObject().GetComponentsInChildren<Graphic>()) {
            m_graphics.emplace_back(g);
        }
    }
    return m_graphics;
}

void MultiImageButton::DoStateTransition(SelectionState state, bool instant) {
    Color color = Colors.NormalColor;
    switch (state) {
        case SelectionState::Normal:
            break;
        case SelectionState::Pressed:
            color = Colors.PressedColor;
            break;
        case SelectionState::Disabled:
            color = Colors.DisabledColor;
            break;
        case SelectionState::Highlighted:
        // Keyboard and gamepad focus shows as highlighted, not as an opaque black button.
        case SelectionState::Selected:
            color = Colors.HighlightedColor;
            break;
    }
    if (!GetObject().ActiveInHierarchy()) {
        return;
    }
    if (Transition != TransitionMode::ColorTint) {
        // Only tints can be spread over several graphics; the plain tint of the target stands in.
        if (!_warnedTransition) {
            _warnedTransition = true;
            Log::Warning("MultiImageButton on " + GetObject().Name +
                         ": only the colour-tint transition is supported; using the tint");
        }
    }
    ColorTween(color * Colors.ColorMultiplier, instant);
}

void MultiImageButton::ColorTween(const Color& targetColor, bool instant) {
    if (!TargetGraphic) {
        return;
    }
    for (const Ref<Graphic>& g : Graphics()) {
        // The kept list can outlive the graphics in it, so an entry that no longer refers to one
        // is skipped.
        if (g) {
            g->CrossFadeColor(targetColor, instant ? 0 : Colors.FadeDuration, true, true);
        }
    }
}
