#pragma once

#include <cstdint>
#include <vector>

// Direct calls to the device's vibrator, beside VibrationUtils; the game itself does not use it.
// The platform haptics stand in for the Android vibrator service: they are reached without an
// activity handle, so there is nothing to look up or keep. Durations in milliseconds. Main thread
// only.
class VibrationAndroidCustom {
public:
    VibrationAndroidCustom() = delete;

    // The device's default vibration.
    static void Vibrate();
    // Lengths above the int range are cut to it.
    static void Vibrate(std::int64_t milliseconds);
    // Alternating off/on durations starting with an off time; repeat is the index to loop back
    // to, -1 to play once.
    static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static void Cancel();
    // True without asking the device.
    static bool HasVibrator() { return true; }
    static bool isAndroid() { return true; }
};
