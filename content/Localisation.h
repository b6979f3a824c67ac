#pragma once

#include <string>
#include <vector>

// Which string table the texts come from: the settings' Language when set, otherwise the first of
// the system's preferred languages that has a table, otherwise English. The tables other than
// English are the text assets "Strings/<code>" (assets/strings/<code>.json), listed, one code a
// line, in the text asset "Strings".
namespace Localisation {

// Reads assets/strings/*.json into the catalogue. A table that cannot be read or is not one is
// left out with one warning: its language is not offered. English is built in and always there.
void RegisterTables(const std::string& assetsDir);

// The codes offered, English first.
std::vector<std::string> Available();
// The table's own name for its language ("Русский"); the code when the table has none.
std::string DisplayName(const std::string& code);
// The language the setting value names ("" is the system's choice).
std::string Resolve(const std::string& setting);

// Brings the string table in line with the loaded settings; cheap when nothing changed. Does
// nothing before the settings load.
void Sync();
// Chooses the table for this setting value at once.
void Apply(const std::string& setting);

}  // namespace Localisation
