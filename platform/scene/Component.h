#pragma once

#include <cstddef>
#include <string>

#include "platform/routine/Routine.h"
#include "platform/routine/RoutineRunner.h"
#include "platform/scene/Ref.h"

class SceneObject;
class Scene;
class Transform;
class Collider;

// Behaviour attached to a scene object. The scene calls the lifecycle hooks:
//   Awake      once, when the object is first active in the hierarchy (after a template's builder
//              has set every field), whether or not the component is enabled;
//   OnEnable   each time the component becomes enabled on an active object (right after Awake);
//   Start      once, before the component's first FixedUpdate or Update;
//   FixedUpdate every physics step; Update every frame; LateUpdate every frame after routines
//              and animation;
//   OnDisable  when it becomes disabled or its object inactive, and before OnDestroy;
//   OnDestroy  when the object or component is destroyed at the end of the frame (only for
//              components that were awoken).
// Hooks may create, activate and destroy objects: creations wake at once (or after the
// template that is being built), destructions take effect at the end of the frame.
class Component : public RefTarget {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& GetObject() const { return *_object; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const std::string& Name() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Destroy was called on this component; it goes at the end of the frame.
    bool IsPendingDestroy() const { return _pendingDestroy; }

    // Runs routine on this component: at once up to its first wait, then each frame. Refused (with
    // a warning) while the object is inactive; routines stop when the object is deactivated or
    // destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults mark themselves so the scene stops visiting components that do not override
    // them; an override never calls them.
    virtual void FixedUpdate() { _defaultHooks |= kFixedHook; }
    virtual void Update() { _defaultHooks |= kUpdateHook; }
    virtual void LateUpdate() { _defaultHooks |= kLateHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // Trigger contacts, on the components of each collider's own object.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    // Pointer presses on the object's collider, through the main camera: press, release (any
    // where), and release over the same collider as the press (delivered before OnMouseUp).
    virtual void OnMouseDown() {}
    virtual void OnMouseUpAsButton() {}
    virtual void OnMouseUp() {}

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    // OnEnable was delivered and OnDisable is owed.
    bool _enableDelivered = false;
    bool _pendingDestroy = false;
    std::size_t _sceneIndex = 0;

    // The scene's per-hook visit lists, by the hook's bit; the last one holds the unstarted.
    static constexpr unsigned char kFixedHook = 1;
    static constexpr unsigned char kUpdateHook = 2;
    static constexpr unsigned char kLateHook = 4;
    static constexpr int kVisitLists = 4;
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    unsigned char _defaultHooks = 0;
    std::size_t _listIndex[kVisitLists] = {kNotListed, kNotListed, kNotListed, kNotListed};
};
