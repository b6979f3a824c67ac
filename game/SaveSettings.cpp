/*
 * Builds the three strings that protect the player file: the built-in values first, then a
 * replacement from the environment for each one that passes the length and character check.
 * FromEnvironment starts from Defaults and hands the fields one by one to Override, which either
 * replaces a field or leaves it alone, so a refused value does not affect the other two.
 */
#include "game/SaveSettings.h"

#include <cstdlib>
#include <string_view>

#include "bus/LogSystem.h"

namespace {

// The one place the built-in values live. Changing any of them makes every existing player file
// unreadable (the game then starts from a new record), so they are fixed for good.
constexpr std::string_view DefaultPassword = "Rung-Climber-15";
constexpr std::string_view DefaultSalt = "rungway-salt-v01";
constexpr std::string_view DefaultIv = "podium-cap-iv-v1";

// The build stops if a built-in value and its declared length drift apart; Override holds
// replacements to the same lengths.
static_assert(DefaultPassword.size() == SaveSettings::PasswordLength);
static_assert(DefaultSalt.size() == SaveSettings::SaltLength);
static_assert(DefaultIv.size() == SaveSettings::IvLength);

bool IsPrintableAscii(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it
        // is unsigned they fail the second.
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

void Override(std::string& value, const char* variable, int length) {
    const char* set = std::getenv(variable);
    // An unset variable is passed over silently, but one set to an empty string fails the length
    // check and is logged.
    if (!set) {
        return;
    }
    const std::string_view text = set;
    if (static_cast<int>(text.size()) != length || !IsPrintableAscii(text)) {
        LogSystem::Log(std::string(variable) + " must be exactly " + std::to_string(length) +
                           " printable ASCII characters; it is ignored and the built-in value is used",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    value = text;
}

}  // namespace

SaveSettings SaveSettings::Defaults() {
    return SaveSettings{std::string(DefaultPassword), std::string(DefaultSalt), std::string(DefaultIv)};
}

SaveSettings SaveSettings::FromEnvironment() {
    SaveSettings settings = Defaults();
    Override(settings.Password, PasswordVariable, PasswordLength);
    Override(settings.Salt, SaltVariable, SaltLength);
    Override(settings.Iv, IvVariable, IvLength);
    return settings;
}
