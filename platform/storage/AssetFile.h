#pragma once

#include <cstddef>
#include <string>

#include "platform/storage/FileIO.h"

// The one reader of the files the game ships or a mod replaces (configuration, base data, bot
// patterns, sounds, fonts, images). It goes through SDL's file abstraction, which also reads from
// an Android APK and a browser's preloaded file system, so every platform sees the same checks.
class AssetFile {
public:
    // Upper bounds per kind, in bytes; generous for any real file of that kind.
    static constexpr std::size_t JsonLimit = 1u << 20;
    static constexpr std::size_t SoundLimit = 32u << 20;
    static constexpr std::size_t FontLimit = 32u << 20;
    static constexpr std::size_t ImageLimit = 16u << 20;

    // Reads the whole file at path. The size is checked against limit before anything is
    // allocated; a folder, a device, a file over limit, a read cut short and any exception (out of
    // memory included) become Status Failed with one escaped line in Error: "PATH: cannot be read: CAUSE".
    // Status Missing when nothing is at path. Never throws.
    static ReadResult Read(const std::string& path, std::size_t limit);
    // Whether a file can be opened at path (inside an APK too), without reading it.
    static bool Exists(const std::string& path);
};
