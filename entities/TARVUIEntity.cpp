/*
 * Gives UI elements their message-driven behaviour: tweening, placing, following the pointer,
 * scrolling into view and reporting a position. The tween and the enclosing scroll view are looked
 * up once in AfterBaseInit, while the RectTransform is fetched at each use. Placement and
 * reporting work in screen coordinates when there is a RectTransform and fall back to the plain
 * transform otherwise.
 */
#include "entities/TARVUIEntity.h"

#include "messages/EntityMessages.h"
#include "platform/core/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScaleTween.h"
#include "platform/ui/ScrollRect.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Entities::UI::Components {

void TARVUIEntity::GetInterfaceListeners(TARVListenerTable& table) {
    TARVEntity::GetInterfaceListeners(table);
    table.Add<IUITween, IUISetPosition, IUISetMousePosition, IUIEntityScrollToElement,
              IEntityThrowUIPositionEvent, IEntityThrowPositionEvent>(this);
}

void TARVUIEntity::AfterBaseInit() {
    _tweener = GetObject().GetComponent<ScaleTween>();
    _scrollRect = GetObject().GetComponentInParent<ScrollRect>();
}

void TARVUIEntity::I_UITween(const TARVPayload& data) {
    auto* message = Addressed<UITween_Message>(data);
    if (!message || !_tweener) {
        return;
    }
    if (message->Play) {
        _tweener->Play();
    } else {
        _tweener->Reset();
    }
}

// With a RectTransform the result is a screen point with z = 0, despite the name.
// I_EntityThrowUIPositionEvent therefore sends it unchanged, and I_EntityThrowPositionEvent
// converts it through the main camera.
Vector3 TARVUIEntity::UIWorldPosition() const {
    if (const auto* rect = GetObject().GetComponent<RectTransform>()) {
        const Vector2 p = rect->ScreenPosition();
        return {p.x, p.y, 0};
    }
    return GetTransform().Position();
}

void TARVUIEntity::I_UISetPosition(const TARVPayload& data) {
    auto* message = Addressed<UISetPosition_Message>(data);
    if (!message) {
        return;
    }
    if (auto* rect = GetObject().GetComponent<RectTransform>()) {
        rect->SetScreenPosition({message->Position.x, message->Position.y});
    } else {
        GetTransform().SetPosition(message->Position);
    }
}

Vector2 TARVUIEntity::ScreenPointToAnchoredPosition(const Vector2& screenPosition) const {
    const Canvas* canvas = GetObject().GetComponentInParent<Canvas>();
    const auto* rect = GetObject().GetComponent<RectTransform>();
    if (!canvas || !rect) {
        return {};
    }
    // A local point of the canvas rectangle (relative to its centre pivot).
    const float k = canvas->ScaleFactor();
    const Rect cr = canvas->CanvasRect();
    // Guards the division below. As with a missing canvas or rectangle, the caller gets a zero
    // vector, which puts the element right at its anchor.
    if (k <= 0) {
        return {};
    }
    // Dividing by the scale turns pixels into canvas units. With k = 2 and a canvas 800 by 600
    // centred on (400, 300), the screen point (1000, 600) becomes (500, 300), then (100, 0) from
    // the centre.
    const Vector2 local = screenPosition / k - cr.Center();
    const Vector2 pivot = Canvas::Pivot();
    // Moves the origin from the canvas pivot to the element's anchor. Continuing the example with
    // AnchorMax (1, 1), the result is (100 - 400, 0 - 300) = (-300, -300), measured from the far
    // corner; a centred anchor would leave (100, 0).
    return {local.x + cr.width * (pivot.x - rect->AnchorMax.x),
            local.y + cr.height * (pivot.y - rect->AnchorMax.y)};
}

void TARVUIEntity::I_UISetMousePosition(const TARVPayload& data) {
    if (!Addressed<UISetMousePosition_Message>(data)) {
        return;
    }
    if (auto* rect = GetObject().GetComponent<RectTransform>()) {
        // The pointer is read when the message is handled; the message supplies only the address.
        rect->AnchoredPosition = ScreenPointToAnchoredPosition(Input::PointerPosition());
    }
}

void TARVUIEntity::I_UIEntityScrollToElement(const TARVPayload& data) {
    if (!Addressed<EntityMessage>(data) || !_scrollRect || !_scrollRect->Content) {
        return;
    }
    const float c = static_cast<float>(_scrollRect->Content->GetTransform().ChildCount());
    if (c <= 0) {
        return;
    }
    // The index is among this element's own siblings, so it matches the count c only when the
    // element is a direct child of Content.
    const float i = static_cast<float>(GetTransform().GetSiblingIndex());
    float x = 1 - i / c;
    // The plain ratio never reaches 0, so later children are moved one step further. With 10
    // children, index 0 gives 1 and index 5 gives 0.5, while index 7 goes from 0.3 to 0.2 and the
    // last, index 9, from 0.1 to about 0.
    if (x < 0.4f) {
        x -= 1 / c;
    }
    _scrollRect->SetVerticalNormalizedPosition(x);
}

void TARVUIEntity::I_EntityThrowUIPositionEvent(const TARVPayload& data) {
    if (auto* message = Addressed<EntityThrowUIPositionEvent_Message>(data)) {
        TARV::Emit(message->EventToThrow, std::make_shared<PositionRecord>(UIWorldPosition()));
    }
}

void TARVUIEntity::I_EntityThrowPositionEvent(const TARVPayload& data) {
    auto* message = Addressed<EntityThrowPositionEvent_Message>(data);
    Camera* camera = Camera::Main();
    if (!message || !camera) {
        return;
    }
    TARV::Emit(message->EventToThrow,
               std::make_shared<PositionRecord>(camera->ScreenToWorldPoint(UIWorldPosition())));
}

}  // namespace Assets::Scripts::Entities::UI::Components
