#pragma once

// The parts of the screen that a notch, rounded corners or system bars cover, as insets from each
// edge in screen pixels. The backend reports them (a desktop window has none; a phone's come from
// its display cutout); canvases that keep to the safe area lay their widgets out inside them.
// Main thread only.
struct SafeAreaInsets {
    float Left = 0;
    float Bottom = 0;
    float Right = 0;
    float Top = 0;
};

class SafeArea {
public:
    static void Set(const SafeAreaInsets& insets) { _insets = insets; }
    static const SafeAreaInsets& Get() { return _insets; }
    static void Reset() { _insets = {}; }

private:
    static inline SafeAreaInsets _insets;
};
