/*
 * Keeps a process-wide list of enabled cameras and one shared screen size, and converts between
 * world, viewport and pixel positions. WorldToViewportPoint and ViewportToWorldPoint do the
 * projection, both sized by HalfExtentsAt; the screen versions only scale by the pixel size, and
 * rays start from unprojected points.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/core/Mathf.h"
#include "platform/scene/SceneObject.h"

namespace {

// Enabled cameras in the order they were enabled.
std::vector<Camera*>& Enabled() {
    // Built on first use, so it exists whatever the order in which other globals are set up.
    static std::vector<Camera*> cameras;
    return cameras;
}

int gScreenWidth = 1080;
int gScreenHeight = 1920;

// Does nothing when the camera is not listed, so the destructor may run after OnDisable has
// already removed it.
void Forget(Camera* camera) {
    auto& cameras = Enabled();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

}  // namespace

Camera::~Camera() {
    // OnDisable normally did this; a camera freed without it must not stay listed.
    Forget(this);
}

void Camera::OnEnable() {
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    Forget(this);
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* camera : Enabled()) {
        const SceneObject& object = camera->GetObject();
        if (!object.ActiveInHierarchy() || object.IsPendingDestroy()) {
            continue;
        }
        if (object.Tag == "MainCamera") {
            return camera;
        }
        // Kept only as the fallback: the loop goes on, since a tagged camera enabled later still
        // wins.
        if (!first) {
            first = camera;
        }
    }
    return first;
}

void Camera::SetScreenSize(int width, int height) {
    // At least one pixel each way, so divisions by the width or height stay finite when 0 is
    // passed.
    gScreenWidth = std::max(width, 1);
    gScreenHeight = std::max(height, 1);
}

int Camera::ScreenWidth() {
    return gScreenWidth;
}

int Camera::ScreenHeight() {
    return gScreenHeight;
}

float Camera::Aspect() const {
    return static_cast<float>(gScreenWidth) / static_cast<float>(gScreenHeight);
}

Vector2 Camera::HalfExtentsAt(float depth) const {
    // With a 60 degree view at depth 10, half the height is 10 * tan(30) = 5.77; at 1080 x 1920
    // (aspect 0.5625) half the width is 3.25.
    const float halfHeight =
        Orthographic ? OrthographicSize : depth * Mathf::Tan(FieldOfView * 0.5f * Mathf::Deg2Rad);
    return {halfHeight * Aspect(), halfHeight};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& transform = GetTransform();
    const Vector3 local = Quaternion::Inverse(transform.Rotation()) * (world - transform.Position());
    float depth = local.z;
    if (!Orthographic && Mathf::Abs(depth) < 1e-6f) {
        // A point in the camera's own plane has no projection; keep the result finite.
        depth = depth < 0 ? -1e-6f : 1e-6f;
    }
    const Vector2 half = HalfExtentsAt(depth);
    // Returns the true local.z, not the nudged depth, so its sign tells whether the point is
    // behind the camera; in perspective such a point comes out mirrored, as its extents are
    // negative.
    return {0.5f + local.x / (2.0f * half.x), 0.5f + local.y / (2.0f * half.y), local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Vector2 half = HalfExtentsAt(viewport.z);
    const Vector3 local((viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, viewport.z);
    const Transform& transform = GetTransform();
    return transform.Position() + transform.Rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 viewport = WorldToViewportPoint(world);
    return {viewport.x * static_cast<float>(gScreenWidth), viewport.y * static_cast<float>(gScreenHeight),
            viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(Vector3(screen.x / static_cast<float>(gScreenWidth),
                                        screen.y / static_cast<float>(gScreenHeight), screen.z));
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    const Vector3 origin = ViewportToWorldPoint(Vector3(viewport, NearClipPlane));
    if (Orthographic) {
        // In a parallel projection the rays differ in origin, not in direction.
        return Ray(origin, GetTransform().Forward());
    }
    // Aimed through the point at depth 1, which is well defined even with a zero near plane.
    return Ray(origin, ViewportToWorldPoint(Vector3(viewport, 1.0f)) - GetTransform().Position());
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    return ViewportPointToRay(
        Vector2(screen.x / static_cast<float>(gScreenWidth), screen.y / static_cast<float>(gScreenHeight)));
}
