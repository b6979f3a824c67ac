/*
 * Converts the screen's pixels into canvas units and keeps the list of enabled canvases. The sizes
 * are computed from the current screen on each call, so nothing has to be refreshed after a
 * resize. Enabling a canvas also installs the event system's frame hook, so input is routed once a
 * canvas exists.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SafeArea.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"

namespace {

// Not freed, so a canvas disabled during static destruction still finds a live list.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*>* canvases = new std::vector<Canvas*>();
    return *canvases;
}

}  // namespace

float Canvas::ScaleFactor() const {
    const Vector2 screen = ScreenSize();
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) {
        // A scale of 1 keeps CanvasRect from dividing by zero.
        return 1;
    }
    if (Mode == ScaleMode::Expand) {
        return std::min(screen.x / ReferenceResolution.x, screen.y / ReferenceResolution.y);
    }
    // A 2160 x 1920 screen against 1080 x 1920 gives w = 1 and h = 0; at m = 0.5 the scale is
    // 2^0.5, about 1.41.
    const float w = std::log2(screen.x / ReferenceResolution.x);
    const float h = std::log2(screen.y / ReferenceResolution.y);
    const float m = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    return std::pow(2.0f, w + (h - w) * m);
}

Vector2 Canvas::ScreenSize() const {
    return {static_cast<float>(Camera::ScreenWidth()), static_cast<float>(Camera::ScreenHeight())};
}

Rect Canvas::CanvasRect() const {
    const float k = ScaleFactor();
    const Vector2 size = ScreenSize() / k;
    if (!KeepToSafeArea) {
        return {0, 0, size.x, size.y};
    }
    const SafeAreaInsets& inset = SafeArea::Get();
    const float left = std::max(0.0f, inset.Left) / k;
    const float bottom = std::max(0.0f, inset.Bottom) / k;
    const float width = std::max(0.0f, size.x - left - std::max(0.0f, inset.Right) / k);
    const float height = std::max(0.0f, size.y - bottom - std::max(0.0f, inset.Top) / k);
    return {left, bottom, width, height};
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Registry()) {
        if (c->IsActiveAndEnabled()) {
            canvases.push_back(c);
        }
    }
    // Must be stable: equal orders keep the registry's enabling order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder < b->SortingOrder; });
    return canvases;
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    EventSystem::Install();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}
