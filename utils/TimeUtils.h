#pragma once

#include <string>
#include <string_view>

// Durations as the UI shows them, and the choice of a counted word's plural form. Pure; the
// digits never depend on the locale.
class TimeUtils {
public:
    TimeUtils() = delete;

    static constexpr std::string_view LiteralDay = "d";
    static constexpr std::string_view LiteralHour = "h";
    static constexpr std::string_view LiteralMinutes = "m";
    static constexpr std::string_view LiteralSeconds = "s";

    // Days, hours, minutes and seconds of timeInSeconds, from the first non-zero part on, at most
    // maxPartsAlowed parts (negative: no limit). Each part but the seconds is followed by divider;
    // addTimeNames adds " d", " h", " m", " s" after the numbers, otherwise the parts after the
    // first have two digits. "Now" when timeInSeconds <= 0. Example: 3725, -1, false, ":" gives
    // "1:02:05".
    static std::string FormatTime(int timeInSeconds, int maxPartsAlowed, bool addTimeNames,
                                  std::string_view divider);

    // "<days> " from a day on, else "hh:mm" from an hour on, else "mm:ss"; the UI text key
    // "Title_right_now" when timeInSeconds <= 0.
    static std::string CompactFormatTime(int timeInSeconds);

    // The form for a count in languages with one/few/many forms: form2 for one (1, 21, 101),
    // form3 for few (2-4, 22-24), form1 for many (0, 5-20, 111) and for negative counts.
    static std::string MorfValue(int value, std::string form1, std::string form2, std::string form3);
};
