#include "bus/TARVEvent.h"

#include <algorithm>

std::vector<TARVHandler>& TARVEvent::Writable() {
    if (!_action) {
        _action = std::make_shared<std::vector<TARVHandler>>();
    } else if (_action.use_count() > 1) {
        // A delivery still walks the current list: leave it untouched for that delivery.
        _action = std::make_shared<std::vector<TARVHandler>>(*_action);
    }
    return *_action;
}

void TARVEvent::AddListener(const TARVHandler& act) {
    Writable().push_back(act);
}

void TARVEvent::RemoveListener(const TARVHandler& act) {
    if (!_action) {
        return;
    }
    auto found = std::find(_action->rbegin(), _action->rend(), act);
    if (found == _action->rend()) {
        return;
    }
    const auto index = std::distance(found, _action->rend()) - 1;
    std::vector<TARVHandler>& list = Writable();
    list.erase(list.begin() + index);
}

void TARVEvent::Invoke(const TARVPayload& data) const {
    // The local reference keeps this snapshot alive even if a handler replaces or clears the list
    // (or the table that owns this object); nothing below touches members again.
    const std::shared_ptr<const std::vector<TARVHandler>> snapshot = _action;
    if (!snapshot) {
        return;
    }
    for (const TARVHandler& handler : *snapshot) {
        handler(data);
    }
}
