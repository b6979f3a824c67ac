#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Vector2.h"

// A finger beside the primary pointer (one that went down while another was the pointer). Id is 1
// or more and stays the same while the finger touches.
struct InputTouch {
    int Id = 0;
    Vector2 Position;
    bool Held = false;
    bool PressedThisFrame = false;
    // A finger that went down and up within the frame has both edges and is not held.
    bool ReleasedThisFrame = false;
};

// The primary pointer (the mouse, or the first touch), the further touches, the navigation keys and
// the gamepad stick as the backend saw them at the start of the frame; screen pixels with the
// origin at the bottom left. Once per frame the backend (or a test script) sets the keys, the stick
// and the further touches, then the pointer: SetPointer (or PressAndRelease) closes the frame's
// input and runs the frame hook (the UI event system routes every pointer there). Main thread only.
class Input {
public:
    using Touch = InputTouch;
    static constexpr int MaxExtraTouches = 9;

    // Navigation keys and buttons: arrows / WASD / D-pad, Enter / Space / gamepad A, Escape / Start,
    // Tab (focus to the next button).
    enum class Key : std::uint32_t { Up = 0, Down, Left, Right, Submit, Cancel, Next, Count };

    static void SetPointer(const Vector2& position, bool pressed) {
        _pressedThisFrame = pressed && !_pressed;
        _releasedThisFrame = !pressed && _pressed;
        _pressed = pressed;
        _position = position;
        RunHook();
    }
    // A press and its release that both arrived within this frame (a quick tap): both edges are
    // reported this frame and the pointer is not held afterwards.
    static void PressAndRelease(const Vector2& position) {
        _pressedThisFrame = !_pressed;
        _releasedThisFrame = true;
        _pressed = false;
        _position = position;
        RunHook();
    }

    static Vector2 PointerPosition() { return _position; }
    static bool PointerHeld() { return _pressed; }
    static bool PointerPressedThisFrame() { return _pressedThisFrame; }
    static bool PointerReleasedThisFrame() { return _releasedThisFrame; }
    // Touches in progress: the primary pointer counts as one while held, and each held further touch.
    static int TouchCount() {
        int count = _pressed ? 1 : 0;
        for (int i = 0; i < _extraCount; ++i) {
            count += _extra[static_cast<std::size_t>(i)].Held ? 1 : 0;
        }
        return count;
    }

    // This frame's further touches (at most MaxExtraTouches are kept); set before the pointer.
    static void SetExtraTouches(const Touch* touches, int count) {
        _extraCount = count < 0 ? 0 : (count > MaxExtraTouches ? MaxExtraTouches : count);
        for (int i = 0; i < _extraCount; ++i) {
            _extra[static_cast<std::size_t>(i)] = touches[i];
        }
    }
    static int ExtraTouchCount() { return _extraCount; }
    static const Touch& ExtraTouch(int index) { return _extra[static_cast<std::size_t>(index)]; }

    // The keys held this frame, one bit per Key.
    static void SetKeys(std::uint32_t held) {
        _keysPressed = held & ~_keys;
        _keysReleased = _keys & ~held;
        _keys = held;
    }
    static constexpr std::uint32_t Bit(Key key) { return 1u << static_cast<std::uint32_t>(key); }
    static bool KeyHeld(Key key) { return (_keys & Bit(key)) != 0; }
    static bool KeyPressedThisFrame(Key key) { return (_keysPressed & Bit(key)) != 0; }
    static bool KeyReleasedThisFrame(Key key) { return (_keysReleased & Bit(key)) != 0; }

    // The gamepad's left stick, each axis -1..1 with y up; zero without a gamepad.
    static void SetStick(const Vector2& stick) { _stick = stick; }
    static Vector2 Stick() { return _stick; }

    // Called at the end of SetPointer and PressAndRelease; one hook (the UI's event system).
    using FrameHook = void (*)();
    static void SetFrameHook(FrameHook hook) { _hook = hook; }

    static void Reset() {
        _position = Vector2();
        _pressed = _pressedThisFrame = _releasedThisFrame = false;
        _keys = _keysPressed = _keysReleased = 0;
        _stick = Vector2();
        _extraCount = 0;
    }

private:
    static void RunHook() {
        if (_hook) {
            _hook();
        }
    }

    static inline Vector2 _position;
    static inline bool _pressed = false;
    static inline bool _pressedThisFrame = false;
    static inline bool _releasedThisFrame = false;
    static inline std::uint32_t _keys = 0;
    static inline std::uint32_t _keysPressed = 0;
    static inline std::uint32_t _keysReleased = 0;
    static inline Vector2 _stick;
    static inline FrameHook _hook = nullptr;
    static inline std::array<Touch, MaxExtraTouches> _extra{};
    static inline int _extraCount = 0;
};
