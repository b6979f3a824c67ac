/*
 * Sets two separate filters from one choice, the platform log's threshold and LogSystem's
 * importance, so that they cannot drift apart. A new LogChoice needs a case in both switches, or
 * one filter would keep its former setting.
 */
#include "app/CommandLine.h"

#include "bus/LogSystem.h"
#include "platform/core/Log.h"

// Below info, the game's unimportant lines (the analytics trail) stay out of the player's way.
void ApplyLogChoice(LogChoice choice) {
    switch (choice) {
        case LogChoice::Error:
            Log::SetThreshold(LogLevel::Error);
            break;
        case LogChoice::Warning:
            Log::SetThreshold(LogLevel::Warning);
            break;
        // Info and Events look the same to the platform log; only the second switch tells them
        // apart.
        case LogChoice::Info:
        case LogChoice::Events:
            Log::SetThreshold(LogLevel::Info);
            break;
    }
    switch (choice) {
        case LogChoice::Error:
        case LogChoice::Warning:
            LogSystem::LogImportanceParam = LogSystem::LogImportance::important;
            break;
        case LogChoice::Info:
            LogSystem::LogImportanceParam = LogSystem::LogImportance::unimportant;
            break;
        case LogChoice::Events:
            LogSystem::LogImportanceParam = LogSystem::LogImportance::events;
            break;
    }
}
