#pragma once

#include "entities/TARVEntity.h"
#include "platform/core/Vector2.h"

class ScaleTween;
class ScrollRect;

namespace Assets::Scripts::Entities::UI::Components {

using Assets::Scripts::Entities::Components::TARVEntity;

// The common UI entity: scale tween, placement under the pointer, scroll-into-view and position
// reports of a UI element. For an overlay canvas an element's world position is its pivot on
// screen, in pixels.
class TARVUIEntity : public TARVEntity,
                     public Assets::Scripts::Interfaces::IUITween,
                     public Assets::Scripts::Interfaces::IUISetPosition,
                     public Assets::Scripts::Interfaces::IUISetMousePosition,
                     public Assets::Scripts::Interfaces::IUIEntityScrollToElement,
                     public Assets::Scripts::Interfaces::IEntityThrowUIPositionEvent,
                     public Assets::Scripts::Interfaces::IEntityThrowPositionEvent {
public:
    void AfterBaseInit() override;

    void I_UITween(const TARVPayload& data) override;
    void I_UISetPosition(const TARVPayload& data) override;
    void I_UISetMousePosition(const TARVPayload& data) override;
    void I_UIEntityScrollToElement(const TARVPayload& data) override;
    void I_EntityThrowUIPositionEvent(const TARVPayload& data) override;
    void I_EntityThrowPositionEvent(const TARVPayload& data) override;

    // The pointer's screen position as an anchored position of this element in its canvas;
    // (0, 0) without a canvas.
    Vector2 ScreenPointToAnchoredPosition(const Vector2& screenPosition) const;
    // The element's pivot on screen (pixels); the object's world position when it has no rect.
    Vector3 UIWorldPosition() const;

    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    Ref<ScaleTween> _tweener;
    Ref<ScrollRect> _scrollRect;
};

}  // namespace Assets::Scripts::Entities::UI::Components
