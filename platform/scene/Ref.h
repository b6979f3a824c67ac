#pragma once

#include <cstdint>
#include <type_traits>

// Base of everything a Ref<T> can point at (scene objects and components). Each target takes a
// slot and a generation in a process-wide table; destroying the target retires the generation,
// so every Ref to it reads missing from then on. Main thread only.
class RefTarget {
public:
    RefTarget();
    RefTarget(const RefTarget&) = delete;
    RefTarget& operator=(const RefTarget&) = delete;
    virtual ~RefTarget();

    std::uint32_t RefSlot() const { return _slot; }
    std::uint32_t RefGeneration() const { return _generation; }
    // Unique per target for the process's life; never reused.
    int GetInstanceID() const { return _instanceId; }

    // Inline: every Ref read asks it.
    static bool IsAlive(std::uint32_t slot, std::uint32_t generation) {
        return slot < _slotCount && _slots[slot].Alive && _slots[slot].Generation == generation;
    }
    // Targets alive now (tests use it to see that nothing leaked).
    static int AliveCount();

    struct SlotState {
        std::uint32_t Generation = 0;
        bool Alive = false;
    };

private:
    friend struct RefSlotTable;

    // A view of the process-wide table, moved along whenever the table grows; constant-initialised,
    // so it reads empty (nothing alive) before the first target exists.
    static inline const SlotState* _slots = nullptr;
    static inline std::uint32_t _slotCount = 0;

    std::uint32_t _slot;
    std::uint32_t _generation;
    int _instanceId;
};

// A reference that cannot go stale: it reads as missing (nullptr) once its target is destroyed.
// Keep a Ref, never a raw pointer, to another object or component across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Bind(target); }
    Ref(T& target) { Bind(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Bind(other.Get());
    }

    T* Get() const { return _target && RefTarget::IsAlive(_slot, _generation) ? _target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // Same target (both missing counts as the same).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(const T* other) const { return Get() == other; }

private:
    void Bind(T* target) {
        _target = target;
        if (target) {
            const RefTarget* base = target;
            _slot = base->RefSlot();
            _generation = base->RefGeneration();
        }
    }

    T* _target = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};
