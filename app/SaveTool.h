#pragma once

#include <iosfwd>

struct CommandLine;

// "rungway save": the support tool for the player file, with the save settings taken from the
// environment as in the game.
//   show [--file F]         prints the player record (of F, any copy, when given) as JSON; creates nothing
//   reset [--force]         writes a new player record
//   write FILE.json [--force]  encrypts a JSON player record into the player file
// reset and write refuse to replace a player file they cannot read unless forced, and keep the
// file they replace as pp.dat.bak. Returns 0 on success, 1 when a file is missing, damaged or not a
// record (one line on err, and no file changed).
int RunSaveTool(const CommandLine& line, std::ostream& out, std::ostream& err);
