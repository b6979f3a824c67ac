/*
 * Appends each level report to one process-wide list and logs it, so reports from all Level
 * handles end up together in call order.
 */
#include "platform/device/Progression.h"

#include "platform/core/Log.h"

namespace {

// Allocated once and not deleted, so the list outlives other static objects at exit.
std::vector<std::string>& Kept() {
    static std::vector<std::string>* reports = new std::vector<std::string>();
    return *reports;
}

}  // namespace

void Progression::Level::Report(const char* what) {
    const std::string report = std::string(what) + " " + std::to_string(_levelNumber);
    Kept().push_back(report);
    Log::Info("Progression: level " + std::to_string(_levelNumber) + " " + what);
}

const std::vector<std::string>& Progression::Reports() {
    return Kept();
}

void Progression::Reset() {
    Kept().clear();
}
