#pragma once

#include <memory>
#include <vector>

#include "bus/TARVListener.h"

// An ordered listener list. Invoke delivers to the list as it stood when the call began: the list
// is copied on write while a delivery holds it, so handlers may add and remove listeners, and emit
// again, from inside a delivery.
class TARVEvent {
public:
    void AddListener(const TARVHandler& act);
    // Removes the last handler equal to act; nothing happens if there is none.
    void RemoveListener(const TARVHandler& act);
    void Invoke(const TARVPayload& data) const;

    std::size_t Count() const { return _action ? _action->size() : 0; }

private:
    std::vector<TARVHandler>& Writable();

    std::shared_ptr<std::vector<TARVHandler>> _action;
};
