#pragma once

#include <utility>
#include <vector>

#include "bus/TARV.h"

// One handler: a target object and the operation to call on it. Equal when both match.
class TARVHandler {
public:
    using Thunk = void (*)(void* target, const TARVPayload& data);

    TARVHandler(void* target, Thunk thunk) : _target(target), _thunk(thunk) {}

    // The handler of listener interface I implemented by self; calls the most derived override.
    template <class I, class Self>
    static TARVHandler For(Self* self) {
        I* asInterface = self;
        return TARVHandler(static_cast<void*>(asInterface), &I::Dispatch);
    }

    void operator()(const TARVPayload& data) const { _thunk(_target, data); }
    bool operator==(const TARVHandler& other) const = default;

private:
    void* _target;
    Thunk _thunk;
};

// The (event, handler) pairs of one object, in the order it declares its listener interfaces.
class TARVListenerTable {
public:
    using Entry = std::pair<TARV::Events, TARVHandler>;

    // Appends the handlers of the listener interfaces Is, in the order given.
    template <class... Is, class Self>
    void Add(Self* self) {
        (_entries.emplace_back(Is::BoundEvent, TARVHandler::For<Is>(self)), ...);
    }

    const std::vector<Entry>& Entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

// Anything that registers on the bus supplies its registration table. A derived class extends
// its base's table: call the base's GetInterfaceListeners first, then add its own interfaces.
class TARVListener {
public:
    TARVListener() = default;
    TARVListener(const TARVListener&) = delete;
    TARVListener& operator=(const TARVListener&) = delete;
    // Drops any registration still held, so no list keeps a handler of a destroyed object.
    virtual ~TARVListener();

    virtual void GetInterfaceListeners(TARVListenerTable& table) = 0;

    // Entity components report their address and are registered under it as well.
    virtual bool TryGetEntityAddress(TARV::Entity& entity) const {
        (void)entity;
        return false;
    }
};
