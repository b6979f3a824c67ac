#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/routine/RoutineRunner.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneSystem.h"

// Owns a tree of scene objects and runs their frames. One frame (RunFrame):
//   starts → fixed steps of Time::FixedDeltaTime (FixedUpdate, then each system's
//   AfterFixedStep) → starts → Update → routines → systems' Animate → LateUpdate →
//   systems' Render → end-of-frame destructions.
// Input is fed by the backend before RunFrame. Main thread only.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // Destroys every object (OnDisable and OnDestroy run).
    ~Scene();

    // The most recently constructed scene that still exists, or nullptr.
    static Scene* Active();

    // A new empty object under parent (nullptr: a root object).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Instantiates the template of that name from the resource catalogue under parent. A missing
    // template is a content error: it is logged and nullptr is returned.
    SceneObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
    SceneObject& Instantiate(const TemplateBuilder& builder, std::string name, Transform* parent = nullptr);

    // Destroys at the end of the frame: the object with its subtree, or one component.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Destroys at once. Not from inside the object's own hooks.
    void DestroyImmediate(SceneObject& object);

    // Root objects in sibling order.
    const std::vector<SceneObject*>& Roots() const { return _roots; }
    // The first object with that name, depth first over the roots; active objects only.
    SceneObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (SceneObject* root : _roots) {
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (SceneObject* root : _roots) {
            root->CollectInChildren(found, includeInactive);
        }
        return found;
    }
    int ObjectCount() const { return static_cast<int>(_objects.size()); }

    // Systems are owned by the scene and called in the order they were added.
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        static_assert(std::is_base_of_v<SceneSystem, T>, "AddSystem takes a SceneSystem type");
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *system;
        _systems.push_back(std::move(system));
        return added;
    }
    template <class T>
    T& GetOrAddSystem() {
        if (T* found = GetSystem<T>()) {
            return *found;
        }
        return AddSystem<T>();
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& system : _systems) {
            if (auto* found = dynamic_cast<T*>(system.get())) {
                return found;
            }
        }
        return nullptr;
    }

    // One frame of unscaled length deltaTime (clamped by the clock to Time::MaximumDeltaTime).
    void RunFrame(float deltaTime);
    // The app went to the background (true) or came back (false).
    void SendApplicationPause(bool paused);
    // Trigger contact callbacks, for the physics system: every enabled component of object.
    void SendTriggerEnter(SceneObject& object, Collider& other);
    void SendTriggerExit(SceneObject& object, Collider& other);
    enum class PointerNotice { Down, UpAsButton, Up };
    // Pointer notices on a collider, for the physics system: every enabled component of object.
    void SendPointer(SceneObject& object, PointerNotice notice);

    RoutineRunner& Routines() { return _routines; }

    // Frame time not yet spent on fixed steps (less than one step): a replay starts a rebuilt
    // race with the recording's, so that the fixed steps fall in the same frames.
    double FixedStepPhase() const { return _fixedAccumulator; }
    void SetFixedStepPhase(double seconds) { _fixedAccumulator = seconds; }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Component;

    SceneObject& NewObject(std::string name, Transform* parent);
    void Register(Component& component);
    void Wake(SceneObject& object);
    void WakeCreated();
    void RunStarts();
    template <class Hook>
    void ForEachStarted(int list, unsigned char hookBit, Hook hook);
    void Unlist(Component& component);
    void DropFromList(int list, std::size_t index);
    void CompactList(int list);
    // Something that may let the component pass a visit's test happened (it was awoken, started or
    // enabled, or its object became active): its entries are tested again.
    void Rouse(Component& component);
    void FlushDestroys();
    void DestroyNow(SceneObject& object);
    void Retire(SceneObject& object);
    void RetireComponent(Component& component);
    void Reroot(SceneObject& object);
    void CompactComponents();
    int RootIndex(const SceneObject& object) const;
    void SetRootIndex(SceneObject& object, int index);

    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _roots;
    // Every live component in creation order; null entries are compacted after destructions.
    std::vector<Component*> _components;
    // The same in creation order per hook (FixedUpdate, Update, LateUpdate, not yet started), less
    // those found not to override it; emptied entries are compacted before the next visit.
    std::vector<Component*> _visits[Component::kVisitLists];
    // Beside each entry: set when the entry failed its visit's test, cleared by Rouse. Most
    // components on inactive objects then cost one byte per visit instead of two pointer reads.
    std::vector<std::uint8_t> _dormant[Component::kVisitLists];
    bool _visitHoles[Component::kVisitLists] = {};
    std::vector<std::unique_ptr<SceneSystem>> _systems;
    std::vector<Ref<SceneObject>> _pendingObjects;
    std::vector<Ref<Component>> _pendingComponents;
    // Objects made while a template is being built wake together when the outermost build ends.
    int _buildDepth = 0;
    std::vector<Ref<SceneObject>> _createdWhileBuilding;
    double _fixedAccumulator = 0;
    RoutineRunner _routines;
    Scene* _previousActive = nullptr;
};
