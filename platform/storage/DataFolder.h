#pragma once

#include <string>

// Where the player and settings files live. Main thread only.
class DataFolder {
public:
    // The folder chosen with Set, otherwise the per-user folder SDL reports (SDL_GetPrefPath; no
    // SDL_Init needed), otherwise $HOME/.local/share/Rungway with a warning. Never has a trailing
    // slash, so callers append "/name". Resolved once and cached until Reset.
    static std::string Path();

    // Uses path (the app's --data-dir) from now on, creating it and its parents if missing. Returns
    // false with the cause in *error, keeping the previous choice, when path is empty, is not a
    // folder or cannot be created.
    static bool Set(const std::string& path, std::string* error = nullptr);

    // Forgets Set and the cached per-user folder (tests).
    static void Reset();
};
