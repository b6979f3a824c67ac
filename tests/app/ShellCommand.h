#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// A shell command line's exit code and what it printed, stdout and stderr together.
struct Result {
    int Exit = -1;
    std::string Output;
};

inline Result RunCommand(const std::string& command) {
    Result result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
        result.Output.append(buffer, read);
    }
    const int status = ::pclose(pipe);
    result.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
