/*
 * Reports how evenly a run's frames were spaced, from the recorded lengths in seconds, which
 * Summary prints in milliseconds.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double FrameTimes::Percentile(double share) const {
    if (_seconds.empty()) {
        return 0;
    }
    // Sorts a copy, so the recorded order stays.
    std::vector<double> sorted = _seconds;
    std::sort(sorted.begin(), sorted.end());
    // With 10 frames and a share of 0.95, 9.5 rounds up to rank 10, index 9. A share of 0 gives
    // rank 0, caught before the subtraction could wrap.
    const double rank = std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(sorted.size()));
    const std::size_t index = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

double FrameTimes::Longest() const {
    return _seconds.empty() ? 0 : *std::max_element(_seconds.begin(), _seconds.end());
}

std::string FrameTimes::Summary() const {
    if (_seconds.empty()) {
        return "no frames";
    }
    char text[128];
    std::snprintf(text, sizeof(text), "p50 %.1f ms, p95 %.1f ms, longest %.1f ms over %d frames",
                  Percentile(0.5) * 1000, Percentile(0.95) * 1000, Longest() * 1000, Count());
    return text;
}
