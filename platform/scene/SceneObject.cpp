/*
 * Keeps an object's effective active state in step with its own flag and its ancestors', and turns
 * changes of that state into component hooks. SetActive and a new parent recompute the state and
 * carry a change down the subtree; adopting a component on an active object starts the same wake
 * pass. While the scene is building, that pass only records the object in the scene's list.
 */
#include "platform/scene/SceneObject.h"

#include "platform/scene/Scene.h"

SceneObject::SceneObject(Scene& scene, std::string name)
    : Name(std::move(name)), _scene(&scene), _transform(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = _transform.Parent();
    // The parent's flag must already be current, hence the walk from the top down. A child whose
    // own flag is off stays off when its parent goes on, and the walk ends there.
    const bool now = _activeSelf && (!parent || parent->GetObject().ActiveInHierarchy());
    if (now == _activeInHierarchy) {
        return;
    }
    _activeInHierarchy = now;
    if (now) {
        for (const std::unique_ptr<Component>& component : _components) {
            _scene->Rouse(*component);
        }
        WakeComponents();
    } else {
        for (std::size_t i = 0; i < _components.size(); ++i) {
            Component& component = *_components[i];
            if (component._enableDelivered) {
                component._enableDelivered = false;
                component.OnDisable();
            }
            _scene->Routines().StopAll(&component);
        }
    }
    // Index loop over a copy: hooks above may reparent children.
    const std::vector<Transform*> children = _transform.Children();
    for (Transform* child : children) {
        child->GetObject().RefreshActiveInHierarchy();
    }
}

void SceneObject::WakeComponents() {
    if (_scene->_buildDepth > 0) {
        _scene->_createdWhileBuilding.emplace_back(this);
        return;
    }
    // Index loop: Awake and OnEnable may add components to this object.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& component = *_components[i];
        if (component._pendingDestroy) {
            continue;
        }
        if (!component._awoken) {
            component._awoken = true;
            _scene->Rouse(component);
            component.Awake();
        }
        // Tested after Awake, which may itself have disabled the component or deactivated the
        // object.
        if (_activeInHierarchy && component._enabled && !component._enableDelivered) {
            // Set before the hook: OnEnable may add a component, which runs this loop again and
            // would otherwise deliver it twice.
            component._enableDelivered = true;
            component.OnEnable();
        }
    }
}

void SceneObject::Adopt(std::unique_ptr<Component> component) {
    component->_object = this;
    Component& added = *component;
    _components.push_back(std::move(component));
    _scene->Register(added);
    if (_activeInHierarchy) {
        WakeComponents();
    }
}

void SceneObject::OnParentChanged() {
    _scene->Reroot(*this);
    RefreshActiveInHierarchy();
}
