/*
 * Passes each call straight on to the platform haptics and keeps no state.
 */
#include "services/VibrationAndroidCustom.h"

#include <algorithm>
#include <limits>

#include "platform/device/Haptics.h"

void VibrationAndroidCustom::Vibrate() {
    Haptics::Vibrate();
}

void VibrationAndroidCustom::Vibrate(std::int64_t milliseconds) {
    const std::int64_t limit = std::numeric_limits<int>::max();
    // The clamp must come before the cast: 3000000000 ms becomes 2147483647 instead of some
    // unrelated int.
    Haptics::Pulse(static_cast<int>(std::clamp<std::int64_t>(milliseconds, -limit, limit)));
}

void VibrationAndroidCustom::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    Haptics::Pattern(pattern, repeat);
}

void VibrationAndroidCustom::Cancel() {
    Haptics::Cancel();
}
