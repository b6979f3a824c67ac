#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

class ScrollRect;
class SceneObject;

// Horizontal pages under a scroll view's content, one page wide each, that settle on a page after
// every swipe: a swipe longer than SwipeThreshold (a fraction of the page width) or faster than
// FlickSpeed turns one page, a shorter one springs back. The dots under PageIndicatorContainer
// show the page (SelectedDotColor on the current one). Init re-reads the pages and the dots.
class ScrollSnap : public Component, public IBeginDragHandler, public IEndDragHandler {
public:
    Ref<SceneObject> PageIndicatorContainer;
    float SwipeThreshold = 0.15f;
    // Canvas units per second.
    float FlickSpeed = 1500;
    // Fraction of the remaining distance covered per 1/60 s while settling.
    float SnapSharpness = 0.25f;
    Color DotColor{1, 1, 1, 0.45f};
    Color SelectedDotColor = Color::White();
    // Dots are spread around the container's centre, this far apart (canvas units).
    float DotSpacing = 48;

    void Init();
    void SetPage(int page);
    int CurrentPage() const { return _page; }
    int PageCount() const { return static_cast<int>(_pageCount); }

    void OnBeginDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float PageWidth() const;
    float TargetX(int page) const;
    void UpdateDots();

    Ref<ScrollRect> _scroll;
    std::size_t _pageCount = 0;
    int _page = 0;
    float _dragStartX = 0;
    bool _settling = false;
};
