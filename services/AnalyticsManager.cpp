/*
 * Turns analytics requests from the bus into lines of the diagnostic log. The handler checks the
 * payload's type, joins the optional numbers that are present and puts the type's name in front.
 * It keeps no state between requests.
 */
#include "services/AnalyticsManager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bus/LogSystem.h"
#include "messages/GameDataMessages.h"
#include "platform/scene/Scene.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Manager {

namespace {

// A value outside the enumeration is written as its number.
std::string TypeName(AnalyticsType type) {
    switch (type) {
        case AnalyticsType::CompleteTutorial:
            return "CompleteTutorial";
        case AnalyticsType::StartLevel:
            return "StartLevel";
        case AnalyticsType::CompleteLevel:
            return "CompleteLevel";
        case AnalyticsType::ContinueLevel:
            return "ContinueLevel";
        case AnalyticsType::RetryLevel:
            return "RetryLevel";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace

void AnalyticsManager::Dispose() {
    // Leaving the bus is left to OnDestroy, not done here.
    GetScene().Destroy(*this);
}

void AnalyticsManager::I_AnalyticsSend(const TARVPayload& payload) {
    const auto* message = PayloadAs<AnalyticsSend_Message>(payload);
    if (!message) {
        LogSystem::Log("Invalid cast analytics send", LogSystem::LogImportance::important,
                       LogSystem::NotificationType::Error);
        return;
    }
    // The pairs refer to the message's own fields, so they are valid only while the payload is.
    // The array's order is the order in the line.
    const std::pair<std::string_view, const std::optional<int>&> parameters[] = {
        {"LevelNumber", message->LevelNumber},
        {"AllResourceCount", message->AllResourceCount},
        {"EarnedResourceCount", message->EarnedResourceCount},
    };
    std::string joined;
    for (const auto& [name, value] : parameters) {
        // Tests for presence, not for zero: a count of 0 is still written.
        if (!value) {
            continue;
        }
        // Testing the text rather than the position avoids a leading comma when LevelNumber is
        // absent, as in "AllResourceCount: 10,EarnedResourceCount: 4".
        if (!joined.empty()) {
            joined += ',';
        }
        joined += name;
        joined += ": ";
        joined += std::to_string(*value);
    }
    LogSystem::Log("Anal type: " + TypeName(message->Type) + ", params: " + joined,
                   LogSystem::LogImportance::unimportant, LogSystem::NotificationType::Warning);
}

}  // namespace Assets::Scripts::Manager
