#include <cstdint>
#include <string>

#include "game/PlayerResourceType.h"
#include "utils/CommonUtils.h"

namespace {

// Written digit by digit rather than through the locale, so no locale can bring in a comma.
std::string GroupedByPoints(std::uint64_t magnitude) {
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += '.';
        }
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace

std::string CommonUtils::ToHumanizeString(std::int64_t number) {
    struct Step {
        std::int64_t Unit;
        const char* Suffix;
    };
    constexpr Step steps[] = {{1'000'000'000, "B"}, {1'000'000, "M"}, {1'000, "K"}};
    for (const Step& step : steps) {
        if (number < step.Unit) {
            continue;
        }
        // Tenths of a unit, half rounded up, in integers: the exact quotient, free of binary
        // fractions (1150 gives 1.2K, not 1.1K).
        const std::uint64_t value = static_cast<std::uint64_t>(number);
        const std::uint64_t unit = static_cast<std::uint64_t>(step.Unit);
        const std::uint64_t whole = value / unit;
        const std::uint64_t tenths = whole * 10 + ((value % unit) * 10 + unit / 2) / unit;
        std::string text = std::to_string(tenths / 10);
        if (tenths % 10 != 0) {
            text += '.';
            text += static_cast<char>('0' + tenths % 10);
        }
        return text + step.Suffix;
    }
    if (number < 0) {
        // Negated in unsigned arithmetic, which also holds the most negative value.
        return "-" + GroupedByPoints(0 - static_cast<std::uint64_t>(number));
    }
    return GroupedByPoints(static_cast<std::uint64_t>(number));
}

std::string CommonUtils::GetHumanizeString(const PlayerResourceType& resource) {
    return ToStringHumanize(resource.Count);
}
