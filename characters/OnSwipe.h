#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIEvent.h"

// Raises OnSwiped at the end of a drag that began on its own element, and at a click whose raw
// press was its own element.
class OnSwipe : public Component,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler,
                public IPointerClickHandler {
public:
    UIEvent<> OnSwiped;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

private:
    bool _dragFromHere = false;
};
