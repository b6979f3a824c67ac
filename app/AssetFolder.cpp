#include "app/AssetFolder.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <filesystem>
#include <system_error>

#ifndef RUNGWAY_ASSETS_FROM_PROGRAM
#error "RUNGWAY_ASSETS_FROM_PROGRAM must give the assets folder relative to the program's folder"
#endif

std::string FindAssetFolder(const std::string& given, std::string& error) {
    if (!given.empty()) {
        return given;
    }
    // SDL reads the program's own location, so a moved or installed build still finds its assets.
    char* base = SDL_GetBasePath();
    if (base == nullptr) {
        error = "the program's own folder is unknown; give the assets folder with --assets DIR";
        return {};
    }
    const std::filesystem::path program(base);
    SDL_free(base);
    // The build tree and a plain install keep the assets in share/rungway; a distribution package
    // puts games in games/ with their data in share/games/rungway.
    std::error_code ignored;
    std::filesystem::path folder = (program / RUNGWAY_ASSETS_FROM_PROGRAM).lexically_normal();
    const std::filesystem::path packaged = (program / "../share/games/rungway").lexically_normal();
    if (!std::filesystem::is_regular_file(folder / "Data.json", ignored) &&
        std::filesystem::is_regular_file(packaged / "Data.json", ignored)) {
        folder = packaged;
    }
    if (!std::filesystem::is_regular_file(folder / "Data.json", ignored)) {
        error = "no game assets beside the program (looked for " + (folder / "Data.json").string() +
                "); give the assets folder with --assets DIR";
        return {};
    }
    std::string path = folder.string();
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}
