#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/routine/Routine.h"
#include "platform/routine/RoutineRunner.h"

class Component;

namespace Assets::Scripts::Utils {

// The game's one entry point for haptic feedback. It does not read the vibration setting: callers
// that honour it check it first. Main thread only.
class VibrationUtils {
public:
    VibrationUtils() = delete;

    enum class VibrationType : std::int32_t { Small = 0, Tiny = 1, Normal = 2 };

    // Small: one 25 ms pulse; Tiny: one 15 ms pulse; Normal: the device's default vibration.
    // iphone6 picks a variant on another platform and changes nothing here.
    static void Vibrate(bool iphone6, VibrationType vibrationType);

    // A routine that waits delay seconds, then pulses times times (for ever with loop), waiting
    // delayBetweenVibro seconds between pulses, or one frame when that is not above 0. Not started.
    static Routine VibrateSequence(float delayBetweenVibro, int times, VibrationType vibrationType,
                                   float delay, bool loop, bool iphone6);
    // The same routine, started on component: it ends with it, or through the handle.
    static RoutineHandle VibrateSequence(Component& component, float delayBetweenVibro, int times,
                                         VibrationType vibrationType, float delay, bool loop, bool iphone6);

private:
    static const std::map<VibrationType, std::function<void()>> _vibrationMethods;
};

}  // namespace Assets::Scripts::Utils
