#pragma once

#include <string>

// The folder the game's assets are read from: given when it is not empty, otherwise the one
// beside the program, where both the build tree and an install put them (<bin>/../share/rungway).
// Empty, with the reason in error, when that folder holds no Data.json.
std::string FindAssetFolder(const std::string& given, std::string& error);
