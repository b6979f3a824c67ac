#pragma once

#include <string>

// Where the player and settings files live. Main thread only.
class DataFolder {
public:
    // The folder chosen with Set, otherwise the per-user folder SDL reports (SDL_GetPrefPath, which
    // creates it; no SDL_Init needed; ~/.local/share/Rungway on Linux), otherwise
    // $HOME/.local/share/Rungway with a warning. Never has a trailing
    // slash, so callers append "/name". Resolved once and cached until Reset.
    static std::string Path();

    // The folder Path() gives, without creating anything: the chosen one, otherwise on Linux the
    // folder SDL's rule names ($XDG_DATA_HOME, or $HOME/.local/share, then "/Rungway"). Elsewhere
    // this is Path(). For readers that must leave no trace, such as "rungway save show".
    static std::string PathWithoutCreating();

    // Uses path (the app's --data-dir) from now on, creating it and its parents if missing. Returns
    // false with the cause in *error, keeping the previous choice, when path is empty, is not a
    // folder or cannot be created.
    static bool Set(const std::string& path, std::string* error = nullptr);

    // Forgets Set and the cached per-user folder (tests).
    static void Reset();
};
