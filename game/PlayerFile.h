#pragma once

#include <string>
#include <string_view>

#include "game/DataConfigAsset.h"
#include "game/SaveRecords.h"
#include "game/SaveSettings.h"

// The encrypted form of the player file, with no file access and no logging, shared by the game
// and the save tool. Text: Base64 (standard alphabet, '=' padding, one line) of the AES-128-CBC
// ciphertext of the UTF-8 JSON, zero-padded to a whole number of 16-byte blocks (no extra block
// when it already is one); the key is PBKDF2-HMAC-SHA1 of the password and salt, 1000 iterations,
// 16 bytes. Error texts give the cause and sizes only, never key, IV or plaintext.
class PlayerFile {
public:
    // The file text for json. False only when the crypto library fails.
    static bool Encode(std::string_view json, const SaveSettings& settings, std::string& fileText,
                       std::string& error);

    // The JSON text of a file, its trailing NULs removed. Trailing whitespace of the file (an
    // editor's newline) is ignored. Fails on an empty file, text that is not Base64, a length that
    // is not whole blocks, a result that is not UTF-8 or that holds a NUL before its trailing NULs.
    static bool Decode(std::string_view fileText, const SaveSettings& settings, std::string& json,
                       std::string& error);

    // Decode, then parse the JSON into a player record.
    static bool DecodeRecord(std::string_view fileText, const SaveSettings& settings,
                             PlayerSaveDataObject& record, std::string& error);

    // A player record as a new player starts it; config supplies the ladder capacity and rating.
    static PlayerSaveDataObject NewRecord(const DataConfigAsset& config);
};
