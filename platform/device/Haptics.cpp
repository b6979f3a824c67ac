/*
 * Forwards haptic calls to one process-wide sink after filtering out bad arguments, and implements
 * a sink that records calls instead. The recorder does no checks of its own, so calls made on it
 * directly are stored as given.
 */
#include "platform/device/Haptics.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

std::shared_ptr<HapticsSink>& CurrentSink() {
    static std::shared_ptr<HapticsSink> sink;
    return sink;
}

}  // namespace

void Haptics::Pulse(int milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    // A reference to the slot, not a copy: replacing the sink during the call could destroy it
    // while it is still running.
    if (const auto& sink = CurrentSink()) {
        sink->Pulse(milliseconds);
    }
}

void Haptics::Pattern(const std::vector<std::int64_t>& pattern, int repeat) {
    const int size = static_cast<int>(pattern.size());
    // The signed size lets repeat be compared directly; four durations accept -1 to 3.
    if (size == 0 || repeat < -1 || repeat >= size) {
        Log::Error("Haptic pattern of " + std::to_string(size) + " durations with repeat index " +
                   std::to_string(repeat) +
                   " refused; give at least one duration and -1 or an index into it");
        return;
    }
    if (const auto& sink = CurrentSink()) {
        sink->Pattern(pattern, repeat);
    }
}

void Haptics::Cancel() {
    if (const auto& sink = CurrentSink()) {
        sink->Cancel();
    }
}

bool Haptics::HasVibrator() {
    const auto& sink = CurrentSink();
    return sink && sink->HasVibrator();
}

std::shared_ptr<HapticsSink> Haptics::SetSink(std::shared_ptr<HapticsSink> sink) {
    // Moving out empties the slot before the new sink goes in. Returning the old one leaves its
    // release to the caller.
    std::shared_ptr<HapticsSink> previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void RecordingHapticsSink::Pulse(int milliseconds) {
    Entry entry;
    entry.What = Kind::Pulse;
    entry.Milliseconds = milliseconds;
    Add(std::move(entry));
}

void RecordingHapticsSink::Pattern(const std::vector<std::int64_t>& pattern, int repeat) {
    Entry entry;
    entry.What = Kind::Pattern;
    entry.Durations = pattern;
    entry.Repeat = repeat;
    Add(std::move(entry));
}

void RecordingHapticsSink::Cancel() {
    Entry entry;
    entry.What = Kind::Cancel;
    Add(std::move(entry));
}

// A later Cancel does not remove a pulse from this list.
std::vector<int> RecordingHapticsSink::Pulses() const {
    std::vector<int> lengths;
    for (const Entry& entry : _entries) {
        if (entry.What == Kind::Pulse) {
            lengths.push_back(entry.Milliseconds);
        }
    }
    return lengths;
}

// The one place entries are stamped, so all three kinds carry the same clock readings.
void RecordingHapticsSink::Add(Entry entry) {
    entry.Frame = Time::FrameCount();
    entry.Time = Time::TimeSinceStartup();
    _entries.push_back(std::move(entry));
}
