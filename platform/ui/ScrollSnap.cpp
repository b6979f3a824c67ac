/*
 * Lays out pages side by side in a scroll view and makes the content come to rest on one of them.
 * Init places the pages, counts them and must run before SetPage has pages to turn to. A drag
 * records where the content started, its end picks a page through SetPage, and LateUpdate then
 * eases the content there over the following frames. The _settling flag links these steps: SetPage
 * raises it, while a new drag or arrival at the target clears it.
 */
#include "platform/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIImage.h"

void ScrollSnap::Awake() {
    _scroll = GetObject().GetComponent<ScrollRect>();
}

float ScrollSnap::PageWidth() const {
    const RectTransform* own = GetObject().GetComponent<RectTransform>();
    return own ? own->LocalRect().width : 0;
}

// Content is left-aligned, so showing a later page means moving it left: with pages 1000 wide,
// page 2 sits at x = -2000.
float ScrollSnap::TargetX(int page) const {
    return -PageWidth() * static_cast<float>(page);
}

void ScrollSnap::Init() {
    ScrollRect* scroll = _scroll.Get();
    RectTransform* content = scroll ? scroll->Content.Get() : nullptr;
    _pageCount = 0;
    if (content) {
        // Pages side by side, each the size of the viewport, left-aligned in the content.
        const float width = PageWidth();
        int index = 0;
        for (Transform* child : content->GetTransform().Children()) {
            SceneObject& page = child->GetObject();
            // Pages about to be destroyed are still listed as children; counting them would leave
            // a gap in the row and an extra page at the end.
            if (page.IsPendingDestroy()) {
                continue;
            }
            if (auto* rect = page.GetComponent<RectTransform>()) {
                rect->AnchorMin = rect->AnchorMax = {0, 0.5f};
                rect->Pivot = {0, 0.5f};
                rect->AnchoredPosition = {width * static_cast<float>(index), 0};
            }
            ++index;
        }
        _pageCount = static_cast<std::size_t>(index);
        content->AnchorMin = {0, 0};
        content->AnchorMax = {0, 1};
        content->Pivot = {0, 0.5f};
        // With both x anchors at 0 this is the full width. An empty list still gets the width of
        // one page.
        content->SizeDelta = {width * static_cast<float>(std::max(index, 1)), 0};
    }
    // Keeps the current page when it still exists, otherwise falls back to the last one, or to 0
    // without pages. The content then jumps there with no easing.
    _page = std::clamp(_page, 0, std::max(static_cast<int>(_pageCount) - 1, 0));
    if (content) {
        content->AnchoredPosition.x = TargetX(_page);
    }
    UpdateDots();
}

// Only chooses the target, clamped to the existing pages; the content itself moves in LateUpdate.
// Asking for the page already shown still starts settling, which is how a short swipe springs
// back.
void ScrollSnap::SetPage(int page) {
    if (_pageCount == 0) {
        _page = 0;
        return;
    }
    _page = std::clamp(page, 0, static_cast<int>(_pageCount) - 1);
    _settling = true;
    UpdateDots();
}

void ScrollSnap::OnBeginDrag(PointerEventData&) {
    _settling = false;
    if (ScrollRect* scroll = _scroll.Get(); scroll && scroll->Content) {
        _dragStartX = scroll->Content->AnchoredPosition.x;
    }
}

void ScrollSnap::OnEndDrag(PointerEventData&) {
    ScrollRect* scroll = _scroll.Get();
    if (!scroll || !scroll->Content || _pageCount == 0) {
        return;
    }
    // Dragging left makes this negative and leads to the next page. With a width of 1000 and a
    // threshold of 0.15, the content must move more than 150 units, unless the flick is fast
    // enough.
    const float moved = scroll->Content->AnchoredPosition.x - _dragStartX;
    // Read before StopMovement below, since the flick test needs the speed the drag ended with.
    const float speed = scroll->Velocity().x;
    int page = _page;
    if (moved < -SwipeThreshold * PageWidth() || speed < -FlickSpeed) {
        ++page;
    } else if (moved > SwipeThreshold * PageWidth() || speed > FlickSpeed) {
        --page;
    }
    scroll->StopMovement();
    SetPage(page);
}

void ScrollSnap::LateUpdate() {
    ScrollRect* scroll = _scroll.Get();
    if (!_settling || !scroll || !scroll->Content || scroll->IsDragging()) {
        return;
    }
    // Repeated each frame while settling so the scroll view's own motion does not pull against the
    // easing.
    scroll->StopMovement();
    RectTransform& content = *scroll->Content;
    const float target = TargetX(_page);
    // The power makes easing independent of frame rate. With a sharpness of 0.25, a 1/60 s frame
    // keeps 0.75 of the distance and a 1/30 s frame keeps 0.5625, the same as two short ones.
    const float keep = std::pow(1 - SnapSharpness, Time::UnscaledDeltaTime() * 60);
    float x = target + (content.AnchoredPosition.x - target) * keep;
    // The distance shrinks by a ratio and would hardly ever reach zero, so the last half unit is
    // closed in one step and settling ends.
    if (std::abs(x - target) < 0.5f) {
        x = target;
        _settling = false;
    }
    if (x != content.AnchoredPosition.x) {
        content.AnchoredPosition.x = x;
        scroll->OnValueChanged.Invoke(content.AnchoredPosition);
    }
}

void ScrollSnap::UpdateDots() {
    SceneObject* indicator = PageIndicatorContainer.Get();
    if (!indicator) {
        return;
    }
    Transform* container = &indicator->GetTransform();
    // The number of live dots has to be known before the first one can be placed, hence two passes
    // with the same filter.
    int count = 0;
    for (Transform* child : container->Children()) {
        count += child->GetObject().IsPendingDestroy() ? 0 : 1;
    }
    int index = 0;
    for (Transform* child : container->Children()) {
        if (child->GetObject().IsPendingDestroy()) {
            continue;
        }
        if (auto* rect = child->GetObject().GetComponent<RectTransform>()) {
            rect->AnchorMin = rect->AnchorMax = {0.5f, 0.5f};
            // Centres the row: three dots 48 apart land at -48, 0 and 48, four at -72, -24, 24 and
            // 72.
            rect->AnchoredPosition = {
                DotSpacing * (static_cast<float>(index) - static_cast<float>(count - 1) * 0.5f), 0};
        }
        if (auto* image = child->GetObject().GetComponent<UIImage>()) {
            image->Tint = index == _page ? SelectedDotColor : DotColor;
        }
        ++index;
    }
}
