#include "bus/TARVEvent.h"

#include <algorithm>

namespace {

// Stamps and removal moments share one counter, so a stamp is never reused and a removal is
// ordered against every delivery's start. Main thread only, as the bus is.
std::uint64_t busClock = 0;

}  // namespace

TARVEvent::Ticket TARVEvent::AddListener(const TARVHandler& act) {
    _present = true;
    if (_delivering == 0 && !_outgrown.empty()) {
        _outgrown.clear();
    }
    CompactIfWorthIt();
    const Ticket ticket{++busClock, static_cast<std::uint32_t>(_handlers.size())};
    if (_delivering > 0 && _handlers.size() == _handlers.capacity()) {
        std::vector<TARVHandler> grown;
        grown.reserve(std::max<std::size_t>(8, _handlers.size() * 2));
        grown.assign(_handlers.begin(), _handlers.end());
        _outgrown.push_back(std::move(_handlers));
        _handlers = std::move(grown);
    }
    _handlers.push_back(act);
    _removedAt.push_back(kListening);
    _stamps.push_back(ticket.Stamp);
    return ticket;
}

void TARVEvent::MarkRemoved(std::size_t at) {
    _removedAt[at] = ++busClock;
    ++_removed;
}

void TARVEvent::Remove(const Ticket& ticket) {
    // Compaction only moves entries towards the front, keeping their order.
    std::size_t at = std::min<std::size_t>(ticket.Index, _stamps.size());
    if (at == _stamps.size() || _stamps[at] != ticket.Stamp) {
        const auto begin = _stamps.begin();
        const auto end = begin + static_cast<std::ptrdiff_t>(at);
        const auto found = std::lower_bound(begin, end, ticket.Stamp);
        if (found == end || *found != ticket.Stamp) {
            return;
        }
        at = static_cast<std::size_t>(found - begin);
    }
    if (_removedAt[at] != kListening) {
        return;
    }
    MarkRemoved(at);
    CompactIfWorthIt();
}

void TARVEvent::RemoveListener(const TARVHandler& act) {
    for (std::size_t i = _handlers.size(); i-- > 0;) {
        if (_removedAt[i] == kListening && _handlers[i] == act) {
            MarkRemoved(i);
            CompactIfWorthIt();
            return;
        }
    }
}

void TARVEvent::Clear() {
    for (std::size_t i = 0; i < _handlers.size(); ++i) {
        if (_removedAt[i] == kListening) {
            MarkRemoved(i);
        }
    }
    _present = false;
    CompactIfWorthIt();
}

void TARVEvent::CompactIfWorthIt() {
    if (_delivering > 0 || _removed == 0 || _removed * 2 < _handlers.size()) {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _handlers.size(); ++i) {
        if (_removedAt[i] == kListening) {
            _handlers[kept] = _handlers[i];
            _stamps[kept] = _stamps[i];
            ++kept;
        }
    }
    _handlers.erase(_handlers.begin() + static_cast<std::ptrdiff_t>(kept), _handlers.end());
    _stamps.resize(kept);
    _removedAt.assign(kept, kListening);
    _removed = 0;
}

namespace {

// Counts a delivery walking the list for as long as it runs, a handler's exception included.
struct Walking {
    int& Count;
    explicit Walking(int& count) : Count(count) { ++Count; }
    ~Walking() { --Count; }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;
};

}  // namespace

void TARVEvent::Invoke(const TARVPayload& data) {
    if (_removed != 0) {
        InvokeSkippingRemoved(data);
        return;
    }
    // Entries past end are added during this delivery; the storage it starts with stays valid and
    // unchanged to its end (see _outgrown). Nothing was removed before this began: whatever is
    // removed during it is still called.
    const TARVHandler* const begin = _handlers.data();
    const TARVHandler* const end = begin + _handlers.size();
    const Walking walking(_delivering);
    for (const TARVHandler* handler = begin; handler != end; ++handler) {
        (*handler)(data);
    }
}

// Apart from the common case above, so that its loop keeps its registers free.
void TARVEvent::InvokeSkippingRemoved(const TARVPayload& data) {
    const TARVHandler* const begin = _handlers.data();
    const TARVHandler* const end = begin + _handlers.size();
    const Walking walking(_delivering);
    const std::uint64_t began = busClock;
    for (const TARVHandler* handler = begin; handler != end; ++handler) {
        if (_removedAt[static_cast<std::size_t>(handler - begin)] > began) {
            (*handler)(data);
        }
    }
}
