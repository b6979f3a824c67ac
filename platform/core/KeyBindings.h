#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Input.h"

// Which keyboard keys and gamepad buttons stand for each of Input's keys. Keys are named as the
// backend names them (SDL's scancode names: "W", "Up", "Return", "Space", "Keypad Enter"), buttons
// by SDL's game controller mapping ("a", "start", "dpup"). Next (Tab) is fixed, so the focus can
// always move. A capture hands the next key or button pressed to the game by name, instead of
// pressing anything, for a player who remaps a key. Process-wide, main thread only.
class KeyBindings {
public:
    struct Binding {
        std::vector<std::string> Keys;
        std::vector<std::string> Buttons;
        bool operator==(const Binding&) const = default;
    };
    struct Press {
        std::string Name;
        // A gamepad button rather than a keyboard key.
        bool Button = false;
    };

    static Binding Default(Input::Key key);
    static const Binding& Of(Input::Key key);
    // Ignored for Next.
    static void Set(Input::Key key, Binding binding);
    static void RestoreDefaults();
    // Changes with every Set and RestoreDefaults, so the backend knows to look the names up again.
    static int Generation();

    static void BeginCapture();
    static void CancelCapture();
    static bool Capturing();
    // The backend: a key or button was pressed during a capture (which ends).
    static void Captured(Press press);
    // The captured press, once.
    static std::optional<Press> TakeCaptured();

    static void Reset();
};
