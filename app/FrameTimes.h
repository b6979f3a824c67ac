#pragma once

#include <string>
#include <vector>

// The lengths of a run's frames, for the closing report of a windowed run: the median, the 95th
// percentile and the longest say more about how evenly a run went than its average rate.
class FrameTimes {
public:
    void Add(double seconds) { _seconds.push_back(seconds); }
    int Count() const { return static_cast<int>(_seconds.size()); }
    // The frame below which share (0 to 1) of the frames fall (nearest rank); 0 without frames.
    double Percentile(double share) const;
    double Longest() const;
    // "p50 33.3 ms, p95 34.1 ms, longest 41.0 ms over 300 frames"; "no frames" without any.
    std::string Summary() const;

private:
    std::vector<double> _seconds;
};
