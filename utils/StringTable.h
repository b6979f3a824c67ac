#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The player-facing texts by key, in the chosen language. English is built into the program (from
// assets/strings/en.json) and is every other table's fallback, so a text is never blank: a key a
// table lacks, or whose entry names other placeholders than the English one, shows in English
// (one warning per table when it is chosen). Texts take placeholders "{0}", "{1}", ... that
// Format fills, so a translation may put the values where its grammar needs them.
// Process-wide, main thread only.
class StringTable {
public:
    using Entries = std::map<std::string, std::string, std::less<>>;

    static constexpr const char* EnglishCode = "en";

    // A table's JSON: one object of key to text, both strings. False with one line naming the
    // problem (never a text) in error, entries untouched. Never throws.
    static bool Parse(std::string_view json, Entries& entries, std::string& error);

    // The text of key in the chosen language, else in English; a key English lacks is a
    // programmer's error: logged once and shown as the key.
    static const std::string& Get(std::string_view key);
    // Get(key) with {i} replaced by args[i]; a placeholder without an argument stays as written.
    static std::string Format(std::string_view key, std::initializer_list<std::string_view> args);
    static std::string Fill(std::string_view text, std::initializer_list<std::string_view> args);

    // Chooses the language code and its table (English needs none); counts the entries that fall
    // back to English and warns once when there are any.
    static void Use(std::string code, Entries entries);
    static const std::string& Code();
    // Changes with every Use, so labels know to read their texts again.
    static int Generation();

    // The placeholders a text names, as their numbers in ascending order, each once.
    static std::vector<int> Placeholders(std::string_view text);
    static const Entries& English();

    // The first of preferred ("ru_RU", "pt-BR", "de") whose language is among available ("en",
    // "ru"), matched by its letters before '_' or '-' without regard to case; English otherwise.
    static std::string Choose(const std::vector<std::string>& preferred,
                              const std::vector<std::string>& available);

    // Back to English (tests).
    static void Reset();
};
