/*
 * Turns anchors, pivot, offsets and scales into screen pixels and back. ComputeFrame climbs to the
 * canvas, then builds each element's frame from its parent's on the way down; the rectangle,
 * position and conversion queries all read that frame. Nothing is cached, so each query sees the
 * current field values but walks the whole chain again.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

void RectTransform::Set(const Vector2& anchor, const Vector2& position, const Vector2& size, Vector2 pivot) {
    AnchorMin = AnchorMax = anchor;
    AnchoredPosition = position;
    SizeDelta = size;
    Pivot = pivot;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    Pivot = {0.5f, 0.5f};
    // With the pivot in the middle, unequal margins shift the centre by half their difference. In
    // a parent 200 wide, left 10 and right 30 give a width of 160 centred at -10, which spans -90
    // to 70 within -100 to 100.
    AnchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    SizeDelta = {-(left + right), -(bottom + top)};
}

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    return parent ? parent->GetObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const {
    return GetObject().GetComponentInParent<Canvas>();
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    // The parent's frame: another element, or the canvas (pixels = canvas units * k).
    Frame parent;
    if (RectTransform* p = ParentRect()) {
        parent = p->ComputeFrame();
        // A parent chain that reaches no canvas makes every element below it invalid too.
        if (!parent.Valid) {
            return {};
        }
    } else if (Canvas* canvas = GetCanvas()) {
        const float k = canvas->ScaleFactor();
        const Rect r = canvas->CanvasRect();
        // Canvas space has its origin at the bottom left; its local rect is relative to its centre.
        parent.Offset = r.Center() * k;
        parent.Scale = {k, k};
        parent.Local = {-r.width * 0.5f, -r.height * 0.5f, r.width, r.height};
        parent.Valid = true;
    } else {
        return {};
    }
    const Rect& pr = parent.Local;
    const Vector2 a0{pr.x + pr.width * AnchorMin.x, pr.y + pr.height * AnchorMin.y};
    const Vector2 a1{pr.x + pr.width * AnchorMax.x, pr.y + pr.height * AnchorMax.y};
    // With both anchors at one point the span is zero and SizeDelta is the whole size; with
    // stretched anchors it is added to the span, so negative values inset the element.
    const Vector2 size = (a1 - a0) + SizeDelta;
    const Vector2 pivotPos = a0 + Vector2::Scale(a1 - a0, Pivot) + AnchoredPosition;
    const Vector3 s = GetTransform().LocalScale();
    Frame frame;
    frame.Scale = Vector2::Scale(parent.Scale, {s.x, s.y});
    // The pivot is placed with the parent's scale alone, so the element's own scale grows it about
    // the pivot without moving it.
    frame.Offset = parent.ToScreen(pivotPos);
    frame.Local = {-size.x * Pivot.x, -size.y * Pivot.y, size.x, size.y};
    frame.Valid = true;
    return frame;
}

Rect RectTransform::LocalRect() const {
    return ComputeFrame().Local;
}

Rect RectTransform::ScreenRect() const {
    const Frame f = ComputeFrame();
    if (!f.Valid) {
        return {};
    }
    const Vector2 a = f.ToScreen(f.Local.Min());
    const Vector2 b = f.ToScreen(f.Local.Max());
    // A negative scale swaps the mapped corners; sorting them keeps width and height non-negative,
    // which Rect::Contains relies on.
    const Vector2 lo = Vector2::Min(a, b);
    const Vector2 hi = Vector2::Max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 RectTransform::ScreenPosition() const {
    const Frame f = ComputeFrame();
    return f.Valid ? f.Offset : Vector2();
}

Vector2 RectTransform::ScreenScale() const {
    // Without a canvas this is the default frame's scale of (1, 1), not zero.
    return ComputeFrame().Scale;
}

void RectTransform::SetScreenPosition(const Vector2& screen) {
    const Frame f = ComputeFrame();
    if (!f.Valid) {
        return;
    }
    // The pivot moves with AnchoredPosition through the parent's scale.
    const Vector3 s = GetTransform().LocalScale();
    // The frame's scale includes the element's own, which is divided out: a frame scale of 4 with
    // a local scale of 2 leaves 2 for the parent, so a 10 pixel move adds 5 to AnchoredPosition.
    // An axis whose scale is zero is left where it is.
    const Vector2 parentScale{s.x != 0 ? f.Scale.x / s.x : 0, s.y != 0 ? f.Scale.y / s.y : 0};
    const Vector2 delta = screen - f.Offset;
    if (parentScale.x != 0) {
        AnchoredPosition.x += delta.x / parentScale.x;
    }
    if (parentScale.y != 0) {
        AnchoredPosition.y += delta.y / parentScale.y;
    }
}

bool RectTransform::ScreenToLocal(const Vector2& screen, Vector2& local) const {
    const Frame f = ComputeFrame();
    if (!f.Valid || f.Scale.x == 0 || f.Scale.y == 0) {
        return false;
    }
    local = {(screen.x - f.Offset.x) / f.Scale.x, (screen.y - f.Offset.y) / f.Scale.y};
    return true;
}
