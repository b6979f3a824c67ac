#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

class SceneObject;

enum class Space { World, Self };

// Told when the world values of a watched transform may have changed since its WorldVersion was
// last read: once per change after a read, so a watcher that reads the version when it handles
// the call hears of the next change too. Must not change any transform from inside the call.
class TransformWatcher {
public:
    virtual void TransformChanged(std::uint32_t tag) = 0;

protected:
    ~TransformWatcher() = default;
};

// Position, rotation and scale of a scene object, relative to its parent, and its place in the
// hierarchy. World values are derived through the parent chain and kept until this transform or
// an ancestor changes, so repeated reads cost a flag test. Scale is applied per axis, so a world
// scale under a rotated, non-uniformly scaled parent is an approximation.
//
// WorldVersion lets a reader that keeps world values (such as the physics world) tell cheaply
// whether they may have changed: any setter on this transform or an ancestor, and any change of
// parent, gives it a new value the next time it is read.
class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetObject() const { return *_owner; }

    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position) {
        _localPosition = position;
        InvalidatePosition();
    }

    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation) {
        _localRotation = rotation.Normalized();
        Invalidate();
    }
    // Euler angles in degrees (z, then x, then y).
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& angles) { SetRotation(Quaternion::Euler(angles)); }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& angles) {
        _localRotation = Quaternion::Euler(angles);
        Invalidate();
    }

    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale) {
        _localScale = scale;
        Invalidate();
    }
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    // Turns the object so that its forward is direction, keeping world up.
    void SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }

    Transform* Parent() const { return _parent; }
    // Moves this transform under parent (nullptr: the scene root). With worldPositionStays the
    // world position, rotation and scale are kept; otherwise the local values are.
    // Refused with an error line when parent is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;

    int ChildCount() const { return static_cast<int>(_children.size()); }
    // nullptr when index is out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& direction) const { return Rotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    // Rotation and scale.
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerAngles, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::Up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::Up()) {
        LookAt(target.Position(), worldUp);
    }

    // Differs from every value returned before whenever the world position, rotation or scale may
    // have changed since (setting a value equal to the old one counts as a change). Costs a flag
    // test when nothing in the parent chain was set since the last read.
    std::uint64_t WorldVersion() const { return _versionRead ? _worldVersion : AdvanceVersion(); }

    // One watcher per transform, with a tag it chooses; nullptr stops the calls. The watcher must
    // stop watching before either of them is destroyed.
    void SetWatcher(TransformWatcher* watcher, std::uint32_t tag) {
        _watcher = watcher;
        _watchTag = tag;
    }
    TransformWatcher* Watcher() const { return _watcher; }
    std::uint32_t WatchTag() const { return _watchTag; }

private:
    friend class SceneObject;
    friend class Scene;

    void Attach(Transform* parent);
    void Detach();
    // Local values or the parent changed: this subtree's versions move on at their next read, and
    // its kept world values are computed again.
    void Invalidate();
    void InvalidateBelow();
    // Only the local position changed: world rotations and scales of the subtree are kept.
    void InvalidatePosition();
    std::uint64_t AdvanceVersion() const;
    // Called where a read version is about to go stale.
    void TellWatcher() const {
        if (_watcher) {
            _watcher->TransformChanged(_watchTag);
        }
    }

    SceneObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    // Invariant: a transform whose version has been read since its last change has an ancestor
    // chain read since its last change too, so Invalidate may stop at a subtree already marked.
    mutable std::uint64_t _worldVersion = 0;
    mutable bool _versionRead = false;
    TransformWatcher* _watcher = nullptr;
    std::uint32_t _watchTag = 0;
    // World values kept since the last change. A kept position implies _versionRead, and a kept
    // rotation or scale implies the same kept under a parent that has a parent, so a walk may stop
    // below its start at a transform that keeps nothing.
    mutable bool _positionKept = false;
    mutable bool _rotationKept = false;
    mutable bool _scaleKept = false;
    mutable Vector3 _worldPosition;
    mutable Quaternion _worldRotation;
    mutable Vector3 _worldScale;
};
