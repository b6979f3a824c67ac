#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Ray.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneSystem.h"
#include "platform/scene/Transform.h"

class Rigidbody;
class Scene;
class SphereCollider;
class SceneObject;

// Trigger contacts and raycasts over a scene's colliders. A scene gets one on first use through
// GetOrAddSystem; add it yourself first to choose the cell size.
//
// After each fixed step's FixedUpdate it reads every enrolled collider's transform, finds the pairs
// that overlap where at least one is a trigger, and tells both colliders' objects when a pair
// begins (OnTriggerEnter) and ends (OnTriggerExit), once per overlap. Pairs never form between
// colliders of the same object or of the same Rigidbody, nor with a collider whose body has
// DetectCollisions off. Begins and ends are delivered after the whole step has been worked out,
// ends first, each list in the enrolment order of the pair's colliders (re-enabling a collider
// enrols it again, last), so a seeded run replays the same way. Objects marked for destruction get
// no notices, and a side is told of an end only if it was told of the begin.
//
// A pair also ends when one side is disabled, deactivated or destroyed: the other side is told at
// that moment, from inside the leaving collider's OnDisable, with the leaving collider (still alive
// then) as other. The leaving side is told nothing. Callbacks may enrol, move, disable and destroy
// colliders, but must not destroy them immediately (DestroyImmediate).
//
// Broad phase: a uniform grid of cubic cells. A collider's world shape is built again only when
// its transform (which this world watches) or one of its ColliderInput values said it changed
// since the last step, so one standing still costs nothing per step. It is re-hashed only when its
// world shape differs from the one seen at the last step, and pairs are sought only from colliders
// that changed, among the colliders sharing a cell with them; a pair of unchanged colliders keeps its
// state. Colliders spanning more than a few hundred cells are kept out of the grid and tested
// against every changed collider instead.
class PhysicsWorld : public SceneSystem, private TransformWatcher {
public:
    // cellSize in metres (the default is about a climber's sensor span); values that are not
    // positive read as 1.
    explicit PhysicsWorld(float cellSize = 2.0f);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    float CellSize() const { return _cellSize; }
    // Everything is hashed again at the next step.
    void SetCellSize(float cellSize);

    void AfterFixedStep(Scene& scene) override;

    // The nearest enrolled collider (triggers included) that the ray enters within maxDistance,
    // in the active scene's world. Reads transforms as they are now; costs a test per collider.
    static bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit);
    // The same in this world.
    bool NearestHit(const Ray& ray, float maxDistance, RaycastHit& hit) const;

    int ColliderCount() const { return static_cast<int>(_slots.size() - _freeSlots.size()); }
    int ContactCount() const { return static_cast<int>(_contacts.size()); }

private:
    friend class Collider;
    friend class Rigidbody;

    struct CellRange {
        int min[3] = {0, 0, 0};
        int max[3] = {-1, -1, -1};
        bool operator==(const CellRange&) const = default;
    };
    // The fields read for every collider at every step come first, in one cache line.
    struct alignas(64) Slot {
        Collider* collider = nullptr;
        Transform* transform = nullptr;
        // The same collider when it is a sphere, the commonest resting shape: its input test is
        // then inlined into the step.
        const SphereCollider* sphere = nullptr;
        // What shape was built from: the transform's version and the collider's own inputs.
        std::uint64_t version = 0;
        Collider::ShapeInputs inputs;
        bool inputsKnown = false;
        bool hashed = false;
        // Queued in _dirty for the next step.
        bool dirty = false;
        // The next slot whose collider sits on the same transform: the transform names the first.
        std::uint32_t nextOnTransform = kNoSlot;
        Ref<Collider> ref;
        // Enrolment sequence: orders delivery, and tells a reused slot from its former tenant.
        std::uint64_t order = 0;
        ColliderShape shape;
        CellRange cells;
        bool oversized = false;
        // The other slots this one is in contact with.
        std::vector<std::uint32_t> partners;
        // The grid cells it is hashed in (indices into _cellStore), in walk order (x, then y, then z):
        // cells are never erased, so the walk needs no lookups.
        std::vector<std::uint32_t> cellLists;
    };
    // What the pair search reads of each slot it meets, packed apart from the slots so that a
    // neighbour costs one cache line. Kept beside _slots, index for index.
    struct alignas(64) PairView {
        // The world box's corners, as Bounds::Min and Max give them.
        Vector3 boxMin;
        Vector3 boxMax;
        // cells.min while hashed.
        std::array<int, 3> cellMin{};
        const SceneObject* object = nullptr;
        const Rigidbody* body = nullptr;
        bool isTrigger = false;
        bool detects = true;
        bool changed = false;
    };
    // The slots hashed in one grid cell, in the order of a vector that appends and removes by moving
    // the last entry into the gap. The first few live inline, so walking a sparse cell reads one
    // cache line.
    struct alignas(64) Cell {
        static constexpr std::uint32_t kInline = 9;
        std::uint32_t count = 0;
        std::array<std::uint32_t, kInline> first{};
        std::vector<std::uint32_t> rest;

        std::uint32_t At(std::uint32_t i) const { return i < kInline ? first[i] : rest[i - kInline]; }
        void Add(std::uint32_t slot);
        void Remove(std::uint32_t slot);
    };
    // A pair as (lower slot, higher slot), and the same pair as delivered: lower enrolment first.
    using PairKey = std::uint64_t;
    // Which sides were told of the contact's begin: only they are told of its end.
    struct Told {
        bool low = false;
        bool high = false;
    };
    struct Notice {
        std::uint32_t slotA;
        std::uint32_t slotB;
        std::uint64_t orderA;
        std::uint64_t orderB;
        Ref<Collider> a;
        Ref<Collider> b;
        bool toldA;
        bool toldB;
    };
    struct Body {
        Rigidbody* body;
        bool detects;
    };

    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    void TransformChanged(std::uint32_t tag) override;
    // The collider's shape inputs or trigger flag were set.
    void InputsChanged(Collider& collider);
    void MarkDirty(std::uint32_t slot);
    void Unwatch(std::uint32_t slot);

    void Enrol(Collider& collider);
    // From the collider's OnDisable: ends its pairs and tells the other sides.
    void Leave(Collider& collider);
    // From the collider's destructor when it was freed without OnDisable: no notices.
    void Drop(Collider& collider);
    void EnrolBody(Rigidbody& body);
    void LeaveBody(Rigidbody& body);

    void RefreshBodies();
    void RefreshSlots();
    void FindContacts();
    void Deliver();
    std::vector<Notice> EndPairsOf(std::uint32_t slot);
    void FreeSlot(std::uint32_t slot);
    void AddContact(PairKey key, Told told);
    void RemoveContact(PairKey key);

    CellRange RangeOf(const Bounds& box) const;
    void Rehash(std::uint32_t slot, const CellRange& cells);
    void Unhash(std::uint32_t slot);
    const Rigidbody* BodyOf(const Transform& transform) const;
    void TestPair(std::uint32_t changed, std::uint32_t other);
    bool StillInContact(const Notice& notice) const;
    Notice MakeNotice(PairKey key, Told told) const;
    bool Participates(const Collider& collider) const;
    static PairKey KeyOf(std::uint32_t a, std::uint32_t b);

    float _cellSize;
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::uint64_t _nextOrder = 1;
    std::vector<PairView> _views;
    std::unordered_map<std::uint64_t, std::uint32_t> _cellIndex;
    std::vector<Cell> _cellStore;
    std::vector<std::uint32_t> _oversized;
    std::unordered_map<PairKey, Told> _contacts;
    std::vector<Body> _bodies;
    // A body came, went or changed DetectCollisions: every collider re-reads its body and its pairs.
    bool _recheckAll = false;

    // Slots to look at in the next step: enrolled, moved, or with inputs set since the last one.
    std::vector<std::uint32_t> _dirty;

    // Per-step scratch, kept to avoid allocating each step.
    std::vector<std::uint32_t> _refreshing;
    std::vector<std::uint32_t> _changed;
    std::vector<PairKey> _found;
    std::vector<std::pair<PairKey, Told>> _retest;
    std::vector<bool> _retestFound;
    std::vector<Notice> _begins;
    std::vector<Notice> _ends;
};
