#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// A multicast callback list owned by a component. Listeners added during a raise wait for the next
// one; a listener removed during a raise is not called by it any more.
template <class... Args>
class Notification {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Listener listener) {
        const int id = ++_lastId;
        _listeners.push_back({id, std::move(listener)});
        return id;
    }
    void Remove(int id) {
        for (auto& entry : _listeners) {
            if (entry.Id == id) {
                entry.Id = 0;
            }
        }
        _dirty = true;
        if (_raising == 0) {
            Compact();
        }
    }
    void Clear() {
        for (auto& entry : _listeners) {
            entry.Id = 0;
        }
        _dirty = true;
        if (_raising == 0) {
            Compact();
        }
    }
    bool Empty() const {
        for (const auto& entry : _listeners) {
            if (entry.Id != 0) {
                return false;
            }
        }
        return true;
    }

    void Raise(Args... args) {
        ++_raising;
        const std::size_t count = _listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (_listeners[i].Id != 0) {
                // Copied: the listener may add listeners and so move the list.
                Listener call = _listeners[i].Call;
                call(args...);
            }
        }
        --_raising;
        if (_raising == 0 && _dirty) {
            Compact();
        }
    }

private:
    struct Entry {
        int Id;
        Listener Call;
    };
    void Compact() {
        std::erase_if(_listeners, [](const Entry& entry) { return entry.Id == 0; });
        _dirty = false;
    }

    std::vector<Entry> _listeners;
    int _lastId = 0;
    int _raising = 0;
    bool _dirty = false;
};
