#pragma once

#include <string>

// Where the player and settings files live. Main thread only.
class DataFolder {
public:
    // The folder chosen with Set, otherwise the per-user folder SDL reports (SDL_GetPrefPath, which
    // creates it; no SDL_Init needed; ~/.local/share/Rungway on Linux; an empty XDG_DATA_HOME counts
    // as unset), otherwise $HOME/.local/share/Rungway with a warning, otherwise (no HOME) the
    // current folder, with an error line that says so. Never has a trailing
    // slash, so callers append "/name". Resolved once and cached until Reset.
    static std::string Path();

    // The folder Path() gives, without creating anything: the chosen one, otherwise on Linux the
    // folder SDL's rule names ($XDG_DATA_HOME, or $HOME/.local/share, then "/Rungway"). Elsewhere
    // this is Path(). With neither set it is the current folder, as Path() gives. For readers that
    // must leave no trace, such as "rungway save show".
    static std::string PathWithoutCreating();

    // Uses path (the app's --data-dir) from now on, creating it and its parents if missing. Returns
    // false with the cause in *error, keeping the previous choice, when path is empty, is not a
    // folder or cannot be created.
    static bool Set(const std::string& path, std::string* error = nullptr);

    // Takes an advisory lock on Path() (the file ".lock" in it) for the rest of the process or
    // until Unlock, so that two programs never write the same files at once: Held when this process
    // has it (again or now), Busy when another process holds it, Failed when the lock file cannot
    // be made (error says why; the folder is then used unguarded).
    enum class LockState { Held, Busy, Failed };
    static LockState Lock(std::string* error = nullptr);
    static void Unlock();

    // Removes what writes killed part way left in Path(): every file there with the temporary
    // suffix of FileIO::WriteAllTextAtomic. Only while this process holds the lock. Returns how
    // many were removed.
    static int RemoveLeftovers();
    // The same for a reader that must create nothing (save show): in folder, and only when no
    // program holds its lock.
    static int RemoveLeftoversIfIdle(const std::string& folder);

    // Forgets Set, the cached per-user folder and the lock (tests).
    static void Reset();
};
