#pragma once

#include <iosfwd>

// "rungway save": the support tool for the player file.
//   show [--data-dir DIR]                     prints the decrypted player record as JSON
//   reset [--data-dir DIR] [--assets DIR]     writes a new player record
//   write FILE.json [--data-dir DIR]          encrypts a JSON player record into the player file
// argv[0] is the word "save". Returns 0 on success, 1 when a file is missing, damaged or not a
// record (one line on err, and no file changed), 2 for a bad command line. The save settings come
// from the environment as in the game.
int RunSaveTool(int argc, char** argv);
int RunSaveTool(int argc, char** argv, std::ostream& out, std::ostream& err);
