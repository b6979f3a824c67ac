/*
 * Loads a whole file into memory through SDL under a byte limit and turns each failure into a
 * result the caller can log. Read clears SDL's error text and hands over to ReadChecked, which
 * looks at the path, opens it, compares the size and then reads in a loop. Every refusal is built
 * by Refused, and exceptions thrown on the way are caught in Read and take the same route. Nothing
 * is kept between calls.
 */
#include "platform/storage/AssetFile.h"

#include <SDL_error.h>
#include <SDL_rwops.h>

#if !defined(__ANDROID__)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/storage/Text.h"

namespace {

struct RwClose {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

// Both path and cause are escaped, so a line break in a file name cannot split the error line.
ReadResult Refused(const std::string& path, decltype(ReadResult::Status) status, const std::string& cause) {
    ReadResult result;
    result.Status = status;
    result.Error = EscapedForLog(path) + ": cannot be read: " + EscapedForLog(cause);
    return result;
}

// Rounds up, so a limit is never shown as 0 MB: 1 byte gives 1 MB, and 1048577 bytes give 2 MB.
std::string Megabytes(std::size_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

ReadResult ReadChecked(const std::string& path, std::size_t limit) {
#if !defined(__ANDROID__)
    // Files inside an APK have no stat; everywhere else a folder or a pipe is told apart first,
    // since the C library opens a folder for reading and only the first read fails.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Copied at once, because later library calls may overwrite errno.
        const int code = errno;
        return Refused(path, code == ENOENT ? ReadResult::Status::Missing : ReadResult::Status::Failed,
                       std::strerror(code));
    }
    if (S_ISDIR(info.st_mode)) {
        return Refused(path, ReadResult::Status::Failed, "it is a folder, not a file");
    }
    if (!S_ISREG(info.st_mode)) {
        return Refused(path, ReadResult::Status::Failed, "it is not a regular file");
    }
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        return Refused(path, ReadResult::Status::Failed,
                       "it is larger than the " + Megabytes(limit) + " such a file may have");
    }
#endif
    const std::unique_ptr<SDL_RWops, RwClose> rw(SDL_RWFromFile(path.c_str(), "rb"));
    if (!rw) {
        return Refused(path, ReadResult::Status::Failed, SDL_GetError());
    }
    const Sint64 size = SDL_RWsize(rw.get());
    // Compared as signed values: a stream of unknown size reports a negative number, which must
    // pass here and be caught by the count after the loop.
    if (size > static_cast<Sint64>(limit)) {
        return Refused(path, ReadResult::Status::Failed,
                       "it is larger than the " + Megabytes(limit) + " such a file may have");
    }
    std::string bytes;
    // A stream that cannot tell its size is read in pieces up to one byte past the limit.
    bytes.resize(size >= 0 ? static_cast<std::size_t>(size) : 0);
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            // A known size ends the loop once the buffer is full. An unknown one grows it by 65536
            // up to limit + 1: with a limit of 100000 the buffer is 65536, then 100001 bytes, and
            // filling that last byte proves the file too long.
            if (size >= 0 || bytes.size() > limit) {
                break;
            }
            bytes.resize(std::min(limit + 1, bytes.size() + 65536));
        }
        const std::size_t got = SDL_RWread(rw.get(), bytes.data() + done, 1, bytes.size() - done);
        // Zero means the end of the stream or an error; for a known size the count below tells a
        // short read.
        if (got == 0) {
            break;
        }
        done += got;
    }
    if (done > limit) {
        return Refused(path, ReadResult::Status::Failed,
                       "it is larger than the " + Megabytes(limit) + " such a file may have");
    }
    // With an unknown size the buffer is usually larger than what was read, so only a known size
    // can be compared.
    if (size >= 0 && done != bytes.size()) {
        return Refused(path, ReadResult::Status::Failed,
                       "the read stopped after " + std::to_string(done) + " of " + std::to_string(size) +
                           " bytes" + (*SDL_GetError() ? std::string(": ") + SDL_GetError() : ""));
    }
    bytes.resize(done);
    ReadResult result;
    result.Status = ReadResult::Status::Ok;
    result.Text = std::move(bytes);
    return result;
}

}  // namespace

ReadResult AssetFile::Read(const std::string& path, std::size_t limit) {
    try {
        // A short read appends SDL's error text, which could otherwise be left over from an
        // earlier call.
        SDL_ClearError();
        return ReadChecked(path, limit);
    } catch (const std::exception& e) {
        return Refused(path, ReadResult::Status::Failed, e.what());
    } catch (...) {
        return Refused(path, ReadResult::Status::Failed, "an unknown error");
    }
}

bool AssetFile::Exists(const std::string& path) {
    // The temporary pointer closes the stream again at the end of the statement.
    return std::unique_ptr<SDL_RWops, RwClose>(SDL_RWFromFile(path.c_str(), "rb")) != nullptr;
}
