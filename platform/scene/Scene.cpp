/*
 * Keeps a scene's objects and components in index-addressed lists and drives them through
 * creation, waking, starting, the per-frame hooks and destruction. New components enter the visit
 * lists through Register; RunStarts takes them off the unstarted list, and ForEachStarted calls
 * the hook of those that pass its test. Hooks may create or destroy while a pass runs, so entries
 * are nulled in place, the lists are closed up later, and the passes go by index. Destroy only
 * queues; FlushDestroys, DestroyImmediate and the destructor free objects through DestroyNow.
 */
#include "platform/scene/Scene.h"

#include <cstdint>
#include <cstring>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/SaveWriter.h"

namespace {
Scene* gActive = nullptr;
}  // namespace

// Scenes nest: each remembers the one active before it, and the destructor hands that one back if
// this scene is still the active one.
Scene::Scene() : _previousActive(gActive) {
    gActive = this;
    Time::MarkLevelLoaded();
}

Scene::~Scene() {
    // DestroyNow takes the object out of _roots through Reroot, which is what ends this loop.
    // Re-reading the list also catches roots that a hook creates during teardown.
    while (!_roots.empty()) {
        DestroyNow(*_roots.back());
    }
    if (gActive == this) {
        gActive = _previousActive;
    }
}

Scene* Scene::Active() {
    return gActive;
}

SceneObject& Scene::NewObject(std::string name, Transform* parent) {
    if (parent && &parent->GetObject().GetScene() != this) {
        Log::Error("Scene: the parent of \"" + name +
                   "\" belongs to another scene; the object is made a root");
        parent = nullptr;
    }
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name)));
    SceneObject& created = *object;
    created._sceneIndex = _objects.size();
    _objects.push_back(std::move(object));
    created._transform.Attach(parent);
    Reroot(created);
    created._activeInHierarchy = !parent || parent->GetObject().ActiveInHierarchy();
    if (_buildDepth > 0) {
        _createdWhileBuilding.emplace_back(created);
    }
    return created;
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent);
}

SceneObject* Scene::Instantiate(std::string_view templateName, Transform* parent) {
    const TemplateBuilder* found = ResourceCatalogue::FindTemplate(templateName);
    if (!found) {
        Log::Error("Template \"" + std::string(templateName) +
                   "\" is not in the resource catalogue; register it before instantiating it");
        return nullptr;
    }
    // A copy: the builder may register templates itself.
    const TemplateBuilder builder = *found;
    return &Instantiate(builder, std::string(templateName), parent);
}

SceneObject& Scene::Instantiate(const TemplateBuilder& builder, std::string name, Transform* parent) {
    // A builder may instantiate further templates, and only the outermost call wakes them: with A
    // building B the depth goes 1, 2, 1, 0, so B's components wait until A is complete.
    ++_buildDepth;
    SceneObject* root = nullptr;
    try {
        root = &NewObject(std::move(name), parent);
        if (builder) {
            builder(*root);
        }
    } catch (...) {
        // Without this a throwing builder would leave the depth above 0, and no later build would
        // wake its objects.
        --_buildDepth;
        throw;
    }
    --_buildDepth;
    if (_buildDepth == 0) {
        WakeCreated();
    }
    return *root;
}

void Scene::WakeCreated() {
    std::vector<Ref<SceneObject>> created;
    // Emptied before anything wakes: waking can run code that instantiates again, and that call
    // fills and wakes the member list while this loop goes over its local one.
    created.swap(_createdWhileBuilding);
    for (const Ref<SceneObject>& ref : created) {
        if (SceneObject* object = ref.Get(); object && object->ActiveInHierarchy()) {
            object->WakeComponents();
        }
    }
}

// _visits and _dormant must keep the same length and order, because one stored index serves both.
// The cleared flag makes the first pass test the component.
void Scene::Register(Component& component) {
    component._sceneIndex = _components.size();
    _components.push_back(&component);
    for (int list = 0; list < Component::kVisitLists; ++list) {
        component._listIndex[list] = _visits[list].size();
        _visits[list].push_back(&component);
        _dormant[list].push_back(0);
    }
}

// Clears the flags only; the next visit repeats the full test. Code that makes a condition of that
// test true has to come through here, or a dormant component stays skipped.
void Scene::Rouse(Component& component) {
    for (int list = 0; list < Component::kVisitLists; ++list) {
        if (component._listIndex[list] != Component::kNotListed) {
            _dormant[list][component._listIndex[list]] = 0;
        }
    }
}

// Nulls the slots instead of erasing them, so a pass under way keeps its indices. _sceneIndex is
// left as it was, which is why DestroyNow compares the slot's content before unlisting.
void Scene::Unlist(Component& component) {
    _components[component._sceneIndex] = nullptr;
    for (int list = 0; list < Component::kVisitLists; ++list) {
        if (component._listIndex[list] != Component::kNotListed) {
            DropFromList(list, component._listIndex[list]);
        }
    }
}

void Scene::DropFromList(int list, std::size_t index) {
    _visits[list][index]->_listIndex[list] = Component::kNotListed;
    _visits[list][index] = nullptr;
    _visitHoles[list] = true;
}

// Closes the gaps in place and keeps creation order: [A, null, C] becomes [A, C], with C's stored
// index going from 2 to 1 and its dormant flag moving along. It must not run during a pass over
// the same list, whose index would then skip entries.
void Scene::CompactList(int list) {
    if (!_visitHoles[list]) {
        return;
    }
    std::vector<Component*>& visits = _visits[list];
    std::vector<std::uint8_t>& dormant = _dormant[list];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < visits.size(); ++i) {
        if (Component* component = visits[i]) {
            component->_listIndex[list] = kept;
            dormant[kept] = dormant[i];
            visits[kept++] = component;
        }
    }
    visits.resize(kept);
    dormant.resize(kept);
    _visitHoles[list] = false;
}

void Scene::Destroy(SceneObject& object) {
    if (&object.GetScene() != this || object._pendingDestroy) {
        return;
    }
    object._pendingDestroy = true;
    _pendingObjects.emplace_back(object);
}

void Scene::Destroy(Component& component) {
    if (&component.GetScene() != this || component._pendingDestroy) {
        return;
    }
    component._pendingDestroy = true;
    _pendingComponents.emplace_back(component);
}

void Scene::DestroyImmediate(SceneObject& object) {
    if (&object.GetScene() != this) {
        return;
    }
    DestroyNow(object);
    CompactComponents();
}

void Scene::RetireComponent(Component& component) {
    // OnDisable runs only if the enable was delivered, and OnDestroy only if the component was
    // awoken. The flag is cleared before the hook, so a nested call cannot deliver OnDisable
    // twice.
    if (component._enableDelivered) {
        component._enableDelivered = false;
        component.OnDisable();
    }
    if (component._awoken) {
        component.OnDestroy();
    }
    // After the hooks, so that routines they started are stopped as well.
    _routines.StopAll(&component);
    Unlist(component);
}

void Scene::Retire(SceneObject& object) {
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        RetireComponent(*object._components[i]);
    }
}

void Scene::DestroyNow(SceneObject& object) {
    // Out of the hierarchy first, so the hooks below no longer find the subtree from outside.
    object._pendingDestroy = true;
    object._transform.Detach();
    // With _pendingDestroy set, Reroot drops the object from _roots instead of adding it as a new
    // parentless root.
    Reroot(object);
    // Breadth first: the vector grows while it is read, so a parent precedes its descendants.
    // Hooks run from the top down, and the reverse walk at the end frees children before parents.
    std::vector<SceneObject*> subtree{&object};
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* child : subtree[i]->_transform.Children()) {
            subtree.push_back(&child->GetObject());
        }
    }
    for (SceneObject* member : subtree) {
        member->_pendingDestroy = true;
        Retire(*member);
    }
    // Hooks may have added components; retire those too before anything is freed.
    for (SceneObject* member : subtree) {
        for (auto& component : member->_components) {
            // A component still in its own slot was added after its object had been retired. It
            // gets no hooks; clearing its entries keeps the lists from pointing at freed memory.
            if (_components.size() > component->_sceneIndex &&
                _components[component->_sceneIndex] == component.get()) {
                _routines.StopAll(component.get());
                Unlist(*component);
            }
        }
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        SceneObject* member = *it;
        member->_transform._children.clear();
        const std::size_t index = member->_sceneIndex;
        // Removal without shifting: with four objects, freeing index 1 moves the last one from 3
        // to 1 and drops the end slot, so _objects does not keep creation order.
        std::swap(_objects[index], _objects.back());
        _objects[index]->_sceneIndex = index;
        _objects.pop_back();
    }
}

void Scene::CompactComponents() {
    std::size_t kept = 0;
    for (Component* component : _components) {
        if (component) {
            component->_sceneIndex = kept;
            _components[kept++] = component;
        }
    }
    _components.resize(kept);
}

void Scene::FlushDestroys() {
    bool destroyed = false;
    // Repeats because OnDisable and OnDestroy may queue more; each round works on swapped-out
    // lists, which those additions do not disturb.
    while (!_pendingObjects.empty() || !_pendingComponents.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(_pendingComponents);
        for (const Ref<Component>& ref : components) {
            Component* component = ref.Get();
            if (!component) {
                continue;
            }
            SceneObject& owner = component->GetObject();
            RetireComponent(*component);
            auto& list = owner._components;
            list.erase(std::find_if(list.begin(), list.end(),
                                    [component](const auto& c) { return c.get() == component; }));
            destroyed = true;
        }
        std::vector<Ref<SceneObject>> objects;
        objects.swap(_pendingObjects);
        for (const Ref<SceneObject>& ref : objects) {
            if (SceneObject* object = ref.Get()) {
                DestroyNow(*object);
                destroyed = true;
            }
        }
    }
    if (destroyed) {
        CompactComponents();
    }
}

namespace {

// The first index from i on, below end, whose entry is not dormant (end if none). Inactive
// subtrees register their components together, so dormant entries come in runs: eight are read
// at once.
std::size_t PastDormant(const std::vector<std::uint8_t>& dormant, std::size_t i, std::size_t end) {
    // Each flag is a byte of 0 or 1, so the word equals this exactly when all eight are set, in
    // either byte order. From i = 3 with end = 20, words cover 3 to 10 and 11 to 18, and 19 is
    // tested alone.
    constexpr std::uint64_t allDormant = 0x0101010101010101ull;
    while (i + 8 <= end) {
        std::uint64_t word;
        std::memcpy(&word, dormant.data() + i, sizeof word);
        if (word != allDormant) {
            break;
        }
        i += 8;
    }
    while (i < end && dormant[i]) {
        ++i;
    }
    return i;
}

}  // namespace

template <class Hook>
void Scene::ForEachStarted(int list, unsigned char hookBit, Hook hook) {
    CompactList(list);
    // Components created during this pass have not started and wait for the next one.
    const std::size_t count = _visits[list].size();
    for (std::size_t i = 0; i < count; ++i) {
        if (_dormant[list][i]) {
            // Minus one because the loop's ++i follows: for a run from 4 to 9, i becomes 9 and the
            // next entry tested is 10.
            i = PastDormant(_dormant[list], i, count) - 1;
            continue;
        }
        Component* component = _visits[list][i];
        if (component && component->_started && component->_enabled && !component->_pendingDestroy &&
            component->_object->_activeInHierarchy && !component->_object->_pendingDestroy) {
            // The default hook ran last time and did nothing: it would do nothing again.
            if (component->_defaultHooks & hookBit) {
                // The entry leaves this list only; the component stays in its other lists.
                DropFromList(list, i);
                continue;
            }
            hook(*component);
        } else if (component) {
            _dormant[list][i] = 1;
        }
    }
}

void Scene::RunStarts() {
    constexpr int unstarted = Component::kVisitLists - 1;
    CompactList(unstarted);
    // Re-read each time: Start may add components, which start in this pass too.
    for (std::size_t i = 0; i < _visits[unstarted].size(); ++i) {
        if (_dormant[unstarted][i]) {
            i = PastDormant(_dormant[unstarted], i, _visits[unstarted].size()) - 1;
            continue;
        }
        Component* component = _visits[unstarted][i];
        if (component && !component->_started && component->_awoken && component->_enabled &&
            !component->_pendingDestroy && component->_object->_activeInHierarchy) {
            // Marked and taken off the list before Start runs, so nothing Start does can make it
            // run twice. Rouse is needed because the frame lists may have marked the component
            // dormant while it was unstarted.
            component->_started = true;
            DropFromList(unstarted, i);
            Rouse(*component);
            component->Start();
        } else if (component) {
            _dormant[unstarted][i] = 1;
        }
    }
}

void Scene::RunFrame(float deltaTime) {
    Time::BeginFrame(deltaTime);
    RunStarts();

    const double step = Time::FixedDeltaTime();
    // Unspent time carries over: from an empty accumulator, a step of 0.02 and a frame of 0.05
    // give two steps and leave 0.01. The step > 0 test keeps a zero step from looping without end.
    _fixedAccumulator += Time::DeltaTime();
    while (step > 0 && _fixedAccumulator >= step) {
        _fixedAccumulator -= step;
        Time::BeginFixedStep();
        ForEachStarted(0, Component::kFixedHook, [](Component& c) { c.FixedUpdate(); });
        for (std::size_t i = 0; i < _systems.size(); ++i) {
            _systems[i]->AfterFixedStep(*this);
        }
        Time::EndFixedStep();
    }

    // Components created during the fixed steps start here, in time for this frame's Update. Those
    // created in Update or later wait for the next frame.
    RunStarts();
    ForEachStarted(1, Component::kUpdateHook, [](Component& c) { c.Update(); });
    _routines.ResumeDue();
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->Animate(*this, Time::DeltaTime());
    }
    ForEachStarted(2, Component::kLateHook, [](Component& c) { c.LateUpdate(); });
    for (std::size_t i = 0; i < _systems.size(); ++i) {
        _systems[i]->Render(*this);
    }
    FlushDestroys();
    _routines.Sweep();
}

void Scene::SendApplicationPause(bool paused) {
    const std::size_t count = _components.size();
    // The count is fixed first, so components created by a handler are not told. _enabled is not
    // tested, so disabled components on active objects are told too.
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = _components[i];
        if (component && component->_awoken && !component->_pendingDestroy &&
            component->_object->_activeInHierarchy) {
            component->OnApplicationPause(paused);
        }
    }
    if (paused) {
        // In the background the system may end the process without another word.
        SaveWriter::Flush();
    }
}

void Scene::SendTriggerEnter(SceneObject& object, Collider& other) {
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& component = *object._components[i];
        if (component._awoken && !component._pendingDestroy) {
            component.OnTriggerEnter(other);
        }
    }
}

void Scene::SendTriggerExit(SceneObject& object, Collider& other) {
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& component = *object._components[i];
        if (component._awoken && !component._pendingDestroy) {
            component.OnTriggerExit(other);
        }
    }
}

void Scene::SendPointer(SceneObject& object, PointerNotice notice) {
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& component = *object._components[i];
        if (!component._awoken || component._pendingDestroy || !component.IsActiveAndEnabled()) {
            continue;
        }
        switch (notice) {
            case PointerNotice::Down:
                component.OnMouseDown();
                break;
            case PointerNotice::UpAsButton:
                component.OnMouseUpAsButton();
                break;
            case PointerNotice::Up:
                component.OnMouseUp();
                break;
        }
    }
}

SceneObject* Scene::Find(std::string_view name) const {
    // Pushed in reverse because the stack hands back its last entry first: with roots A and B and
    // a child C under A, the order is A, C, B.
    std::vector<const SceneObject*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        const SceneObject* object = stack.back();
        stack.pop_back();
        if (!object->ActiveInHierarchy()) {
            continue;
        }
        if (object->Name == name) {
            return const_cast<SceneObject*>(object);
        }
        const auto& children = object->GetTransform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->GetObject());
        }
    }
    return nullptr;
}

void Scene::Reroot(SceneObject& object) {
    const bool shouldBeRoot = object._transform.Parent() == nullptr && !object._pendingDestroy;
    if (shouldBeRoot && !object._isRoot) {
        _roots.push_back(&object);
        object._isRoot = true;
    } else if (!shouldBeRoot && object._isRoot) {
        _roots.erase(std::remove(_roots.begin(), _roots.end(), &object), _roots.end());
        object._isRoot = false;
    }
}

int Scene::RootIndex(const SceneObject& object) const {
    const auto found = std::find(_roots.begin(), _roots.end(), &object);
    return found == _roots.end() ? -1 : static_cast<int>(found - _roots.begin());
}

void Scene::SetRootIndex(SceneObject& object, int index) {
    if (!object._isRoot) {
        return;
    }
    // Taken out before clamping, so the limit is the number of other roots: with A, B, C, moving A
    // to 5 clamps to 2 and gives B, C, A.
    _roots.erase(std::remove(_roots.begin(), _roots.end(), &object), _roots.end());
    const int clamped = std::clamp(index, 0, static_cast<int>(_roots.size()));
    _roots.insert(_roots.begin() + clamped, &object);
}
