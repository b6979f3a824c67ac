#pragma once

#include <cstdint>
#include <vector>

#include "bus/TARVListener.h"

// An ordered listener list. Invoke delivers to the list as it stood when the call began: handlers
// added meanwhile are appended past its end, and handlers removed meanwhile are only stamped with
// the moment of their removal, so that delivery still reaches them. Handlers may add and remove
// listeners, and emit again, from inside a delivery.
//
// Each handler added gets a ticket; removing by ticket costs a look at one entry (a binary search
// over the stamps once the list has been compacted since). Removed entries are dropped in one
// pass once they make up half of the list and no delivery walks it.
class TARVEvent {
public:
    struct Ticket {
        std::uint64_t Stamp = 0;
        std::uint32_t Index = 0;
    };

    // Not present until a handler is first added; Clear makes it absent again.
    bool Present() const { return _present; }

    Ticket AddListener(const TARVHandler& act);
    // Removes the handler added with ticket; nothing happens if it is already gone.
    void Remove(const Ticket& ticket);
    // Removes the last handler equal to act; nothing happens if there is none.
    void RemoveListener(const TARVHandler& act);
    // Removes every handler and makes the list absent.
    void Clear();
    void Invoke(const TARVPayload& data);

    // Handlers still listening.
    std::size_t Count() const { return _handlers.size() - _removed; }

private:
    static constexpr std::uint64_t kListening = ~std::uint64_t{0};

    void MarkRemoved(std::size_t at);
    [[gnu::noinline]] void InvokeSkippingRemoved(const TARVPayload& data);
    void CompactIfWorthIt();

    // Index for index, in the order added. Delivery reads only the handlers while nothing is
    // marked removed, the handlers and their removal moments otherwise; stamps are for Remove.
    std::vector<TARVHandler> _handlers;
    // When each was removed (kListening while it is not); a delivery begun before still calls it.
    std::vector<std::uint64_t> _removedAt;
    std::vector<std::uint64_t> _stamps;
    std::size_t _removed = 0;
    // Deliveries walking the list now: while any does, entries are never moved, and handler
    // storage outgrown by an addition is kept here (until an addition outside any delivery), so
    // that a delivery walks the storage it began with through a plain pointer.
    int _delivering = 0;
    std::vector<std::vector<TARVHandler>> _outgrown;
    bool _present = false;
};
