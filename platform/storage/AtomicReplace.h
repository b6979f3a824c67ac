#pragma once

#include <string>

// The one step of an atomic file write that differs between systems: putting a finished file in
// place of another in the same folder, so that after a crash either the old or the new one is
// there, and making that step durable.
//
// POSIX (Linux, Android, the browser's file system): rename(), which replaces the target, then an
// fsync of the folder. Windows, written for the day it is built: rename() there refuses to replace
// an existing file (every save after the first would fail) and a folder cannot be synced, so the
// replace is MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH, which returns
// once the move is on disk, and the folder step does nothing.
class AtomicReplace {
public:
    // Moves from onto to, replacing any file there. 0, or an errno code naming the cause.
    static int Replace(const std::string& from, const std::string& to);
    // Makes a replace in folder survive a power cut. 0, or an errno code.
    static int SyncFolder(const std::string& folder);
    // A UTF-8 path as the UTF-16 that Windows' wide functions take; bytes that are not UTF-8
    // become U+FFFD. Portable, so that it is tested where the Windows form is not built.
    static std::u16string Utf16Path(const std::string& utf8);
};
