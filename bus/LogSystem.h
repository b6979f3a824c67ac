#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "bus/TARV.h"

// The game's diagnostic log with an importance threshold, written to the platform log.
// Nothing here is shown to the player.
class LogSystem {
public:
    enum class LogImportance : std::int32_t {
        none = -1,
        events = 0,
        unimportant = 1,
        important = 2,
        veryImportant = 3
    };
    enum class NotificationType : std::int32_t { Error = 0, Warning = 1, Log = 2 };

    // Lines below this importance are dropped; none drops everything, errors included.
    static inline LogImportance LogImportanceParam = LogImportance::unimportant;

    // The bus trace: "Emmiting event:" followed by the event's name, at importance events.
    static void Log(TARV::Events message);

    template <class T>
    static void Log(const T& message) {
        Log(message, LogImportance::unimportant, NotificationType::Log);
    }
    template <class T>
    static void Log(const T& message, LogImportance logImportance) {
        Log(message, logImportance, NotificationType::Log);
    }
    template <class T>
    static void Log(const T& message, NotificationType notificationType) {
        Log(message, LogImportance::unimportant, notificationType);
    }
    template <class T>
    static void Log(const T& message, LogImportance logImportance, NotificationType notificationType) {
        if (Writes(logImportance)) {
            Write(ToText(message), notificationType);
        }
    }

    static bool Writes(LogImportance logImportance);

    // Restores the initial threshold (tests).
    static void Reset() { LogImportanceParam = LogImportance::unimportant; }

private:
    static void Write(std::string_view text, NotificationType notificationType);
    static std::string FormatNumber(float value);
    static std::string FormatNumber(double value);
    static std::string FormatNumber(long long value);

    template <class T>
    static std::string ToText(const T& message) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(message));
        } else if constexpr (std::is_same_v<T, bool>) {
            return message ? "True" : "False";
        } else if constexpr (std::is_integral_v<T>) {
            return FormatNumber(static_cast<long long>(message));
        } else if constexpr (std::is_same_v<T, float>) {
            return FormatNumber(message);
        } else if constexpr (std::is_floating_point_v<T>) {
            return FormatNumber(static_cast<double>(message));
        } else {
            return message.ToString();
        }
    }
};
