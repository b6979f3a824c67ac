/*
 * Puts one file in place of another and makes that durable, with a Windows and a POSIX form chosen
 * at compile time. Replace comes first and SyncFolder second, since the sync can only cover a
 * rename already made. Both forms answer with 0 or an errno code, so callers need no
 * system-specific handling. Utf16Path stands outside the choice and supplies the paths of the
 * Windows form.
 */
#include "platform/storage/AtomicReplace.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#endif

#ifdef _WIN32

int AtomicReplace::Replace(const std::string& from, const std::string& to) {
    const std::u16string wideFrom = Utf16Path(from);
    const std::u16string wideTo = Utf16Path(to);
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(wideFrom.c_str()),
                    reinterpret_cast<const wchar_t*>(wideTo.c_str()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    // Translated to errno codes so that both systems report in the same terms; anything not listed
    // becomes a general I/O error.
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

int AtomicReplace::SyncFolder(const std::string&) {
    // MOVEFILE_WRITE_THROUGH already waited for the move to reach the disk.
    return 0;
}

#else

int AtomicReplace::Replace(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int AtomicReplace::SyncFolder(const std::string& folder) {
    // O_DIRECTORY makes the open fail when the path names something other than a folder.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    // The code is taken before close, which may set errno itself.
    const int code = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return code;
}

#endif

std::u16string AtomicReplace::Utf16Path(const std::string& utf8) {
    std::u16string out;
    // Enough for any input: a byte yields at most one unit, and a four-byte character only two.
    out.reserve(utf8.size());
    const auto byte = [&utf8](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = byte(i);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up, cannot start a
            // character.
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // Refuses a sequence cut off by the end of the text before any byte past it is read.
        bool valid = i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const unsigned char next = byte(i + static_cast<std::size_t>(k));
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
        // Least is indexed by the number of continuation bytes. C0 AF decodes to 0x2F, below the
        // 0x80 a two-byte form must reach, so it is refused. Only the lead is skipped, and AF then
        // becomes a second U+FFFD.
        if (!valid || code < Least[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // Surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose low
            // ten bits 0x200 give DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}
