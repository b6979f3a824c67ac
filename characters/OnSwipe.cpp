/*
 * Checks at the start of a drag whether the raw press was on this object, and holds the answer
 * until the drag ends.
 */
#include "characters/OnSwipe.h"

#include "platform/scene/SceneObject.h"

void OnSwipe::OnBeginDrag(PointerEventData& data) {
    _dragFromHere = data.RawPointerPress.Get() == &GetObject();
}

void OnSwipe::OnEndDrag(PointerEventData&) {
    if (_dragFromHere) {
        OnSwiped.Invoke();
    }
    _dragFromHere = false;
}

void OnSwipe::OnPointerClick(PointerEventData& data) {
    if (data.RawPointerPress.Get() == &GetObject()) {
        OnSwiped.Invoke();
    }
}
