/*
 * Turns a vibration type into a platform haptics call through a lookup table, either once or as a
 * timed routine. The routine uses the same single-pulse method for each beat, and the overload
 * that takes a component only builds that routine and starts it there.
 */
#include "services/VibrationUtils.h"

#include <string>

#include "bus/LogSystem.h"
#include "platform/device/Haptics.h"
#include "platform/scene/Component.h"

namespace Assets::Scripts::Utils {

const std::map<VibrationUtils::VibrationType, std::function<void()>> VibrationUtils::_vibrationMethods = {
    {VibrationType::Small, [] { Haptics::Pulse(25); }},
    {VibrationType::Tiny, [] { Haptics::Pulse(15); }},
    {VibrationType::Normal, [] { Haptics::Vibrate(); }},
};

void VibrationUtils::Vibrate(bool iphone6, VibrationType vibrationType) {
    (void)iphone6;
    const auto found = _vibrationMethods.find(vibrationType);
    // An enum can hold a number outside its named values, such as 7 cast from an integer; that is
    // logged and nothing vibrates.
    if (found == _vibrationMethods.end()) {
        LogSystem::Log("Unknown vibration type " + std::to_string(static_cast<std::int32_t>(vibrationType)) +
                           "; use Small, Tiny or Normal",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Error);
        return;
    }
    found->second();
}

Routine VibrationUtils::VibrateSequence(float delayBetweenVibro, int times, VibrationType vibrationType,
                                        float delay, bool loop, bool iphone6) {
    co_await WaitSeconds{delay};
    const bool timedPause = delayBetweenVibro > 0;
    // With loop the count stays put, so a sequence that runs for days cannot overflow it.
    for (int i = 0; loop || i < times; i += loop ? 0 : 1) {
        Vibrate(iphone6, vibrationType);
        if (timedPause) {
            co_await WaitSeconds{delayBetweenVibro};
        } else {
            // Some wait is needed on each turn: a looping sequence without one would never hand
            // control back.
            co_await NextFrame{};
        }
    }
}

RoutineHandle VibrationUtils::VibrateSequence(Component& component, float delayBetweenVibro, int times,
                                              VibrationType vibrationType, float delay, bool loop,
                                              bool iphone6) {
    return component.StartRoutine(
        VibrateSequence(delayBetweenVibro, times, vibrationType, delay, loop, iphone6));
}

}  // namespace Assets::Scripts::Utils
