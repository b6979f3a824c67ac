/*
 * Reads the words a web page passes into a CommandLine, taking a smaller set of options than the
 * desktop parser. One pass runs from left to right, and the simulator's options are known only
 * after the word "sim". The first word that does not fit writes one line to err and returns 2;
 * what earlier words stored in line stays there.
 */
#include "app/PageArguments.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <system_error>

namespace {

// Stores the number before checking its range, so value may hold a refused number when the result
// is false.
template <class T>
bool Number(const std::string& text, T& value, T low, T high) {
    const char* end = text.data() + text.size();
    const auto [at, problem] = std::from_chars(text.data(), end, value);
    return !text.empty() && problem == std::errc() && at == end && value >= low && value <= high;
}

// The float form of from_chars is missing from this libc++: strtof, checked for the whole word.
bool Fraction(const std::string& text, float& value) {
    // The first character must be a digit or a point, which keeps out the signs, blanks, "nan" and
    // "inf" that strtof would accept. A lone "." converts nothing and fails the check of the end.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
        return false;
    }
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && value >= 0 && value <= 1;
}

}  // namespace

std::optional<int> ParsePageArguments(const std::vector<std::string>& words, CommandLine& line,
                                      std::ostream& err) {
    const auto refuse = [&err](const std::string& why) {
        err << "rungway: " << why << "\n";
        return std::optional<int>(2);
    };
    bool sim = false;
    bool levelChosen = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        std::string value;
        bool hasValue = false;
        // Splits "--seed=5" into "--seed" and "5" at the first equals sign, so a folder name may
        // contain others.
        if (const std::size_t equals = word.find('=');
            word.starts_with("--") && equals != std::string::npos) {
            value = word.substr(equals + 1);
            word.resize(equals);
            hasValue = true;
        }
        // Gives the text after the equals sign or else takes the next word, moving i past it, so
        // each option may call it only once. It fails when no word is left.
        const auto next = [&]() -> bool {
            if (hasValue) {
                return true;
            }
            if (i + 1 >= words.size()) {
                return false;
            }
            value = words[++i];
            return true;
        };
        if (word == "sim" && !hasValue && !sim) {
            sim = true;
            line.Command = CommandLine::Kind::Sim;
        } else if (word == "-q" || word == "-v" || word == "-vv") {
            // Two choices are refused even when they agree: "-v -v" is an error here, and the
            // event trace needs "-vv".
            if (levelChosen) {
                return refuse(word + " excludes another choice of the log level");
            }
            levelChosen = true;
            line.LogLevel = word == "-q"   ? LogChoice::Error
                            : word == "-v" ? LogChoice::Info
                                           : LogChoice::Events;
        } else if (word == "--log-level") {
            if (!next() || levelChosen) {
                return refuse("--log-level needs one level and no other choice of it");
            }
            levelChosen = true;
            if (value == "error") {
                line.LogLevel = LogChoice::Error;
            } else if (value == "warning") {
                line.LogLevel = LogChoice::Warning;
            } else if (value == "info") {
                line.LogLevel = LogChoice::Info;
            } else if (value == "events") {
                line.LogLevel = LogChoice::Events;
            } else {
                return refuse("--log-level: " + value + " is not error, warning, info or events");
            }
        } else if (word == "--assets" || word == "--data-dir") {
            if (!next() || value.empty()) {
                return refuse(word + " needs a folder");
            }
            (word == "--assets" ? line.AssetsDir : line.DataDir) = value;
        } else if (word == "--seed") {
            std::uint64_t seed = 0;
            if (!next() || !Number(value, seed, std::uint64_t{0}, UINT64_MAX)) {
                return refuse("--seed: " + value + " is not in range 0 to 18446744073709551615");
            }
            line.Seed = seed;
        } else if (sim && word == "--races") {
            if (!next() || !Number(value, line.SimRaces, 1, 1000000)) {
                return refuse("--races: " + value + " is not in range 1 to 1000000");
            }
        } else if (sim && word == "--difficulty") {
            int difficulty = 0;
            if (!next() || !Number(value, difficulty, 0, 1000) || line.SimCampaign) {
                return refuse("--difficulty: " + value +
                              " is not in range 0 to 1000, or --campaign was given");
            }
            line.SimDifficulty = difficulty;
        } else if (sim && word == "--campaign" && !hasValue) {
            // Tests whether a difficulty is set, so 0 counts too. The branch above covers the
            // opposite order of the two options.
            if (line.SimDifficulty) {
                return refuse("--campaign excludes --difficulty");
            }
            line.SimCampaign = true;
        } else if (sim && word == "--skill") {
            if (!next() || !Fraction(value, line.SimSkill)) {
                return refuse("--skill: " + value + " is not in range 0 to 1");
            }
        } else {
            // Also reached by simulator options before "sim", a second "sim" and "--campaign=1".
            // The message quotes the word as passed, with its value.
            return refuse("the page passed " + words[i] + ", which the browser build does not take");
        }
    }
    return std::nullopt;
}
