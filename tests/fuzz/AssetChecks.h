#pragma once

#include <string_view>

#include "tests/fuzz/LoaderChecks.h"

// The readers of files a mod can replace, on arbitrary bytes: no crash, no exception, an accepted
// file in the range the game plays or draws, a refusal with a cause that is one safe line.

// A WAV file, decoded and then converted for a 48 kHz stereo device as the mixer plays it.
LoaderOutcome CheckWav(std::string_view bytes);
// A font file, rebuilt and then baked by stb_truetype both ways the game bakes one.
LoaderOutcome CheckFont(std::string_view bytes);
// An image file, through the PNG reader.
LoaderOutcome CheckPng(std::string_view bytes);
