/*
 * Decides which folder holds the saved files and keeps the answer in one function-local static for
 * the whole process. Path fills that static on first use, while Set replaces it only once the new
 * folder is known to exist. On Linux, PathWithoutCreating works from the environment when nothing
 * is chosen yet and does not store its answer, so a later Path still resolves for itself.
 */
#include "platform/storage/DataFolder.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/Log.h"

namespace {

std::optional<std::string>& Chosen() {
    static std::optional<std::string> chosen;
    return chosen;
}

// A lone "/" is kept, so the root folder stays a valid path: "/a//" becomes "/a" and "//" becomes
// "/".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Creates path and its parents; an existing folder is fine, an existing file is not.
bool EnsureFolder(const std::string& path, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    // create_directories reports no error for a folder that already exists, so the second test
    // asks what is really there. is_directory may set code as well, which then supplies the
    // message.
    if (!code && std::filesystem::is_directory(path, code)) {
        return true;
    }
    if (error) {
        *error = "cannot create data folder '" + path +
                 "': " + (code ? code.message() : std::string("a file of that name is in the way"));
    }
    return false;
}

std::string ResolveUserFolder() {
    if (char* pref = SDL_GetPrefPath("", "Rungway")) {
        std::string path = WithoutTrailingSlash(pref);
        // SDL allocates this string and leaves freeing it to the caller, so it is copied first.
        SDL_free(pref);
        return path;
    }
    const std::string cause = SDL_GetError();
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        // Nowhere sensible is left; saving into the working folder beats losing progress.
        Log::Error("no per-user data folder (" + cause + ") and HOME is not set; using the current folder");
        return ".";
    }
    const std::string path = WithoutTrailingSlash(std::string(home) + "/.local/share/Rungway");
    Log::Warning("no per-user data folder from SDL (" + cause + "); using " + path);
    std::string error;
    if (!EnsureFolder(path, &error)) {
        // Saving will fail later with its own message; the path is still the right answer.
        Log::Error(error);
    }
    return path;
}

}  // namespace

std::string DataFolder::Path() {
    std::optional<std::string>& chosen = Chosen();
    if (!chosen) {
        chosen = ResolveUserFolder();
    }
    return *chosen;
}

std::string DataFolder::PathWithoutCreating() {
    if (const std::optional<std::string>& chosen = Chosen()) {
        return *chosen;
    }
#if defined(__linux__) && !defined(__ANDROID__)
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset, and HOME is tried next.
    if (data != nullptr && *data != '\0') {
        return WithoutTrailingSlash(std::string(data) + "/Rungway");
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return WithoutTrailingSlash(std::string(home) + "/.local/share/Rungway");
    }
#endif
    return Path();
}

bool DataFolder::Set(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) {
            *error = "the data folder path is empty";
        }
        return false;
    }
    const std::string folder = WithoutTrailingSlash(path);
    if (!EnsureFolder(folder, error)) {
        return false;
    }
    // Assigned last, so a refused folder leaves the earlier choice in force.
    Chosen() = folder;
    return true;
}

void DataFolder::Reset() {
    Chosen().reset();
}
