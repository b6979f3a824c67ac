/*
 * Splits a count of seconds into days, hours, minutes and seconds by integer division and
 * remainder, then joins the parts as text. Both formatters answer zero and negative input first,
 * so the splitting sees only positive values. The plural choice is separate and works on the last
 * digits of a number.
 */
#include "utils/TimeUtils.h"

namespace {

constexpr int SecondsPerMinute = 60;
constexpr int SecondsPerHour = 60 * SecondsPerMinute;
constexpr int SecondsPerDay = 24 * SecondsPerHour;

std::string TwoDigits(int value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace

std::string TimeUtils::FormatTime(int timeInSeconds, int maxPartsAlowed, bool addTimeNames,
                                  std::string_view divider) {
    if (timeInSeconds <= 0) {
        return "Now";
    }
    struct Part {
        int Value;
        std::string_view Name;
    };
    // Each remainder drops the larger units before the division: 3725 % 3600 is 125, and 125 / 60
    // gives 2 minutes.
    const Part parts[] = {
        {timeInSeconds / SecondsPerDay, LiteralDay},
        {timeInSeconds % SecondsPerDay / SecondsPerHour, LiteralHour},
        {timeInSeconds % SecondsPerHour / SecondsPerMinute, LiteralMinutes},
        {timeInSeconds % SecondsPerMinute, LiteralSeconds},
    };
    std::string text;
    int count = 0;
    for (const Part& part : parts) {
        const bool allowed = maxPartsAlowed < 0 || count < maxPartsAlowed;
        // Only leading zeros are skipped, as count stays 0 until a part is written; 3600 keeps its
        // zero minutes and seconds.
        if (!allowed || (count == 0 && part.Value == 0)) {
            continue;
        }
        text += count == 0 || addTimeNames ? std::to_string(part.Value) : TwoDigits(part.Value);
        if (addTimeNames) {
            text += ' ';
            text += part.Name;
        }
        if (part.Name != LiteralSeconds) {
            text += divider;
        }
        ++count;
    }
    return text;
}

std::string TimeUtils::CompactFormatTime(int timeInSeconds) {
    if (timeInSeconds <= 0) {
        return "Title_right_now";
    }
    const int days = timeInSeconds / SecondsPerDay;
    const int hours = timeInSeconds % SecondsPerDay / SecondsPerHour;
    const int minutes = timeInSeconds % SecondsPerHour / SecondsPerMinute;
    const int seconds = timeInSeconds % SecondsPerMinute;
    if (days >= 1) {
        return std::to_string(days) + " ";
    }
    if (hours >= 1) {
        // Seconds are dropped here: 3725 gives "01:02".
        return TwoDigits(hours) + ":" + TwoDigits(minutes);
    }
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

std::string TimeUtils::MorfValue(int value, std::string form1, std::string form2, std::string form3) {
    // The remainder keeps the sign, so negative counts fall through to form1.
    const int lastTwo = value % 100;
    const int last = value % 10;
    // Tested before the last digit, or 11 would take form2 and 12 form3.
    if (lastTwo >= 11 && lastTwo <= 20) {
        return form1;
    }
    if (last >= 2 && last <= 4) {
        return form3;
    }
    if (last == 1) {
        return form2;
    }
    return form1;
}
