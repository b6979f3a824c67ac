#pragma once

#include <cstdint>

#include "platform/core/Bounds.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

class Collider;
class PhysicsWorld;
class Rigidbody;

// A collider's volume in world space, in world units. Built from the collider's fields and its
// transform each time it is asked for; nothing here follows the transform afterwards.
struct ColliderShape {
    enum class Kind { Sphere, Box, Capsule };

    Kind kind = Kind::Sphere;
    Vector3 center;
    // Sphere and capsule.
    float radius = 0;
    // Capsule: unit axis, and half the distance between the centres of its two end spheres.
    Vector3 axis = Vector3::Up();
    float halfLength = 0;
    // Box: orientation, and half the size along each of its own axes.
    Quaternion rotation;
    Vector3 halfExtents;

    Bounds WorldBounds() const;
    // Touching counts as overlapping. Boxes are tested as oriented boxes; a capsule against a box is
    // settled by a converging search along the capsule's segment (to well under a micrometre).
    static bool Overlap(const ColliderShape& a, const ColliderShape& b);
    // Where the ray enters the volume within maxDistance, and the outward surface normal there.
    // A ray that starts inside the volume does not hit it.
    bool Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const;
    bool operator==(const ColliderShape& other) const;
};

// A collider value that its world shape or its pairs depend on: reads as a T, and setting it tells
// the collider, which tells its physics world, so that nothing is re-read while nothing is set.
template <class T>
class ColliderInput {
public:
    ColliderInput(Collider* owner, const T& value) : _owner(owner), _value(value) {}
    ColliderInput(const ColliderInput&) = delete;
    ColliderInput& operator=(const ColliderInput& other) { return *this = other._value; }
    ColliderInput& operator=(const T& value);

    operator const T&() const { return _value; }
    const T& Get() const { return _value; }
    const T* operator->() const { return &_value; }

private:
    Collider* _owner;
    T _value;
};

// What a ray met. collider stays valid only until that collider is destroyed: keep a Ref to it.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

// Base of the collider shapes. An enabled collider on an active object is enrolled in its scene's
// PhysicsWorld (created on first use), which reads its transform each fixed step to find trigger
// contacts. Objects move only by setting their transforms: there is no dynamics.
class Collider : public Component {
public:
    ~Collider() override;

    // Takes part only in trigger contacts; a pair needs at least one trigger to make a contact.
    ColliderInput<bool> IsTrigger{this, false};
    // Offset of the volume's centre in the object's local space (scaled and turned with it).
    ColliderInput<Vector3> Center{this, Vector3()};

    virtual ColliderShape WorldShape() const = 0;

    // The collider's own values that its world shape is built from, besides its transform.
    struct ShapeInputs {
        Vector3 center;
        Vector3 size;
        float radius = 0;
        float height = 0;
        int direction = 0;
        // Exact: any change at all counts.
        bool operator==(const ShapeInputs& other) const {
            return center.x == other.center.x && center.y == other.center.y && center.z == other.center.z &&
                   size.x == other.size.x && size.y == other.size.y && size.z == other.size.z &&
                   radius == other.radius && height == other.height && direction == other.direction;
        }
    };
    // Fills inputs and returns true when WorldShape depends on nothing but inputs and the
    // transform's world values; the physics world then rebuilds the shape only when one of them
    // changed. Shapes that depend on anything else keep the default, false: rebuilt every step.
    // A shape's own inputs are ColliderInput fields, which report when they are set.
    virtual bool ReadShapeInputs(ShapeInputs& inputs) const {
        (void)inputs;
        return false;
    }
    // Exactly ReadShapeInputs(now) && now == kept; shapes may answer it without building now, as
    // the physics world asks it of every resting collider at every step.
    virtual bool MatchesShapeInputs(const ShapeInputs& kept) const {
        ShapeInputs now;
        return ReadShapeInputs(now) && now == kept;
    }
    // Axis-aligned world box around the volume.
    virtual Bounds WorldBounds() const { return WorldShape().WorldBounds(); }
    // Whether the two volumes overlap now (see ColliderShape::Overlap), whatever their flags.
    bool Overlaps(const Collider& other) const;
    // Distance along the ray to where it enters this volume within maxDistance. A ray that starts
    // inside does not hit.
    bool Raycast(const Ray& ray, float maxDistance, float& distance) const;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;
    // The Rigidbody on this object or its nearest ancestor that has one; nullptr when none.
    Rigidbody* AttachedRigidbody() const;

    // Tells the physics world that a value WorldShape reads, or the trigger flag, was set.
    void InputsChanged();

protected:
    // Enrolment in the physics world; final so that no shape can skip it.
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;

    // Set while enrolled.
    PhysicsWorld* _world = nullptr;
    std::uint32_t _slot = 0;
};

template <class T>
ColliderInput<T>& ColliderInput<T>::operator=(const T& value) {
    _value = value;
    _owner->InputsChanged();
    return *this;
}
