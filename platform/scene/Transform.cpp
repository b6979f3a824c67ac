/*
 * Computes world position, rotation and scale by combining local values up the parent chain, and
 * keeps the results until the transform or something above it changes. Changes end in Invalidate,
 * or in InvalidatePosition when only the position moved; both walk down and turn back at
 * transforms that hold nothing to drop. That shortcut relies on a read passing through the
 * ancestors first. Reparenting goes through Detach and then Attach. Roots keep no world values,
 * and the scene holds their sibling order.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace {

// A zero scale cannot be undone; returning 0 keeps infinities and NaN out of the result.
float SafeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}

Vector3 DivideScale(const Vector3& v, const Vector3& s) {
    return Vector3(SafeDivide(v.x, s.x), SafeDivide(v.y, s.y), SafeDivide(v.z, s.z));
}

}  // namespace

Vector3 Transform::Position() const {
    if (!_parent) {
        return _localPosition;
    }
    if (!_positionKept) {
        // InvalidatePosition turns back at a transform whose _versionRead is unset, so the version
        // has to be read before a position is kept. Otherwise moving an ancestor would leave this
        // value stale.
        WorldVersion();
        _worldPosition = _parent->TransformPoint(_localPosition);
        _positionKept = true;
    }
    return _worldPosition;
}

void Transform::SetPosition(const Vector3& position) {
    _localPosition = _parent ? _parent->InverseTransformPoint(position) : position;
    InvalidatePosition();
}

Quaternion Transform::Rotation() const {
    if (!_parent) {
        return _localRotation;
    }
    if (!_rotationKept) {
        _worldRotation = (_parent->Rotation() * _localRotation).Normalized();
        _rotationKept = true;
    }
    return _worldRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    _localRotation =
        _parent ? (Quaternion::Inverse(_parent->Rotation()) * rotation).Normalized() : rotation.Normalized();
    Invalidate();
}

Vector3 Transform::LossyScale() const {
    if (!_parent) {
        return _localScale;
    }
    if (!_scaleKept) {
        // Multiplied per axis without regard to rotation, so below a rotated transform under
        // uneven scale this only approximates the true scaling. TransformPoint does not use it.
        _worldScale = Vector3::Scale(_parent->LossyScale(), _localScale);
        _scaleKept = true;
    }
    return _worldScale;
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    // Scale, rotate, move, then on to the parent. Unrotated at x = 1 with scale 2, point x = 3
    // becomes 2 * 3 + 1 = 7; InverseTransformPoint goes backwards, (7 - 1) / 2 = 3.
    const Vector3 local = _localPosition + _localRotation * Vector3::Scale(_localScale, point);
    return _parent ? _parent->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    const Vector3 inParent = _parent ? _parent->InverseTransformPoint(point) : point;
    return DivideScale(Quaternion::Inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(Rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    const Vector3 local = _localRotation * Vector3::Scale(_localScale, vector);
    return _parent ? _parent->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    const Vector3 inParent = _parent ? _parent->InverseTransformVector(vector) : vector;
    return DivideScale(Quaternion::Inverse(_localRotation) * inParent, _localScale);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) {
        return;
    }
    // A cycle would make the walks up the parent chain in Root and IsChildOf endless.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error(
            "Transform::SetParent: a transform cannot become a child of itself or of its own descendant");
        return;
    }
    if (parent && &parent->GetObject().GetScene() != &GetObject().GetScene()) {
        Log::Error(
            "Transform::SetParent: the new parent belongs to another scene; instantiate the object there");
        return;
    }
    // Read before Detach, while the old parent still counts.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    Detach();
    Attach(parent);
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        // A world scale of 6 under a parent scaled by 2 gives a local 3.
        _localScale = parent ? DivideScale(scale, parent->LossyScale()) : scale;
        Invalidate();
    }
    _owner->OnParentChanged();
}

void Transform::Attach(Transform* parent) {
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
    }
    Invalidate();
}

void Transform::Detach() {
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
        Invalidate();
    }
}

void Transform::Invalidate() {
    // The start reaches its children whatever it keeps: a root keeps no rotation or scale, while
    // its children may.
    if (_versionRead) {
        TellWatcher();
    }
    _versionRead = false;
    _positionKept = false;
    _rotationKept = false;
    _scaleKept = false;
    for (Transform* child : _children) {
        child->InvalidateBelow();
    }
}

void Transform::InvalidateBelow() {
    // Reading a rotation or scale further down also keeps one here, so if this transform holds
    // none, nothing below does. A kept position needs no test of its own because it implies
    // _versionRead.
    if (!_versionRead && !_rotationKept && !_scaleKept) {
        return;
    }
    Invalidate();
}

void Transform::InvalidatePosition() {
    if (!_versionRead) {
        return;
    }
    TellWatcher();
    _versionRead = false;
    _positionKept = false;
    for (Transform* child : _children) {
        child->InvalidatePosition();
    }
}

std::uint64_t Transform::AdvanceVersion() const {
    // The parent first: the invariant that lets Invalidate stop early.
    if (_parent) {
        _parent->WorldVersion();
    }
    _versionRead = true;
    // The number goes up here, on a read; the invalidating methods only clear _versionRead.
    return ++_worldVersion;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) {
        t = t->_parent;
    }
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < ChildCount() ? _children[static_cast<std::size_t>(index)] : nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!_parent) {
        return _owner->GetScene().RootIndex(*_owner);
    }
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) {
        _owner->GetScene().SetRootIndex(*_owner, index);
        return;
    }
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped against the siblings without this one, which is what lets SetAsLastSibling pass the
    // largest int.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(std::numeric_limits<int>::max());
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    // Each segment takes the first child of that name, with no second try if the rest of the path
    // fails under it. An empty path returns this transform.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->_children) {
            if (child->GetObject().Name == name) {
                next = child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerAngles, Space relativeTo) {
    const Quaternion delta = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes, on the left about the
        // world's. Normalizing keeps rounding errors from building up.
        _localRotation = (_localRotation * delta).Normalized();
        Invalidate();
    } else {
        SetRotation(delta * Rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    const Quaternion delta = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        _localRotation = (_localRotation * delta).Normalized();
        Invalidate();
    } else {
        SetRotation(delta * Rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion delta = Quaternion::AngleAxis(angle, axis);
    // A turn of 180 degrees about y around the origin takes (1, 0, 0) to (-1, 0, 0); applying the
    // same delta to the rotation keeps the same side towards the point.
    SetPosition(point + delta * (Position() - point));
    SetRotation(delta * Rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 direction = worldPosition - Position();
    // Zero when the target is the transform's own position; there is no direction to face then,
    // and the rotation stays.
    if (direction.SqrMagnitude() > 0) {
        SetRotation(Quaternion::LookRotation(direction, worldUp));
    }
}
