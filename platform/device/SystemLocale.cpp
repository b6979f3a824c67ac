/*
 * Asks the installed callback for the preferred languages on every call, caching nothing; with no
 * callback the answer is an empty list.
 */
#include "platform/device/SystemLocale.h"

namespace {

SystemLocale::Source& Installed() {
    static SystemLocale::Source source;
    return source;
}

}  // namespace

std::vector<std::string> SystemLocale::Preferred() {
    const Source& source = Installed();
    return source ? source() : std::vector<std::string>{};
}

void SystemLocale::SetSource(Source source) {
    Installed() = std::move(source);
}
