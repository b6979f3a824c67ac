/*
 * Reads, replaces, copies, moves and removes whole files through POSIX calls, handing failures
 * back as text. A write goes through a Temporary, which owns the new file beside the target until
 * AtomicReplace renames it into place; the order write, fsync, close, rename, folder sync is what
 * keeps the old content intact until the new is complete. A process killed part way cannot run
 * that cleanup, so the stale-temporary functions later find the leftovers by the name pattern
 * Temporary gives them. The one piece of shared state is the injected test failure, which the next
 * write to reach that point consumes.
 */
#include "platform/storage/FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/AtomicReplace.h"
#include "platform/storage/ErrorOut.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// In a browser the files live in memory: the page copies them to IndexedDB when asked (and when
// it is hidden or closed). Every finished change asks.
void Persist() {
#ifdef __EMSCRIPTEN__
    // A page that defines no rungwayPersist is tolerated: the call is skipped and the files stay
    // in memory.
    EM_ASM({
        if (Module.rungwayPersist) {
            Module.rungwayPersist();
        }
    });
#endif
}

// Atomic: a background writer may be the one to consume it.
std::atomic<FileIO::FailurePoint> injectedFailure = FileIO::FailurePoint::None;

// Consumes the injected failure if it is the one asked about.
bool Injected(FileIO::FailurePoint point) {
    // compare_exchange_strong overwrites its first argument on a mismatch, hence the copy. Asking
    // about None has to be ruled out separately, because it would match the idle state and report
    // a failure.
    FileIO::FailurePoint expected = point;
    return point != FileIO::FailurePoint::None &&
           injectedFailure.compare_exchange_strong(expected, FileIO::FailurePoint::None);
}

// Takes the code as an argument instead of reading errno, which building the strings or closing a
// descriptor may already have changed.
std::string SystemError(const std::string& what, const std::string& path, int code) {
    return what + " '" + path + "': " + std::strerror(code);
}

// "save" gives ".", "/save" gives "/" and "/d/save" gives "/d". The root needs its own case
// because cutting at slash 0 would leave an empty string.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// write may accept fewer bytes than asked: of 10 bytes it may take 6, and the next round offers
// the 4 from offset 6. On false, errno still holds the cause, so callers must read it before
// anything else. Empty text succeeds without a write.
bool WriteAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// Owns a temporary file until it has been renamed into place.
class Temporary {
public:
    // mkostemp fills in the XXXXXX in place, so it needs a writable, null-terminated buffer, and
    // the real name is copied back from it. Starting from the target's path keeps both in one
    // folder, as a rename within one file system requires.
    explicit Temporary(const std::string& target) : _name(target + ".tmp-XXXXXX") {
        std::vector<char> pattern(_name.begin(), _name.end());
        pattern.push_back('\0');
        _fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        _openError = errno;
        if (_fd >= 0) {
            _name = pattern.data();
        }
    }
    // Runs on the early returns of WriteAllTextAtomic as well, so those need no cleanup of their
    // own.
    ~Temporary() {
        Close();
        if (!_kept) {
            ::unlink(_name.c_str());
        }
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool Open() const { return _fd >= 0; }
    int OpenError() const { return _openError; }
    int Fd() const { return _fd; }
    const std::string& Name() const { return _name; }
    // The descriptor is forgotten before close is called, so the destructor cannot close the same
    // number again, even after a failure. By then the number might belong to another file. A
    // second call returns true.
    bool Close() {
        if (_fd < 0) {
            return true;
        }
        const int fd = _fd;
        _fd = -1;
        return ::close(fd) == 0;
    }
    // Call only once the rename has succeeded; earlier, a later failure would leave the temporary
    // behind.
    void Keep() { _kept = true; }

private:
    std::string _name;
    int _fd = -1;
    int _openError = 0;
    bool _kept = false;
};

}  // namespace

// The result starts as Failed, so the error paths below need only fill in Error; Ok is set at the
// very end, once the whole text is there.
ReadResult FileIO::ReadAllText(const std::string& path, std::size_t limit) {
    ReadResult result;
    // O_NONBLOCK keeps open from waiting on a pipe; it changes nothing for a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        // Only ENOENT means absent. Something like a permission error stays Failed, so that a
        // caller does not take an unreadable file for a missing one and write over it.
        result.Status = code == ENOENT ? ReadResult::Status::Missing : ReadResult::Status::Failed;
        result.Error = SystemError("cannot open", path, code);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        result.Error = SystemError("cannot read", path, code);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        // A pipe or device could block or never end.
        ::close(fd);
        result.Error =
            "cannot read '" + path + "': " + (S_ISDIR(info.st_mode) ? "it is a folder" : "not a file");
        return result;
    }
    // A file of exactly limit bytes passes: with a limit of 100, 100 is read and 101 is refused.
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        result.TooLarge = true;
        result.Error = "'" + path + "' is " + std::to_string(info.st_size) + " bytes, more than the " +
                       std::to_string(limit) + " such a file may have";
        return result;
    }
    std::string text;
    // The size is only a hint for the allocation. The loop reads until read returns 0, so a file
    // that shrinks or grows meanwhile is still taken to its actual end.
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int code = errno;
            ::close(fd);
            result.Error = SystemError("cannot read", path, code);
            return result;
        }
        text.append(buffer, static_cast<size_t>(count));
        // Checked after each chunk, so the text never exceeds the limit by more than one buffer.
        if (text.size() > limit) {
            // It grew while being read.
            ::close(fd);
            result.TooLarge = true;
            result.Error =
                "'" + path + "' is more than the " + std::to_string(limit) + " bytes such a file may have";
            return result;
        }
    }
    ::close(fd);
    result.Status = ReadResult::Status::Ok;
    result.Text = std::move(text);
    return result;
}

bool FileIO::WriteAllTextAtomic(const std::string& path, std::string_view text, std::string* error) {
    return WriteAllTextAtomic(path, text, error, WriteOptions{});
}

bool FileIO::WriteAllTextAtomic(const std::string& path, std::string_view text, std::string* error,
                                const WriteOptions& options) {
    Temporary temporary(path);
    if (!temporary.Open()) {
        SetError(error, SystemError("cannot create a temporary file next to", path, temporary.OpenError()));
        return false;
    }
    // Leaves half the text in the temporary, 5 bytes of 10, to imitate a write that broke off.
    if (Injected(FailurePoint::Write)) {
        WriteAll(temporary.Fd(), text.substr(0, text.size() / 2));
        SetError(error, SystemError("cannot write", temporary.Name(), EIO));
        return false;
    }
    if (!WriteAll(temporary.Fd(), text)) {
        // Copied first, because building the message may allocate and change errno.
        const int code = errno;
        SetError(error, SystemError("cannot write", temporary.Name(), code));
        return false;
    }
    // Must come before the rename: otherwise a power cut could leave the new name pointing at data
    // that never reached the disk.
    if (options.Sync && ::fsync(temporary.Fd()) != 0) {
        const int code = errno;
        SetError(error, SystemError("cannot sync", temporary.Name(), code));
        return false;
    }
    // Some file systems report a delayed write error only at close, so the result is checked while
    // the old file is still in place.
    if (!temporary.Close()) {
        const int code = errno;
        SetError(error, SystemError("cannot close", temporary.Name(), code));
        return false;
    }
    if (Injected(FailurePoint::Rename)) {
        SetError(error, SystemError("cannot rename a temporary file onto", path, EIO));
        return false;
    }
    if (const int code = AtomicReplace::Replace(temporary.Name(), path); code != 0) {
        SetError(error, SystemError("cannot rename a temporary file onto", path, code));
        return false;
    }
    // The new content is in place from here on, so nothing below may turn the result into false.
    temporary.Keep();
#ifdef __EMSCRIPTEN__
    Persist();
#else
    if (!options.Sync) {
        return true;
    }
    // Makes the rename itself durable; without it a power cut can bring the old entry back.
    const std::string folder = FolderOf(path);
    if (const int code = AtomicReplace::SyncFolder(folder); code != 0) {
        const std::string warning = SystemError("cannot sync folder", folder, code);
        if (options.Warning) {
            *options.Warning = warning;
        } else {
            Log::Warning(warning);
        }
    }
#endif
    return true;
}

// Holds the whole source in memory, with no size limit. A missing source is a failure like any
// other.
bool FileIO::CopyFile(const std::string& from, const std::string& to, std::string* error) {
    ReadResult source = ReadAllText(from);
    if (source.Status != ReadResult::Status::Ok) {
        SetError(error, std::move(source.Error));
        return false;
    }
    return WriteAllTextAtomic(to, source.Text, error);
}

bool FileIO::MoveFile(const std::string& from, const std::string& to, std::string* error) {
    const int code = AtomicReplace::Replace(from, to);
    if (code == 0) {
        return true;
    }
    SetError(error, SystemError("cannot rename", from, code) + " to '" + to + "'");
    return false;
}

// stat follows symbolic links, so a dangling link counts as absent. False can also mean that the
// path could not be examined, for instance for lack of permission on a parent folder.
bool FileIO::Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool FileIO::RemoveFile(const std::string& path, std::string* error) {
    if (::unlink(path.c_str()) == 0) {
        Persist();
        return true;
    }
    // Already absent counts as success but skips Persist, since nothing changed.
    if (errno == ENOENT) {
        return true;
    }
    const int code = errno;
    SetError(error, SystemError("cannot remove", path, code));
    return false;
}

namespace {

// Must match the name built in the Temporary constructor; if only one of them changes, leftovers
// are no longer found.
constexpr std::string_view TemporarySuffix = ".tmp-";
// mkostemp replaces XXXXXX with this many letters and digits.
constexpr size_t TemporaryTail = 6;

// A path ending in a slash gives an empty name, which RemoveTemporariesMatching takes to mean
// every temporary in the folder.
std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True for anything + ".tmp-XXXXXX".
bool HasTemporarySuffix(std::string_view name) {
    // Something must precede the 11 characters of the suffix: "a.tmp-abc123" qualifies,
    // ".tmp-abc123" alone does not.
    if (name.size() <= TemporarySuffix.size() + TemporaryTail) {
        return false;
    }
    for (const char c : name.substr(name.size() - TemporaryTail)) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) {
            return false;
        }
    }
    return name.substr(name.size() - TemporaryTail - TemporarySuffix.size(), TemporarySuffix.size()) ==
           TemporarySuffix;
}

// Declared early for the two public functions below; the unnamed namespace blocks of one source
// file are the same namespace.
int RemoveTemporariesMatching(const std::string& folder, const std::string& base);

// True for base + ".tmp-XXXXXX" and base + "." + anything + ".tmp-XXXXXX".
bool IsTemporaryOf(std::string_view name, std::string_view base) {
    // This length check also keeps the size subtractions below from wrapping around.
    if (name.size() < base.size() + TemporarySuffix.size() + TemporaryTail) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - TemporaryTail);
    for (const char c : tail) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) {
            return false;
        }
    }
    const std::string_view head = name.substr(0, name.size() - TemporaryTail);
    if (head.substr(head.size() - TemporarySuffix.size()) != TemporarySuffix) {
        return false;
    }
    const std::string_view stem = head.substr(0, head.size() - TemporarySuffix.size());
    // With base "save", the stems "save" and "save.bak" match. "save2" does not, as its character
    // at index 4 is no dot, nor does "save.", which has nothing after the dot.
    return stem == base ||
           (stem.size() > base.size() + 1 && stem.substr(0, base.size()) == base && stem[base.size()] == '.');
}

}  // namespace

int FileIO::RemoveStaleTemporariesIn(const std::string& folder) {
    return RemoveTemporariesMatching(folder, {});
}

int FileIO::RemoveStaleTemporaries(const std::string& path) {
    return RemoveTemporariesMatching(FolderOf(path), NameOf(path));
}

namespace {

// Every temporary of base in folder, or every temporary at all when base is empty.
int RemoveTemporariesMatching(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        if (errno != ENOENT) {
            Log::Warning(SystemError("cannot list", folder, errno));
        }
        return 0;
    }
    // Collect first: removing entries while readdir walks the folder may skip or repeat some.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (base.empty() ? HasTemporarySuffix(entry->d_name) : IsTemporaryOf(entry->d_name, base)) {
            stale.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : stale) {
        const std::string full = folder + "/" + name;
        struct stat info {};
        // lstat judges a symbolic link itself, not its target, so links are passed over along with
        // folders, whatever their names.
        if (::lstat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        // A file that vanished since the listing is neither counted nor logged.
        if (::unlink(full.c_str()) == 0) {
            ++removed;
        } else if (errno != ENOENT) {
            Log::Warning(SystemError("cannot remove the leftover temporary", full, errno));
        }
    }
    return removed;
}

}  // namespace

// Replaces an injection not yet consumed; None cancels it.
void FileIO::SetFailureForTests(FailurePoint point) {
    injectedFailure.store(point);
}
