/*
 * Defines the scene node that owns its components and its Transform, with typed lookups over both
 * the node and the hierarchy around it. Lookups walk the component list in the order of adding and
 * follow Transform links to children or parents, leaving out components already marked for
 * destruction. Changes go through private methods that the scene and the transform call as
 * friends, so that active state, hooks and scene registration move together.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

class Scene;

// A node of the scene: a name, an active flag, one Transform and its components. Created and
// destroyed only through its Scene; owned by it.
class SceneObject : public RefTarget {
public:
    // The transform and the components hold a pointer back to this object, so a copy would have
    // parts that refer to the original.
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    std::string Name;
    std::string Tag;

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene& GetScene() const { return *_scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Activation reaches the subtree: components wake, enable and disable accordingly.
    void SetActive(bool active);
    // Destroy was called; the object goes at the end of the frame.
    bool IsPendingDestroy() const { return _pendingDestroy; }

    // Adds a component. On an active object outside a template's builder it wakes at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before ownership moves to Adopt. It stays valid when the list grows, because the
        // list moves the pointers and not the components. Awake and OnEnable may already have run
        // by the time the caller gets it.
        T& added = *component;
        Adopt(std::move(component));
        return added;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : _components) {
            // The cast also matches when T is a base class of the component; the first match in
            // the order of adding wins.
            if (auto* found = dynamic_cast<T*>(component.get()); found && !component->_pendingDestroy) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        CollectComponents(found);
        return found;
    }

    // Depth-first, this object first; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object is skipped, but its children are still visited.
        if (includeInactive || _activeInHierarchy) {
            if (T* found = GetComponent<T>()) {
                return found;
            }
        }
        for (const Transform* child : _transform.Children()) {
            if (T* found = child->GetObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        // Active state plays no part here: a component on an inactive ancestor is found too.
        for (const Transform* t = &_transform; t; t = t->Parent()) {
            if (T* found = t->GetObject().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    // Unlike the lookups, this includes components marked for destruction.
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Scene;
    friend class Transform;

    SceneObject(Scene& scene, std::string name);

    void Adopt(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActiveInHierarchy();
    void WakeComponents();

    template <class T>
    void CollectComponents(std::vector<T*>& found) const {
        for (const auto& component : _components) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->_pendingDestroy) {
                found.push_back(typed);
            }
        }
    }

    // One vector is passed down the whole recursion, so results come out parent first, then each
    // child's subtree in sibling order.
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (includeInactive || _activeInHierarchy) {
            CollectComponents(found);
        }
        for (const Transform* child : _transform.Children()) {
            child->GetObject().CollectInChildren(found, includeInactive);
        }
    }

    Scene* _scene;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    // Cached result of _activeSelf combined with the parent's cached value;
    // RefreshActiveInHierarchy brings it up to date.
    bool _activeInHierarchy = true;
    bool _pendingDestroy = false;
    bool _isRoot = false;
    std::size_t _sceneIndex = 0;
};

// Defined here because it needs the complete SceneObject. It relies on _object, which Adopt sets
// after the component is constructed, so a component's constructor must not call it.
template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
