/*
 * Drops diagnostic lines below the importance threshold and passes the rest to the platform log at
 * error, warning or info level. The header's templates ask Writes before they turn a message into
 * text, so a dropped line costs no formatting.
 */
#include "bus/LogSystem.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

void LogSystem::Log(TARV::Events message) {
    if (!Writes(LogImportance::events)) {
        return;
    }
    const char* name = TARV::Name(message);
    std::string text = "Emmiting event:";
    text += name ? name : std::to_string(static_cast<std::int32_t>(message));
    Write(text, NotificationType::Log);
}

bool LogSystem::Writes(LogImportance logImportance) {
    // Needs its own test: none is -1, so the comparison below would let every importance through.
    if (LogImportanceParam == LogImportance::none) {
        return false;
    }
    return static_cast<std::int32_t>(logImportance) >= static_cast<std::int32_t>(LogImportanceParam);
}

void LogSystem::Write(std::string_view text, NotificationType notificationType) {
    switch (notificationType) {
        case NotificationType::Error:
            ::Log::Error(text);
            break;
        case NotificationType::Warning:
            ::Log::Warning(text);
            break;
        case NotificationType::Log:
            ::Log::Info(text);
            break;
    }
}

namespace {

// Shortest form that reads back as the same value, with a point whatever the locale.
template <class F>
std::string Shortest(F value, int maxPrecision) {
    char buffer[64];
    for (int precision = 1; precision <= maxPrecision; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        // For 0.1f the first try, "0.1", already reads back equal. NaN equals nothing, so it runs
        // through every precision.
        if (static_cast<F>(std::strtod(buffer, nullptr)) == value) {
            break;
        }
    }
    std::string text = buffer;
    // Must follow the loop, because strtod expects the locale's own decimal sign.
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    return text;
}

}  // namespace

std::string LogSystem::FormatNumber(float value) {
    return Shortest(value, 9);
}
std::string LogSystem::FormatNumber(double value) {
    return Shortest(value, 17);
}

std::string LogSystem::FormatNumber(long long value) {
    return std::to_string(value);
}
