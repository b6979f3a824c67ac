#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

// The platform log: info, warning and error lines, written to stderr unless a sink takes them.
// Main thread only.
class Log {
public:
    using Sink = std::function<void(LogLevel level, std::string_view text)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Replaces the destination; an empty sink restores stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);

    // Lines below level are dropped before any sink sees them. Everything passes until a program
    // says otherwise, so tests see every line.
    static void SetThreshold(LogLevel level);
    static LogLevel Threshold();
};

// Collects every line written while it lives (and keeps them off stderr). For tests.
class LogCapture {
public:
    struct Entry {
        LogLevel Level;
        std::string Text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return _entries; }
    // Lines containing fragment, at any level.
    int Count(std::string_view fragment) const;
    int Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    void Clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
    Log::Sink _previous;
};
