/*
 * Keeps one process-wide table of key and button names per input key, built from the defaults on
 * first use, with a change counter and a one-shot capture beside it. Edits to the table raise the
 * counter, so a reader can compare it with the value it last saw. A capture runs from BeginCapture
 * through Captured to TakeCaptured, which empties the slot.
 */
#include "platform/core/KeyBindings.h"

#include <array>
#include <utility>

namespace {

constexpr int Count = static_cast<int>(Input::Key::Count);

struct State {
    std::array<KeyBindings::Binding, Count> Bindings;
    int Generation = 0;
    bool Capturing = false;
    std::optional<KeyBindings::Press> Captured;

    // Default must not call Current(), since this constructor runs while Current()'s static is
    // still being initialised.
    State() {
        for (int k = 0; k < Count; ++k) {
            Bindings[static_cast<std::size_t>(k)] = KeyBindings::Default(static_cast<Input::Key>(k));
        }
    }
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

KeyBindings::Binding KeyBindings::Default(Input::Key key) {
    switch (key) {
        case Input::Key::Up:
            return {{"Up", "W"}, {"dpup"}};
        case Input::Key::Down:
            return {{"Down", "S"}, {"dpdown"}};
        case Input::Key::Left:
            return {{"Left", "A"}, {"dpleft"}};
        case Input::Key::Right:
            return {{"Right", "D"}, {"dpright"}};
        case Input::Key::Submit:
            return {{"Return", "Space", "Keypad Enter"}, {"a"}};
        case Input::Key::Cancel:
            return {{"Escape"}, {"start"}};
        case Input::Key::Next:
            return {{"Tab"}, {}};
        case Input::Key::Count:
            break;
    }
    return {};
}

// The reference points into the live table, so a later Set or RestoreDefaults changes what it
// shows. Out-of-range keys get an empty binding.
const KeyBindings::Binding& KeyBindings::Of(Input::Key key) {
    static const Binding none;
    const int k = static_cast<int>(key);
    return k >= 0 && k < Count ? Current().Bindings[static_cast<std::size_t>(k)] : none;
}

void KeyBindings::Set(Input::Key key, Binding binding) {
    const int k = static_cast<int>(key);
    if (key == Input::Key::Next || k < 0 || k >= Count) {
        return;
    }
    State& state = Current();
    // An equal binding leaves the counter alone, sparing a needless new lookup.
    if (state.Bindings[static_cast<std::size_t>(k)] != binding) {
        state.Bindings[static_cast<std::size_t>(k)] = std::move(binding);
        ++state.Generation;
    }
}

void KeyBindings::RestoreDefaults() {
    State& state = Current();
    const int generation = state.Generation;
    const bool capturing = state.Capturing;
    // A fresh State restarts Generation at 0, so the old count is carried on: 3 becomes 4. An
    // untaken press is dropped.
    state = State{};
    state.Generation = generation + 1;
    state.Capturing = capturing;
}

int KeyBindings::Generation() {
    return Current().Generation;
}

void KeyBindings::BeginCapture() {
    Current().Capturing = true;
    Current().Captured.reset();
}

// A press already captured stays for TakeCaptured.
void KeyBindings::CancelCapture() {
    Current().Capturing = false;
}

bool KeyBindings::Capturing() {
    return Current().Capturing;
}

void KeyBindings::Captured(Press press) {
    State& state = Current();
    // Only the first press of a capture is kept.
    if (state.Capturing) {
        state.Capturing = false;
        state.Captured = std::move(press);
    }
}

std::optional<KeyBindings::Press> KeyBindings::TakeCaptured() {
    return std::exchange(Current().Captured, std::nullopt);
}

void KeyBindings::Reset() {
    RestoreDefaults();
    // RestoreDefaults preserves a running capture, so it is ended here.
    Current().Capturing = false;
    Current().Captured.reset();
}
