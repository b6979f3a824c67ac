/*
 * Decides which folder holds the user's data and uses a lock file in it to keep a second program
 * out. Path settles the folder on first use unless Set has chosen one, and the choice stays until
 * Set or Reset. Lock keeps an open descriptor on the lock file, and the clean-up functions use
 * that lock to avoid deleting temporaries another program is writing. Set belongs before Lock,
 * because a held lock stays with the folder it was taken in.
 */
#include "platform/storage/DataFolder.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"

namespace {

// Empty until a folder has been settled, which is how Path knows that it still has to resolve one.
std::optional<std::string>& Chosen() {
    static std::optional<std::string> chosen;
    return chosen;
}

std::string WithoutTrailingSlash(std::string path) {
    // Stops at one character so that the root "/" survives; "/a//" becomes "/a".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Creates path and its parents; an existing folder is fine, an existing file is not.
bool EnsureFolder(const std::string& path, std::string* error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    // The second call reuses code, so if the check itself fails, its reason goes into the message.
    if (!code && std::filesystem::is_directory(path, code)) {
        return true;
    }
    if (error) {
        *error = "cannot create data folder '" + path +
                 "': " + (code ? code.message() : std::string("a file of that name is in the way"));
    }
    return false;
}

std::string CurrentFolder() {
    std::error_code code;
    const std::filesystem::path here = std::filesystem::current_path(code);
    return code ? std::string(".") : here.string();
}

// Tries the system's choice, then .local/share under HOME, then the working folder. The warn flag
// separates a first choice that failed from an XDG_DATA_HOME that is merely unset, which is normal
// and falls through to HOME without a log line.
std::string ResolveUserFolder() {
    std::string cause;
    bool warn = false;
#if defined(__linux__) && !defined(__ANDROID__)
    // SDL's rule, except that an empty XDG_DATA_HOME counts as unset, as the XDG rule says (SDL
    // would take it as a folder name and save in /Rungway).
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data != '\0') {
        const std::string path = WithoutTrailingSlash(std::string(data) + "/Rungway");
        if (EnsureFolder(path, &cause)) {
            return path;
        }
        warn = true;
    } else {
        cause = "XDG_DATA_HOME is not set";
    }
#else
    if (char* pref = SDL_GetPrefPath("", "Rungway")) {
        std::string path = WithoutTrailingSlash(pref);
        // SDL allocated the string, so it is copied first and then released with SDL's own
        // function.
        SDL_free(pref);
        return path;
    }
    cause = SDL_GetError();
    warn = true;
#endif
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        // Nowhere sensible is left; saving into the working folder beats losing progress.
        const std::string here = CurrentFolder();
        Log::Error("no per-user data folder (" + cause +
                   ") and HOME is not set; saving in the current folder " + here);
        return here;
    }
    const std::string path = WithoutTrailingSlash(std::string(home) + "/.local/share/Rungway");
    if (warn) {
        Log::Warning("no per-user data folder (" + cause + "); using " + path);
    }
    std::string error;
    if (!EnsureFolder(path, &error)) {
        // Saving will fail later with its own message; the path is still the right answer.
        Log::Error(error);
    }
    return path;
}

// -1 means that no lock is held; any other value is the open descriptor that holds it.
int& LockFd() {
    static int fd = -1;
    return fd;
}

}  // namespace

std::string DataFolder::Path() {
    std::optional<std::string>& chosen = Chosen();
    if (!chosen) {
        // Resolving may create folders and write log lines, so it happens once; later changes to
        // the environment have no effect until Reset.
        chosen = ResolveUserFolder();
    }
    return *chosen;
}

// An answer worked out from the environment is not stored, so a later Path or Set still decides
// for itself. It can differ from Path's: a folder under XDG_DATA_HOME that cannot be created is
// still named here, while Path moves on to HOME.
std::string DataFolder::PathWithoutCreating() {
    if (const std::optional<std::string>& chosen = Chosen()) {
        return *chosen;
    }
#if defined(__linux__) && !defined(__ANDROID__)
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data != '\0') {
        return WithoutTrailingSlash(std::string(data) + "/Rungway");
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return WithoutTrailingSlash(std::string(home) + "/.local/share/Rungway");
    }
    return CurrentFolder();
#else
    return Path();
#endif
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
    // Changed only once the folder is known to exist, so a failed Set leaves the earlier choice in
    // force.
    Chosen() = folder;
    return true;
}

DataFolder::LockState DataFolder::Lock(std::string* error) {
    // Needed because flock belongs to the opened file: a second open in this same process would
    // conflict with the first and report Busy.
    if (LockFd() >= 0) {
        return LockState::Held;
    }
    const std::string path = Path() + "/.lock";
    // O_CLOEXEC keeps the descriptor out of programs started from here, which could otherwise hold
    // the lock after this one lets go.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) {
            *error = "cannot create the lock file '" + path + "': " + std::strerror(errno);
        }
        return LockState::Failed;
    }
    // LOCK_NB makes a taken lock fail at once instead of waiting for the other program to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        // Busy is an ordinary answer and leaves error untouched.
        if (code == EWOULDBLOCK) {
            return LockState::Busy;
        }
        if (error) {
            *error = "cannot lock '" + path + "': " + std::strerror(code);
        }
        return LockState::Failed;
    }
    // The descriptor stays open on purpose, since closing it releases the lock. The system also
    // closes it when the process ends, so a .lock file left after a crash blocks nobody.
    LockFd() = fd;
    return LockState::Held;
}

void DataFolder::Unlock() {
    if (LockFd() >= 0) {
        ::close(LockFd());
        // The .lock file itself stays in the folder; only the lock on it is gone.
        LockFd() = -1;
    }
}

// Does nothing without the lock, as a temporary found then may belong to a save in progress
// elsewhere.
int DataFolder::RemoveLeftovers() {
    return LockFd() >= 0 ? FileIO::RemoveStaleTemporariesIn(Path()) : 0;
}

int DataFolder::RemoveLeftoversIfIdle(const std::string& folder) {
    const std::string path = folder + "/.lock";
    // Opened without O_CREAT, so that looking into a folder does not leave a lock file there.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // No lock file: no program that locks has run here, so none is writing now.
        return errno == ENOENT ? FileIO::RemoveStaleTemporariesIn(folder) : 0;
    }
    int removed = 0;
    // The lock is held during the removal, so no program that locks can start writing meanwhile.
    // If this process already holds the folder through Lock, the attempt fails and nothing is
    // removed.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        removed = FileIO::RemoveStaleTemporariesIn(folder);
    }
    ::close(fd);
    return removed;
}

void DataFolder::Reset() {
    // The lock goes together with the folder choice; otherwise the next Lock would report Held for
    // a folder no longer in use.
    Unlock();
    Chosen().reset();
}
