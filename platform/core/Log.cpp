/*
 * Filters log lines by level and passes them to one replaceable sink, or to stderr when none is
 * set. LogCapture builds on this by installing its own sink and putting the previous one back when
 * destroyed, so nested captures must end in reverse order.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace {

// A function-local static is built on first use, so logging during static initialization finds a
// valid sink.
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

LogLevel& CurrentThreshold() {
    static LogLevel threshold = LogLevel::Info;
    return threshold;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "log";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    // Relies on LogLevel being declared from least to most severe.
    if (static_cast<int>(level) < static_cast<int>(CurrentThreshold())) {
        return;
    }
    if (const Sink& sink = CurrentSink()) {
        sink(level, text);
        return;
    }
    // The explicit length is needed because a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetThreshold(LogLevel level) {
    CurrentThreshold() = level;
}

LogLevel Log::Threshold() {
    return CurrentThreshold();
}

LogCapture::LogCapture() {
    _previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        _entries.push_back(Entry{level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(_previous));
}

int LogCapture::Count(std::string_view fragment) const {
    int count = 0;
    for (const Entry& entry : _entries) {
        // Counts lines, not occurrences; an empty fragment matches every line.
        count += entry.Text.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

int LogCapture::Count(LogLevel level) const {
    int count = 0;
    for (const Entry& entry : _entries) {
        count += entry.Level == level ? 1 : 0;
    }
    return count;
}
