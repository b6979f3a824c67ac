#pragma once

#include "platform/core/Ray.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

// The view through which the world is seen. Data and projection math only: nothing is drawn here.
// The camera sits at its transform's position and looks along Forward(), with Up() as screen up and
// Right() as screen right; its scale is ignored. Screen points are in pixels with the origin at the
// bottom-left corner; viewport points run from (0, 0) bottom-left to (1, 1) top-right. In every
// point the z component is the distance from the camera along its forward, in world units.
class Camera : public Component {
public:
    ~Camera() override;

    // Vertical, in degrees.
    float FieldOfView = 60;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
    bool Orthographic = false;
    // Half the view's height in world units, when Orthographic.
    float OrthographicSize = 5;

    // The first enabled camera on an active object tagged "MainCamera", else the first enabled
    // camera, in the order they were enabled; nullptr when there is none.
    static Camera* Main();

    // Size of the screen every camera renders to, in pixels (1080 x 1920 portrait until set).
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();
    // Width over height of the screen.
    float Aspect() const;

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // From the near clip plane through the point, in world space.
    Ray ViewportPointToRay(const Vector2& viewport) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's size, in world units, at distance depth in front of the camera.
    Vector2 HalfExtentsAt(float depth) const;
};
