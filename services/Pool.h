#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "bus/LogSystem.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace Assets::Scripts::System {

// One registration: a key and the name of its template in the resource catalogue.
template <class K>
struct PoolTemplatesData {
    K Type{};
    std::string Template;
};

// Recycles scene objects per key instead of creating and destroying them each time. Pool<K> hands
// out scene objects, Pool<K, C> the C component of each. New instances are made from the key's
// template under the pool's parent and named exactly like the template. The pool keeps only the
// idle instances, by Ref: one destroyed while idle is skipped, never handed out. It destroys
// nothing it has handed out, and idle instances go with the parent. Main thread only.
//
// Every key is registered once before use; an unregistered key or a second registration is
// refused with an error line.
template <class K, class C = void>
class Pool {
public:
    // The scene object or the component that the pool hands out.
    using Item = std::conditional_t<std::is_void_v<C>, SceneObject, C>;

    explicit Pool(Transform& parentTransform, std::span<const PoolTemplatesData<K>> templatesData = {})
        : transform(parentTransform.GetObject()) {
        for (const PoolTemplatesData<K>& data : templatesData) {
            AddObjectTemplate(data.Type, data.Template);
        }
    }

    void AddObjectTemplate(K type, std::string templateName) {
        if (_objectsTemplate.contains(type)) {
            Fail("AddObjectTemplate",
                 "key " + KeyText(type) + " is already registered; register each key once");
            return;
        }
        _objectsPool.emplace(type, std::deque<Ref<Item>>{});
        _objectsTemplate.emplace(type, std::move(templateName));
    }

    // The template is the one object is an instance of: its object's name, which is the template's.
    void AddObjectTemplate(K type, const Item& object) requires(!std::is_void_v<C>) {
        AddObjectTemplate(type, object.GetObject().Name);
    }

    // The oldest idle instance of type, active again, or a new one; nullptr when the key is not
    // registered, the template is missing (or has no C) or the parent is gone.
    Item* GetSceneObjectFromPool(K type) {
        const auto queue = _objectsPool.find(type);
        if (queue == _objectsPool.end()) {
            Fail("GetSceneObjectFromPool", Unregistered(type));
            return nullptr;
        }
        while (!queue->second.empty()) {
            Item* idle = queue->second.front().Get();
            queue->second.pop_front();
            if (idle && !IsPendingDestroy(*idle)) {
                ObjectOf(*idle).SetActive(true);
                return idle;
            }
        }
        return Create(_objectsTemplate.at(type));
    }

    // Parks object under the pool's parent, queues it and deactivates it. Returning an instance
    // twice queues it twice.
    void PutSceneObjectToPool(K type, Item& object) {
        const auto queue = _objectsPool.find(type);
        if (queue == _objectsPool.end()) {
            Fail("PutSceneObjectToPool", Unregistered(type));
            return;
        }
        SceneObject* parent = transform.Get();
        if (!parent) {
            Fail("PutSceneObjectToPool", ParentGone());
            return;
        }
        SceneObject& parked = ObjectOf(object);
        parked.GetTransform().SetParent(&parent->GetTransform());
        queue->second.emplace_back(object);
        parked.SetActive(false);
    }

private:
    static SceneObject& ObjectOf(Item& item) {
        if constexpr (std::is_void_v<C>) {
            return item;
        } else {
            return item.GetObject();
        }
    }

    static bool IsPendingDestroy(Item& item) {
        if constexpr (std::is_void_v<C>) {
            return item.IsPendingDestroy();
        } else {
            return item.IsPendingDestroy() || item.GetObject().IsPendingDestroy();
        }
    }

    Item* Create(const std::string& templateName) {
        SceneObject* parent = transform.Get();
        if (!parent) {
            Fail("GetSceneObjectFromPool", ParentGone());
            return nullptr;
        }
        SceneObject* created = parent->GetScene().Instantiate(templateName, &parent->GetTransform());
        if (!created) {
            return nullptr;
        }
        created->Name = templateName;
        if constexpr (std::is_void_v<C>) {
            return created;
        } else {
            C* component = created->GetComponent<C>();
            if (!component) {
                Fail("GetSceneObjectFromPool",
                     "template \"" + templateName +
                         "\" has no component of the pooled type; add it to the template");
                created->GetScene().Destroy(*created);
            }
            return component;
        }
    }

    static std::string KeyText(const K& type) {
        if constexpr (std::is_enum_v<K>) {
            return std::to_string(static_cast<long long>(type));
        } else if constexpr (std::is_integral_v<K>) {
            return std::to_string(type);
        } else if constexpr (std::is_convertible_v<const K&, std::string_view>) {
            return "\"" + std::string(std::string_view(type)) + "\"";
        } else {
            return "(unprintable)";
        }
    }

    static std::string Unregistered(const K& type) {
        return "key " + KeyText(type) +
               " is not registered; pass it to the constructor or AddObjectTemplate first";
    }

    static std::string ParentGone() { return "the pool's parent object was destroyed; make a new pool"; }

    static void Fail(std::string_view operation, const std::string& reason) {
        LogSystem::Log("Pool." + std::string(operation) + ": " + reason,
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
    }

    std::unordered_map<K, std::deque<Ref<Item>>> _objectsPool;
    std::unordered_map<K, std::string> _objectsTemplate;
    // The object whose transform is the parent of new and returned instances.
    Ref<SceneObject> transform;
};

}  // namespace Assets::Scripts::System
