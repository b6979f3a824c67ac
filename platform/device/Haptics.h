#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Where haptic calls end up: the backend's gamepad rumble or phone vibrator, or a test's recorder.
// Called on the main thread only; a sink must not call back into Haptics.
class HapticsSink {
public:
    virtual ~HapticsSink() = default;

    // One pulse, milliseconds > 0.
    virtual void Pulse(int milliseconds) = 0;
    // Alternating off/on durations in milliseconds, starting with an off time; repeat is the index
    // to loop back to, or -1 to play once. Already checked: not empty, repeat in [-1, size).
    virtual void Pattern(const std::vector<std::int64_t>& pattern, int repeat) = 0;
    // Stops a pulse or pattern that is still playing.
    virtual void Cancel() = 0;
    virtual bool HasVibrator() const { return true; }
};

// The device's haptics. Process-wide, main thread only. Without a sink every call is dropped
// silently, so the game runs the same on machines with nothing to vibrate.
class Haptics {
public:
    // The device's default vibration, in milliseconds.
    static constexpr int DefaultMilliseconds = 400;

    // Non-positive lengths are ignored.
    static void Pulse(int milliseconds);
    static void Vibrate() { Pulse(DefaultMilliseconds); }
    // Refused with an error line when the pattern is empty or repeat is outside [-1, size).
    static void Pattern(const std::vector<std::int64_t>& pattern, int repeat);
    static void Cancel();
    // False without a sink.
    static bool HasVibrator();

    // Shared: the backend or test that installs a sink keeps its own reference too. nullptr
    // removes it. Returns the previous sink.
    static std::shared_ptr<HapticsSink> SetSink(std::shared_ptr<HapticsSink> sink);
    // Drops the sink (tests).
    static void Reset() { SetSink(nullptr); }
};

// Keeps every call it receives, stamped with the frame clock. For tests.
class RecordingHapticsSink : public HapticsSink {
public:
    enum class Kind { Pulse, Pattern, Cancel };
    struct Entry {
        Kind What = Kind::Pulse;
        // Pulses only.
        int Milliseconds = 0;
        // Patterns only.
        std::vector<std::int64_t> Durations;
        int Repeat = -1;
        // Time::FrameCount() and Time::TimeSinceStartup() (seconds) when the call came.
        int Frame = 0;
        double Time = 0;
    };

    explicit RecordingHapticsSink(bool hasVibrator = true) : _hasVibrator(hasVibrator) {}

    void Pulse(int milliseconds) override;
    void Pattern(const std::vector<std::int64_t>& pattern, int repeat) override;
    void Cancel() override;
    bool HasVibrator() const override { return _hasVibrator; }

    const std::vector<Entry>& Entries() const { return _entries; }
    // The lengths of the pulses, in order.
    std::vector<int> Pulses() const;
    void Clear() { _entries.clear(); }

private:
    void Add(Entry entry);

    std::vector<Entry> _entries;
    bool _hasVibrator;
};
