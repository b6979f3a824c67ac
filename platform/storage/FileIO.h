#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ReadResult {
    // Missing: no such file. Failed: something is there but cannot be read (a folder, no
    // permission, an I/O error) and must not be overwritten.
    enum class Status { Ok, Missing, Failed } Status = Status::Failed;
    // The whole file, byte for byte; empty unless Ok.
    std::string Text;
    // Why it was not Ok: path and system message.
    std::string Error;
    // Failed because the file is larger than the reader's limit (nothing of it was read).
    bool TooLarge = false;
};

// Whole-file I/O on POSIX (open, write, fsync, rename): the targets are Linux and Android. The
// replacing step goes through AtomicReplace, which also has the form Windows needs.
// Paths are plain byte strings. Main thread only: a failed folder sync goes to the log.
class FileIO {
public:
    // A file larger than limit bytes is not read: Failed with TooLarge set.
    static ReadResult ReadAllText(const std::string& path, std::size_t limit = SIZE_MAX);

    // Replaces path with text so that a crash or power cut leaves either the old file or the new
    // one, never a mix: writes a uniquely named temporary in the same folder, fsyncs it, renames it
    // over path, then fsyncs the folder. The file is created with mode 0600 (player data is
    // private). On failure returns false with the cause in *error, removes the temporary and leaves
    // any previous file untouched. A failed folder fsync after the rename only logs a warning: the
    // new content is already in place and the old one cannot be brought back.
    static bool WriteAllTextAtomic(const std::string& path, std::string_view text,
                                   std::string* error = nullptr);

    // Sync false skips both fsyncs, for a scratch folder whose files need not outlive a power
    // cut. With Warning set, a failed folder sync goes there instead of the log, so that the write
    // may run on another thread.
    struct WriteOptions {
        bool Sync = true;
        std::string* Warning = nullptr;
    };
    static bool WriteAllTextAtomic(const std::string& path, std::string_view text, std::string* error,
                                   const WriteOptions& options);

    // Writes a copy of from to to (atomically, as above). False with the cause when from cannot be
    // read or to cannot be written.
    static bool CopyFile(const std::string& from, const std::string& to, std::string* error = nullptr);

    // Renames from to to, replacing any file there (same file system). False with the cause.
    static bool MoveFile(const std::string& from, const std::string& to, std::string* error = nullptr);

    // True when anything (file or folder) is at path.
    static bool Exists(const std::string& path);

    // True when nothing is left at path: removed now, or already absent. Does not remove folders.
    static bool RemoveFile(const std::string& path, std::string* error = nullptr);

    // Removes the temporaries that a write killed part way left beside path: files in its folder
    // named like path, or like a copy of it (path + ".anything"), followed by the ".tmp-XXXXXX"
    // suffix of WriteAllTextAtomic. Returns how many were removed; failures are logged and skipped.
    // Only for a folder that no other process is writing to at the moment.
    static int RemoveStaleTemporaries(const std::string& path);
    // The same for every file in folder: each regular file whose name ends with the ".tmp-XXXXXX"
    // suffix. Only for a folder that no other process is writing to at the moment.
    static int RemoveStaleTemporariesIn(const std::string& folder);

    // Makes the next WriteAllTextAtomic fail at this point as if the system had refused: Write
    // after part of the text reached the temporary, Rename after the temporary is complete and
    // synced. One-shot, whichever thread writes next; tests only.
    enum class FailurePoint { None, Write, Rename };
    static void SetFailureForTests(FailurePoint point);
};
