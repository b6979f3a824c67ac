/*
 * Keeps one process-wide language state and answers text lookups from it. Parse turns JSON into a
 * table, and Use prunes that table against English before installing it, so a lookup can trust
 * what it finds there and otherwise falls through to English, then to the key itself. Fill and
 * Placeholders read the same placeholder syntax and must stay in step, because Use compares
 * placeholders to decide whether a translation can be filled.
 */
#include "utils/StringTable.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Log.h"

extern const char* const RungwayEnglishStrings;

namespace {

// Chosen stays empty while English is active. Unknown holds keys already reported, and Get returns
// references into it.
struct State {
    std::string Code = StringTable::EnglishCode;
    StringTable::Entries Chosen;
    int Generation = 0;
    std::set<std::string, std::less<>> Unknown;
};

State& Current() {
    static State state;
    return state;
}

// Cuts at the first separator and lowers the rest: "ru_RU" and "RU" both give "ru". The cast
// matters because tolower is undefined for negative char values.
std::string LowerLanguage(std::string_view code) {
    std::string language;
    for (const char c : code) {
        if (c == '_' || c == '-' || c == '.' || c == '@') {
            break;
        }
        language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return language;
}

// Keeps a log message on one line and its quotes balanced: at most 40 bytes, with quotes, control
// and non-ASCII bytes shown as '?'.
std::string EscapedKey(std::string_view key) {
    std::string shown;
    for (const char c : key.substr(0, 40)) {
        const unsigned char u = static_cast<unsigned char>(c);
        shown.push_back(u >= 0x20 && u < 0x7f && c != '"' ? c : '?');
    }
    return shown;
}

}  // namespace

bool StringTable::Parse(std::string_view json, Entries& entries, std::string& error) {
    nlohmann::json parsed;
    try {
        // Depth 2 at most: deeper text is refused while it is read.
        parsed = nlohmann::json::parse(json.begin(), json.end(),
                                       [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                                           // Keys of the outer object arrive at depth 1. In
                                           // {"Place": {"x": {"y": "z"}}} the key y arrives at
                                           // depth 3 and throws; a single inner object gets
                                           // through and is refused below as not a string.
                                           if (depth > 2) {
                                               throw std::invalid_argument("nested");
                                           }
                                           return true;
                                       });
    } catch (const nlohmann::json::parse_error& e) {
        error = "not JSON (syntax error at byte " + std::to_string(e.byte) + ")";
        return false;
    } catch (const std::exception&) {
        // Reached by the callback's own exception and by numbers too large for the parser, neither
        // of which is a parse_error.
        error = "not a JSON object of texts (a value is nested or out of range)";
        return false;
    }
    if (!parsed.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Collected apart, so a bad entry halfway through leaves the caller's table untouched.
    Entries read;
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        if (!it.value().is_string()) {
            error = "the entry \"" + EscapedKey(it.key()) + "\" is not a string";
            return false;
        }
        read[it.key()] = it.value().get<std::string>();
    }
    entries = std::move(read);
    return true;
}

const StringTable::Entries& StringTable::English() {
    static const Entries english = [] {
        Entries entries;
        std::string error;
        // On failure entries stays empty, so lookups that reach English end up showing their keys.
        if (!Parse(RungwayEnglishStrings, entries, error)) {
            Log::Error("Strings: the built-in English table is not valid (" + error + ")");
        }
        return entries;
    }();
    return english;
}

const std::string& StringTable::Get(std::string_view key) {
    State& state = Current();
    if (const auto it = state.Chosen.find(key); it != state.Chosen.end()) {
        return it->second;
    }
    const Entries& english = English();
    if (const auto it = english.find(key); it != english.end()) {
        return it->second;
    }
    // Set nodes do not move on insertion, so the returned reference lasts until Reset; one into
    // Chosen lasts only until the next Use or Reset.
    auto [unknown, added] = state.Unknown.emplace(key);
    if (added) {
        Log::Error("Strings: no text has the key \"" + EscapedKey(key) +
                   "\"; add it to assets/strings/en.json");
    }
    return *unknown;
}

std::string StringTable::Fill(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            std::size_t end = i + 1;
            int index = 0;
            // At most three digits are read, so index cannot exceed 999 or overflow; "{1234}"
            // stays plain text.
            while (end < text.size() && end < i + 4 && std::isdigit(static_cast<unsigned char>(text[end]))) {
                index = index * 10 + (text[end] - '0');
                ++end;
            }
            if (end > i + 1 && end < text.size() && text[end] == '}' &&
                static_cast<std::size_t>(index) < args.size()) {
                out.append(*(args.begin() + index));
                // Leaves i on the closing brace for the loop to step past. The inserted argument
                // is not scanned again, so braces inside it stay literal.
                i = end;
                continue;
            }
        }
        // A brace that opens no placeholder is copied alone and scanning resumes right after it:
        // "{{0}" with "a" gives "{a".
        out.push_back(text[i]);
    }
    return out;
}

std::string StringTable::Format(std::string_view key, std::initializer_list<std::string_view> args) {
    return Fill(Get(key), args);
}

std::vector<int> StringTable::Placeholders(std::string_view text) {
    std::set<int> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') {
            continue;
        }
        std::size_t end = i + 1;
        int index = 0;
        while (end < text.size() && end < i + 4 && std::isdigit(static_cast<unsigned char>(text[end]))) {
            index = index * 10 + (text[end] - '0');
            ++end;
        }
        if (end > i + 1 && end < text.size() && text[end] == '}') {
            found.insert(index);
        }
    }
    return {found.begin(), found.end()};
}

void StringTable::Use(std::string code, Entries entries) {
    State& state = Current();
    const Entries& english = English();
    std::vector<std::string> fallback;
    int unknown = 0;
    for (const auto& [key, text] : english) {
        const auto it = entries.find(key);
        if (it == entries.end()) {
            // Compared as sets of numbers, so a translation may reorder or repeat placeholders. A
            // mismatched entry is erased to make Get fall through to English.
            fallback.push_back(key);
        } else if (Placeholders(it->second) != Placeholders(text)) {
            fallback.push_back(key);
            entries.erase(it);
        }
    }
    for (auto it = entries.begin(); it != entries.end();) {
        if (english.count(it->first) == 0) {
            ++unknown;
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    // English is exempt, since it may be passed an empty table, which would list all its keys as
    // lacking.
    if (code != EnglishCode && (!fallback.empty() || unknown > 0)) {
        std::string listed;
        for (std::size_t i = 0; i < fallback.size() && i < 5; ++i) {
            listed += (i ? ", " : "") + fallback[i];
        }
        if (fallback.size() > 5) {
            listed += ", ...";
        }
        std::string line = "Strings: the \"" + EscapedKey(code) + "\" table";
        if (!fallback.empty()) {
            line += " lacks " + std::to_string(fallback.size()) +
                    " text(s) or has them with other placeholders (" + listed + "); they show in English";
        }
        if (unknown > 0) {
            line += std::string(fallback.empty() ? "" : ", and") + " has " + std::to_string(unknown) +
                    " key(s) English has not, which are ignored";
        }
        Log::Warning(line);
    }
    state.Code = code.empty() ? std::string(EnglishCode) : std::move(code);
    // Tests state.Code because code may just have been moved from.
    state.Chosen = state.Code == EnglishCode ? Entries{} : std::move(entries);
    ++state.Generation;
}

const std::string& StringTable::Code() {
    return Current().Code;
}

int StringTable::Generation() {
    return Current().Generation;
}

std::string StringTable::Choose(const std::vector<std::string>& preferred,
                                const std::vector<std::string>& available) {
    for (const std::string& wanted : preferred) {
        const std::string language = LowerLanguage(wanted);
        for (const std::string& code : available) {
            // An empty language, as from "" or "_RU", must not match an equally empty code.
            if (!language.empty() && LowerLanguage(code) == language) {
                return code;
            }
        }
    }
    return EnglishCode;
}

void StringTable::Reset() {
    State& state = Current();
    // The counter survives the wipe and moves on, so a label holding an older number still sees a
    // change.
    const int generation = state.Generation;
    state = State{};
    state.Generation = generation + 1;
}
