#pragma once

#include <string>

// The three values that protect the player file. Files written with other values cannot be read
// back. None of them, nor anything derived from them, may ever be logged or printed.
struct SaveSettings {
    static constexpr int PasswordLength = 15;
    static constexpr int SaltLength = 16;
    static constexpr int IvLength = 16;
    static constexpr int KeyDerivationIterations = 1000;
    static constexpr int KeyLength = 16;

    static constexpr const char* PasswordVariable = "RUNGWAY_SAVE_PASSWORD";
    static constexpr const char* SaltVariable = "RUNGWAY_SAVE_SALT";
    static constexpr const char* IvVariable = "RUNGWAY_SAVE_IV";

    // Printable ASCII, so the UTF-8 bytes are the characters themselves.
    std::string Password;
    std::string Salt;
    std::string Iv;

    // The built-in values.
    static SaveSettings Defaults();

    // The built-in values, each replaced by its environment variable when that is set. A value
    // that is not exactly the expected number of printable ASCII characters is refused with one
    // error line naming the variable and the length (never the value), and the default is kept.
    static SaveSettings FromEnvironment();

    bool operator==(const SaveSettings&) const = default;
};
