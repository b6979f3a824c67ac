/*
 * Keeps the overlapping trigger pairs of a scene's colliders up to date step by step and finds the
 * nearest collider along a ray. Between steps, transform and input changes only queue slot numbers
 * in _dirty. AfterFixedStep turns that queue into _changed, tests those colliders against their
 * grid neighbours and the oversized ones, compares the result with _contacts, and only then calls
 * out to the scene, so callbacks meet finished state. _slots and _views are parallel arrays, and
 * the partner lists mirror _contacts, so contacts must be added and removed through AddContact and
 * RemoveContact. Colliders that go away have their pairs ended before their slot is freed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>

#include "platform/core/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace {

// Beyond this many cells a collider is tested against every changed collider instead: hashing a
// floor or a zone into thousands of cells would cost more than it saves.
constexpr double kMaxCellsPerCollider = 512;
// Cell coordinates are clamped so that three fit in one 64-bit key. Colliders further out than a
// million cells share the edge cells, which costs time but not correctness.
constexpr int kCellLimit = (1 << 20) - 1;

// Maps a world coordinate to its grid cell, rounding down so that cells stay equally wide across
// zero. With cells of 2, a value of -3 scales to -1.5, truncates to -1, and ends as -2; a value of
// -4 stays at -2.
int CellCoordinate(float value, float cellSize) {
    const float scaled = value / cellSize;
    // True only for NaN, which would pass through a clamp unpredictably and has no defined
    // conversion to int.
    if (!(scaled == scaled)) {
        return 0;
    }
    // Clamping must come before the cast, since converting a float outside the range of int is
    // undefined.
    const float limit = static_cast<float>(kCellLimit);
    const float clamped = Mathf::Clamp(scaled, -limit, limit);
    // Floor without a library call: truncation, one down for negative values with a fraction.
    const int truncated = static_cast<int>(clamped);
    return static_cast<float>(truncated) > clamped ? truncated - 1 : truncated;
}

// Packs three cell coordinates into 21 bits each. Adding kCellLimit + 1 turns the clamped range
// -1048575..1048575 into 1..2097151, which just fits, so different cells within the limit never
// share a key.
std::uint64_t CellKey(int x, int y, int z) {
    const auto part = [](int v) { return static_cast<std::uint64_t>(v + kCellLimit + 1) & 0x1FFFFFu; };
    return part(x) | (part(y) << 21) | (part(z) << 42);
}

}  // namespace

// The comparison is written so that NaN, like zero and negative sizes, falls back to 1.
PhysicsWorld::PhysicsWorld(float cellSize) : _cellSize(cellSize > 0 ? cellSize : 1.0f) {}

// Cuts the back pointers of whatever is still enrolled, so that colliders, bodies and transforms
// do not call into a dead world. No exit notices are sent.
PhysicsWorld::~PhysicsWorld() {
    // The scene destroys its objects before its systems, so normally nothing is left here.
    for (std::uint32_t i = 0; i < _slots.size(); ++i) {
        if (Collider* collider = _slots[i].ref.Get()) {
            collider->_world = nullptr;
            Unwatch(i);
        }
    }
    for (Body& body : _bodies) {
        body.body->_world = nullptr;
    }
}

// Throws the whole grid away and queues each occupied slot. With hashed cleared, RefreshSlots
// treats the slot as moved and hashes it anew. _contacts and the partner lists are left alone, so
// a pair that still overlaps gets no second enter.
void PhysicsWorld::SetCellSize(float cellSize) {
    _cellSize = cellSize > 0 ? cellSize : 1.0f;
    _cellIndex.clear();
    _cellStore.clear();
    _oversized.clear();
    for (std::uint32_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = _slots[i];
        slot.hashed = false;
        slot.oversized = false;
        slot.cells = CellRange{};
        slot.cellLists.clear();
        if (slot.collider) {
            MarkDirty(i);
        }
    }
}

// The flag keeps a waiting slot from being queued twice. Freeing a slot resets the flag but leaves
// its number in _dirty, so a slot reused before the next step can appear twice; RefreshSlots copes
// with that.
void PhysicsWorld::MarkDirty(std::uint32_t index) {
    Slot& slot = _slots[index];
    if (!slot.dirty) {
        slot.dirty = true;
        _dirty.push_back(index);
    }
}

// The tag is the first slot in the transform's chain, so one change queues all the colliders on
// that transform.
void PhysicsWorld::TransformChanged(std::uint32_t tag) {
    for (std::uint32_t i = tag; i != kNoSlot; i = _slots[i].nextOnTransform) {
        MarkDirty(i);
    }
}

void PhysicsWorld::InputsChanged(Collider& collider) {
    MarkDirty(collider._slot);
}

// Takes a slot out of its transform's singly linked chain. With 7 -> 4 -> 2, removing 4 links 7 to
// 2, while removing 7 makes 4 the new tag. The watcher is cleared only when the last slot goes,
// and a transform now watched by something else is left untouched.
void PhysicsWorld::Unwatch(std::uint32_t index) {
    Slot& slot = _slots[index];
    Transform* transform = slot.transform;
    if (!transform || transform->Watcher() != static_cast<TransformWatcher*>(this)) {
        return;
    }
    if (transform->WatchTag() == index) {
        if (slot.nextOnTransform == kNoSlot) {
            transform->SetWatcher(nullptr, 0);
        } else {
            transform->SetWatcher(this, slot.nextOnTransform);
        }
    } else {
        for (std::uint32_t i = transform->WatchTag(); i != kNoSlot; i = _slots[i].nextOnTransform) {
            if (_slots[i].nextOnTransform == index) {
                _slots[i].nextOnTransform = slot.nextOnTransform;
                break;
            }
        }
    }
    slot.nextOnTransform = kNoSlot;
}

// Puts the lower slot in the upper half, so the key is the same whichever way round the pair is
// given: (5, 2) and (2, 5) both give 2 in the high 32 bits and 5 in the low ones.
PhysicsWorld::PairKey PhysicsWorld::KeyOf(std::uint32_t a, std::uint32_t b) {
    if (a > b) {
        std::swap(a, b);
    }
    return (static_cast<PairKey>(a) << 32) | b;
}

// Gives the collider a slot, reusing the most recently freed one if there is any. Slot numbers
// therefore say nothing about age; _nextOrder only grows and supplies the enrolment order that
// delivery and ray ties rely on.
void PhysicsWorld::Enrol(Collider& collider) {
    std::uint32_t index = 0;
    if (_freeSlots.empty()) {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
        _views.emplace_back();
    } else {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    }
    // Taken only after the vector may have grown, since growth would leave an earlier reference
    // dangling.
    Slot& slot = _slots[index];
    slot = Slot{};
    slot.collider = &collider;
    // Null for other shapes; RefreshSlots picks its input test by this pointer.
    slot.sphere = dynamic_cast<const SphereCollider*>(&collider);
    slot.ref = Ref<Collider>(collider);
    slot.order = _nextOrder++;
    _views[index] = PairView{};
    _views[index].object = &collider.GetObject();
    slot.transform = &collider.GetTransform();
    collider._world = this;
    collider._slot = index;
    // Colliders on one transform share its one watcher entry as a chain.
    Transform& transform = *slot.transform;
    // The newcomer becomes the head of the chain and points at the former head, so this must be
    // read before SetWatcher replaces the tag.
    slot.nextOnTransform =
        transform.Watcher() == static_cast<TransformWatcher*>(this) ? transform.WatchTag() : kNoSlot;
    transform.SetWatcher(this, index);
    MarkDirty(index);
}

// Takes the collider fully out of the world before telling anyone, so a callback sees consistent
// state and may even enrol something into the freed slot. The pairs must end first, because
// FreeSlot wipes the partner list they are found through.
void PhysicsWorld::Leave(Collider& collider) {
    const std::vector<Notice> ended = EndPairsOf(collider._slot);
    FreeSlot(collider._slot);
    collider._world = nullptr;
    const Ref<Collider> leaving(collider);
    for (const Notice& notice : ended) {
        const bool leavingFirst = notice.a == &collider;
        Collider* survivor = (leavingFirst ? notice.b : notice.a).Get();
        const bool told = leavingFirst ? notice.toldB : notice.toldA;
        // Re-checked each time: an earlier notice may have disabled or destroyed either side.
        if (told && survivor && leaving && Participates(*survivor)) {
            survivor->GetScene().SendTriggerExit(survivor->GetObject(), collider);
        }
    }
}

// Dismantles the slot in the same order as Leave but discards the ended pairs.
void PhysicsWorld::Drop(Collider& collider) {
    EndPairsOf(collider._slot);
    FreeSlot(collider._slot);
    collider._world = nullptr;
}

// Colliders already enrolled keep a body pointer in their view, so a new body forces all of them
// to look theirs up again.
void PhysicsWorld::EnrolBody(Rigidbody& body) {
    _bodies.push_back({&body, body.DetectCollisions});
    body._world = this;
    _recheckAll = true;
}

// Views may hold the departed body's address until the next step. TestPair only compares those
// pointers, and the full recheck replaces them before it runs.
void PhysicsWorld::LeaveBody(Rigidbody& body) {
    _bodies.erase(
        std::remove_if(_bodies.begin(), _bodies.end(), [&](const Body& b) { return b.body == &body; }),
        _bodies.end());
    body._world = nullptr;
    _recheckAll = true;
}

// Expects the slot's pairs to be ended already, or their entries would stay in _contacts. Unwatch
// and Unhash read the slot's fields, so the reset has to follow them.
void PhysicsWorld::FreeSlot(std::uint32_t index) {
    Unwatch(index);
    Unhash(index);
    _slots[index] = Slot{};
    _views[index] = PairView{};
    _freeSlots.push_back(index);
}

// Removes all of a slot's contacts and returns them in enrolment order. The sort is needed because
// removals shuffle the partner list.
std::vector<PhysicsWorld::Notice> PhysicsWorld::EndPairsOf(std::uint32_t index) {
    std::vector<Notice> ended;
    // A copy, because RemoveContact edits the original list during the loop.
    const std::vector<std::uint32_t> partners = _slots[index].partners;
    for (const std::uint32_t partner : partners) {
        const PairKey key = KeyOf(index, partner);
        ended.push_back(MakeNotice(key, _contacts[key]));
        RemoveContact(key);
    }
    std::sort(ended.begin(), ended.end(), [](const Notice& x, const Notice& y) {
        return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
    });
    return ended;
}

// The key must be new: emplace would keep an existing entry, but both partner lists would still
// gain a duplicate.
void PhysicsWorld::AddContact(PairKey key, Told told) {
    const auto low = static_cast<std::uint32_t>(key >> 32);
    const auto high = static_cast<std::uint32_t>(key);
    _contacts.emplace(key, told);
    _slots[low].partners.push_back(high);
    _slots[high].partners.push_back(low);
}

// The contact must exist, since unlink writes through the search result. It fills the gap with the
// last partner, so removal does not keep the list's order.
void PhysicsWorld::RemoveContact(PairKey key) {
    const auto low = static_cast<std::uint32_t>(key >> 32);
    const auto high = static_cast<std::uint32_t>(key);
    _contacts.erase(key);
    const auto unlink = [](std::vector<std::uint32_t>& partners, std::uint32_t other) {
        const auto found = std::find(partners.begin(), partners.end(), other);
        *found = partners.back();
        partners.pop_back();
    };
    unlink(_slots[low].partners, high);
    unlink(_slots[high].partners, low);
}

// Turns slot order into enrolment order, moving the told flags along with their sides. If slot 3
// has order 9 and slot 5 has order 4, side A is slot 5 and toldA comes from told.high.
PhysicsWorld::Notice PhysicsWorld::MakeNotice(PairKey key, Told told) const {
    auto first = static_cast<std::uint32_t>(key >> 32);
    auto second = static_cast<std::uint32_t>(key);
    bool toldFirst = told.low;
    bool toldSecond = told.high;
    if (_slots[first].order > _slots[second].order) {
        std::swap(first, second);
        std::swap(toldFirst, toldSecond);
    }
    const Slot& a = _slots[first];
    const Slot& b = _slots[second];
    return {first, second, a.order, b.order, a.ref, b.ref, toldFirst, toldSecond};
}

// Both ends are inclusive: with cells of 2, a box from 1 to 3 on an axis covers cells 0 and 1.
PhysicsWorld::CellRange PhysicsWorld::RangeOf(const Bounds& box) const {
    const Vector3 min = box.Min();
    const Vector3 max = box.Max();
    CellRange range;
    range.min[0] = CellCoordinate(min.x, _cellSize);
    range.min[1] = CellCoordinate(min.y, _cellSize);
    range.min[2] = CellCoordinate(min.z, _cellSize);
    range.max[0] = CellCoordinate(max.x, _cellSize);
    range.max[1] = CellCoordinate(max.y, _cellSize);
    range.max[2] = CellCoordinate(max.z, _cellSize);
    return range;
}

void PhysicsWorld::Cell::Add(std::uint32_t slot) {
    if (count < kInline) {
        first[count] = slot;
    } else {
        rest.push_back(slot);
    }
    ++count;
}

// The slot must be in the cell, as the search has no other end. The last entry fills the gap, and
// rest shrinks only if that entry lived there: going from 10 entries to 9 pops it, going from 9 to
// 8 touches only the inline part.
void PhysicsWorld::Cell::Remove(std::uint32_t slot) {
    std::uint32_t at = 0;
    while (At(at) != slot) {
        ++at;
    }
    const std::uint32_t last = At(count - 1);
    (at < kInline ? first[at] : rest[at - kInline]) = last;
    --count;
    if (count >= kInline) {
        rest.pop_back();
    }
}

void PhysicsWorld::Unhash(std::uint32_t index) {
    Slot& slot = _slots[index];
    if (!slot.hashed) {
        return;
    }
    slot.hashed = false;
    if (slot.oversized) {
        _oversized.erase(std::find(_oversized.begin(), _oversized.end(), index));
        return;
    }
    for (const std::uint32_t cell : slot.cellLists) {
        _cellStore[cell].Remove(index);
    }
    slot.cellLists.clear();
}

// Moves a slot to a new cell range, or to the oversized list if the range is too large. A box of 8
// x 8 x 8 cells is exactly 512 and stays in the grid; 9 x 8 x 8 is 576 and does not.
void PhysicsWorld::Rehash(std::uint32_t index, const CellRange& cells) {
    Slot& slot = _slots[index];
    // Worked out in double because the product of three full ranges would overflow an int.
    const double count = (static_cast<double>(cells.max[0]) - cells.min[0] + 1) *
                         (static_cast<double>(cells.max[1]) - cells.min[1] + 1) *
                         (static_cast<double>(cells.max[2]) - cells.min[2] + 1);
    const bool oversized = count > kMaxCellsPerCollider;
    // A small move within the same cells, or any move of a collider that stays oversized, leaves
    // the lists as they are.
    if (slot.hashed && slot.oversized == oversized && (oversized || slot.cells == cells)) {
        slot.cells = cells;
        _views[index].cellMin = {cells.min[0], cells.min[1], cells.min[2]};
        return;
    }
    Unhash(index);
    slot.cells = cells;
    _views[index].cellMin = {cells.min[0], cells.min[1], cells.min[2]};
    slot.oversized = oversized;
    slot.hashed = true;
    if (oversized) {
        _oversized.push_back(index);
        return;
    }
    // Empty cells are kept: characters keep walking back into the same ones.
    slot.cellLists.clear();
    // FindContacts walks cellLists with a plain counter, so its loops must nest in this same x, y,
    // z order.
    for (int x = cells.min[0]; x <= cells.max[0]; ++x) {
        for (int y = cells.min[1]; y <= cells.max[1]; ++y) {
            for (int z = cells.min[2]; z <= cells.max[2]; ++z) {
                // The value offered is the index the next cell would get, so it is right only if
                // the cell is appended at once when the key was new. Indices are stored rather
                // than pointers because _cellStore moves its cells as it grows.
                const auto [found, added] =
                    _cellIndex.try_emplace(CellKey(x, y, z), static_cast<std::uint32_t>(_cellStore.size()));
                if (added) {
                    _cellStore.emplace_back();
                }
                _cellStore[found->second].Add(index);
                slot.cellLists.push_back(found->second);
            }
        }
    }
}

void PhysicsWorld::AfterFixedStep(Scene& scene) {
    (void)scene;
    RefreshBodies();
    RefreshSlots();
    FindContacts();
    Deliver();
}

// Polls each body's DetectCollisions against the value last seen; a single difference rechecks
// every collider.
void PhysicsWorld::RefreshBodies() {
    for (Body& body : _bodies) {
        if (body.body->DetectCollisions != body.detects) {
            body.detects = body.body->DetectCollisions;
            _recheckAll = true;
        }
    }
}

// Turns the queued slots into _changed, filtering twice: first by version and inputs, without
// building a shape, then by comparing the rebuilt shape with the old one. A transform that was
// written but gives an equal shape goes no further.
void PhysicsWorld::RefreshSlots() {
    // Last step's flags must go first, or TestPair would leave pairs to a collider that is not
    // searching in this step.
    for (const std::uint32_t i : _changed) {
        _views[i].changed = false;
    }
    _changed.clear();
    if (_recheckAll) {
        for (std::uint32_t i = 0; i < _slots.size(); ++i) {
            if (_slots[i].collider) {
                MarkDirty(i);
            }
        }
    }
    // In slot order, as a walk over every slot would meet them. Marks made meanwhile go to the
    // next step.
    _refreshing.swap(_dirty);
    // After the swap this holds the list handled in the previous step. Later marks go into the
    // emptied vector and cannot disturb the loop over _refreshing.
    _dirty.clear();
    std::sort(_refreshing.begin(), _refreshing.end());
    for (const std::uint32_t i : _refreshing) {
        Slot& slot = _slots[i];
        PairView& view = _views[i];
        if (!slot.dirty) {
            continue;  // freed since it was marked, or met already
        }
        // Cleared before the shape is read, so that a MarkDirty further down can queue the slot
        // again.
        slot.dirty = false;
        if (!slot.collider) {
            continue;
        }
        const bool trigger = slot.collider->IsTrigger;
        const std::uint64_t version = slot.transform->WorldVersion();
        // Nothing the shape is built from changed: it is the one hashed last time.
        const bool still = slot.hashed && slot.inputsKnown && version == slot.version &&
                           (slot.sphere ? slot.sphere->SphereCollider::MatchesShapeInputs(slot.inputs)
                                        : slot.collider->MatchesShapeInputs(slot.inputs));
        if (still && trigger == view.isTrigger && !_recheckAll) {
            continue;
        }
        bool moved = false;
        ColliderShape shape;
        if (!still) {
            Collider::ShapeInputs inputs;
            const bool known = slot.collider->ReadShapeInputs(inputs);
            shape = slot.collider->WorldShape();
            // An unhashed slot counts as moved even with an equal shape, because it is in no cell
            // yet.
            moved = !slot.hashed || !(shape == slot.shape);
            slot.version = version;
            slot.inputs = inputs;
            slot.inputsKnown = known;
            if (!known) {
                // Its shape reads more than it can report: it is built again at every step.
                MarkDirty(i);
            }
        }
        // The version and inputs were stored above, so the next step can stop at the cheaper test.
        if (!moved && trigger == view.isTrigger && !_recheckAll) {
            continue;
        }
        if (moved) {
            slot.shape = shape;
            const Bounds box = shape.WorldBounds();
            view.boxMin = box.Min();
            view.boxMax = box.Max();
            Rehash(i, RangeOf(box));
        }
        view.isTrigger = trigger;
        // Re-read here only: a body coming or going sets _recheckAll, and a collider that moves under
        // another parent is seen when it moves.
        const Rigidbody* body = BodyOf(*slot.transform);
        view.body = body;
        // A collider without a body always takes part.
        view.detects = !body || body->DetectCollisions;
        view.changed = true;
        _changed.push_back(i);
    }
    _recheckAll = false;
}

// Returns the nearest body on the transform or above it. The parents are walked outside and the
// bodies inside, so the closest ancestor wins whatever the order of _bodies.
const Rigidbody* PhysicsWorld::BodyOf(const Transform& transform) const {
    // What AttachedRigidbody finds, looking only at objects known to hold a body: every body on an
    // enrolled collider's active ancestors has woken and enrolled, and the type search is costly.
    if (_bodies.empty()) {
        return nullptr;
    }
    for (const Transform* t = &transform; t; t = t->Parent()) {
        const SceneObject& object = t->GetObject();
        for (const Body& body : _bodies) {
            if (&body.body->GetObject() == &object) {
                if (const Rigidbody* found = object.GetComponent<Rigidbody>()) {
                    return found;
                }
                break;
            }
        }
    }
    return nullptr;
}

// Filters a candidate pair from cheap to costly and records it in _found if the shapes overlap.
void PhysicsWorld::TestPair(std::uint32_t changed, std::uint32_t other) {
    const PairView& a = _views[changed];
    const PairView& b = _views[other];
    // When slots 3 and 8 have both changed, only the pass for 3 tests them, so _found gets the
    // pair once.
    if (b.changed && other < changed) {
        return;  // the other one tests this pair as a changed collider itself
    }
    // The null check matters: two colliders without bodies would otherwise count as sharing one.
    if ((!a.isTrigger && !b.isTrigger) || a.object == b.object || (a.body && a.body == b.body) ||
        !a.detects || !b.detects) {
        return;
    }
    // The test of Bounds::Intersects, on corners worked out once per move.
    const bool boxesMeet = a.boxMin.x <= b.boxMax.x && a.boxMax.x >= b.boxMin.x && a.boxMin.y <= b.boxMax.y &&
                           a.boxMax.y >= b.boxMin.y && a.boxMin.z <= b.boxMax.z && a.boxMax.z >= b.boxMin.z;
    if (boxesMeet && ColliderShape::Overlap(_slots[changed].shape, _slots[other].shape)) {
        _found.push_back(KeyOf(changed, other));
    }
}

// Works in three stages: collect all overlaps that involve a changed collider, list the known
// contacts that involve one, then compare the two. What is only in the first list begins, what is
// only in the second ends.
void PhysicsWorld::FindContacts() {
    _found.clear();
    for (const std::uint32_t index : _changed) {
        const Slot& slot = _slots[index];
        // An oversized collider is in no cell, so it has to meet every occupied slot directly.
        if (slot.oversized) {
            for (std::uint32_t other = 0; other < _slots.size(); ++other) {
                if (other != index && _slots[other].collider) {
                    TestPair(index, other);
                }
            }
            continue;
        }
        const CellRange& r = slot.cells;
        std::size_t walked = 0;
        for (int x = r.min[0]; x <= r.max[0]; ++x) {
            for (int y = r.min[1]; y <= r.max[1]; ++y) {
                for (int z = r.min[2]; z <= r.max[2]; ++z) {
                    const Cell& cell = _cellStore[slot.cellLists[walked++]];
                    for (std::uint32_t k = 0; k < cell.count; ++k) {
                        const std::uint32_t other = cell.At(k);
                        // On each axis the first shared cell is the larger of the two minimums.
                        // Ranges 0..3 and 2..5 share cells 2 and 3, and the pair is tested only in
                        // 2.
                        const std::array<int, 3>& o = _views[other].cellMin;
                        // A pair sharing several cells is tested in the first of them only.
                        if (other == index || std::max(r.min[0], o[0]) != x ||
                            std::max(r.min[1], o[1]) != y || std::max(r.min[2], o[2]) != z) {
                            continue;
                        }
                        TestPair(index, other);
                    }
                }
            }
        }
        // This collider is in the grid and so not in this list, hence no test against itself.
        for (const std::uint32_t other : _oversized) {
            TestPair(index, other);
        }
    }

    // Pairs with a changed side were tested again above; the others stand as they were.
    _retest.clear();
    for (const std::uint32_t index : _changed) {
        for (const std::uint32_t partner : _slots[index].partners) {
            // A contact whose two sides both changed is met from both; only the lower slot lists
            // it.
            if (!_views[partner].changed || partner > index) {
                const PairKey key = KeyOf(index, partner);
                // The told flags are carried along so that an end notice still knows which sides
                // heard of the begin.
                _retest.emplace_back(key, _contacts[key]);
            }
        }
    }
    const auto byKey = [](const std::pair<PairKey, Told>& x, const std::pair<PairKey, Told>& y) {
        return x.first < y.first;
    };
    std::sort(_retest.begin(), _retest.end(), byKey);
    _retestFound.assign(_retest.size(), false);
    _begins.clear();
    _ends.clear();
    // A contact found again stays as it is; only the new ones are added and the lost ones removed.
    for (const PairKey key : _found) {
        // The comparison looks at keys alone, so the empty Told is just filler for the search.
        const auto kept =
            std::lower_bound(_retest.begin(), _retest.end(), std::pair<PairKey, Told>(key, Told{}), byKey);
        if (kept != _retest.end() && kept->first == key) {
            _retestFound[static_cast<std::size_t>(kept - _retest.begin())] = true;
        } else {
            AddContact(key, Told{});
            _begins.push_back(MakeNotice(key, Told{}));
        }
    }
    for (std::size_t i = 0; i < _retest.size(); ++i) {
        if (!_retestFound[i]) {
            _ends.push_back(MakeNotice(_retest[i].first, _retest[i].second));
            RemoveContact(_retest[i].first);
        }
    }
    const auto byOrder = [](const Notice& x, const Notice& y) {
        return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB;
    };
    std::sort(_begins.begin(), _begins.end(), byOrder);
    std::sort(_ends.begin(), _ends.end(), byOrder);
}

// Comparing enrolment numbers catches a slot that was freed or reused since the notice was made. A
// freed slot has order 0, which matches nothing because enrolment starts at 1.
bool PhysicsWorld::StillInContact(const Notice& notice) const {
    return _slots[notice.slotA].order == notice.orderA && _slots[notice.slotB].order == notice.orderB &&
           _contacts.count(KeyOf(notice.slotA, notice.slotB)) > 0;
}

// Tells whether a collider may be sent a notice right now: still in this world, not marked for
// destruction, and active along with all its ancestors.
bool PhysicsWorld::Participates(const Collider& collider) const {
    if (collider._world != this || collider.GetObject().IsPendingDestroy()) {
        return false;
    }
    // Walked rather than read from ActiveInHierarchy, which lags while a deactivation is still
    // working its way down the subtree.
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        if (!t->GetObject().ActiveSelf()) {
            return false;
        }
    }
    return true;
}

void PhysicsWorld::Deliver() {
    // Callbacks may enrol, move, disable or destroy colliders; neither list is touched by that,
    // and each side is checked again right before it is called.
    for (const Notice& notice : _ends) {
        // The contact is already gone from _contacts here, so the flags copied into the notice
        // decide who is told.
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? notice.a : notice.b).Get();
            Collider* other = (side == 0 ? notice.b : notice.a).Get();
            const bool told = side == 0 ? notice.toldA : notice.toldB;
            if (told && self && other && Participates(*self)) {
                self->GetScene().SendTriggerExit(self->GetObject(), *other);
            }
        }
    }
    for (const Notice& notice : _begins) {
        for (int side = 0; side < 2; ++side) {
            // Asked before each side, because the first side's callback may have ended the
            // contact; the second side then hears of neither begin nor end.
            if (!StillInContact(notice)) {
                break;
            }
            Collider* self = (side == 0 ? notice.a : notice.b).Get();
            Collider* other = (side == 0 ? notice.b : notice.a).Get();
            if (Participates(*self)) {
                // Marked before the call, which may itself end the contact.
                Told& told = _contacts[KeyOf(notice.slotA, notice.slotB)];
                // Notice sides follow enrolment while the stored flags follow slot numbers. With
                // slotA 5 and slotB 3, side 0 is slot 5 and sets told.high.
                const std::uint32_t slot = side == 0 ? notice.slotA : notice.slotB;
                (slot == std::min(notice.slotA, notice.slotB) ? told.low : told.high) = true;
                self->GetScene().SendTriggerEnter(self->GetObject(), *other);
            }
        }
    }
}

// Tests each enrolled collider without using the grid, which is only as fresh as the last step.
// Shapes are built anew for the same reason, and the bounds test spares most of the exact work.
bool PhysicsWorld::NearestHit(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    hit = RaycastHit{};
    const Slot* nearest = nullptr;
    for (const Slot& slot : _slots) {
        if (!slot.collider) {
            continue;
        }
        const ColliderShape shape = slot.collider->WorldShape();
        // Shrinks to the best hit so far. The box test below rejects only what lies strictly
        // beyond it, since a tie can still go to an earlier enrolment.
        const float reach = nearest ? hit.distance : maxDistance;
        float boxDistance = 0;
        if (!shape.WorldBounds().IntersectRay(ray, boxDistance) || boxDistance > reach) {
            continue;
        }
        float distance = 0;
        Vector3 normal;
        if (!shape.Raycast(ray, reach, distance, normal)) {
            continue;
        }
        // Equal distances go to the earlier enrolment, whatever slot it reused.
        if (!nearest || distance < hit.distance ||
            (distance == hit.distance && slot.order < nearest->order)) {
            // With two hits at distance 4, order 7 in slot 0 and order 3 in slot 2, the second
            // replaces the first.
            nearest = &slot;
            hit.collider = slot.collider;
            hit.distance = distance;
            hit.normal = normal;
            hit.point = ray.GetPoint(distance);
        }
    }
    return nearest != nullptr;
}

// Without an active scene or a world in it, the hit is reset and the answer is false, so the
// caller never keeps an old result.
bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
    Scene* scene = Scene::Active();
    PhysicsWorld* world = scene ? scene->GetSystem<PhysicsWorld>() : nullptr;
    if (!world) {
        hit = RaycastHit{};
        return false;
    }
    return world->NearestHit(ray, maxDistance, hit);
}
