#pragma once

#include <functional>
#include <utility>
#include <vector>

// A list of callbacks a widget raises (a button's click, a scroll view's move). Listeners added
// while it is raised wait for the next time; RemoveAllListeners during a call stops the rest.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() {
        _listeners.clear();
        ++_generation;
    }
    int ListenerCount() const { return static_cast<int>(_listeners.size()); }
    void Invoke(Args... args) {
        const std::vector<Listener> listeners = _listeners;
        const int generation = _generation;
        for (const Listener& l : listeners) {
            if (generation != _generation) {
                return;
            }
            l(args...);
        }
    }

private:
    std::vector<Listener> _listeners;
    int _generation = 0;
};
