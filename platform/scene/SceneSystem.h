#pragma once

class Scene;

// A frame-loop stage owned by a scene (physics, animation, rendering). The scene calls the hooks
// at their place in the frame: fixed steps, then Update and routines, Animate, LateUpdate, Render.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // After each fixed step's FixedUpdate calls (trigger contacts are found here).
    virtual void AfterFixedStep(Scene& scene) { (void)scene; }
    // After Update and routines, before LateUpdate; deltaTime is the frame's scaled time.
    virtual void Animate(Scene& scene, float deltaTime) {
        (void)scene;
        (void)deltaTime;
    }
    // After LateUpdate, before the end-of-frame destructions.
    virtual void Render(Scene& scene) { (void)scene; }
};
