/*
 * Turns the JSON of a player record into file text and back, working in memory only. Encode
 * derives the key, pads, encrypts and writes Base64; Decode undoes this in reverse, and the first
 * check that fails ends it with an error text. Both take the key from DeriveKey, which keeps the
 * last one in a cache shared by the whole process and guarded by a mutex. DecodeRecord adds the
 * JSON parse on top.
 */
#include "game/PlayerFile.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/Crypto.h"
#include "platform/storage/Text.h"

namespace {

constexpr size_t BlockSize = 16;

// A view of the text's own bytes, not a copy: the text must outlive the span.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The last derived key, kept in memory only: every save and load derives the same one, and the
// derivation is deliberately slow.
struct DerivedKey {
    std::string Password;
    std::string Salt;
    std::vector<uint8_t> Key;
};

// The reference is to shared state with no lock of its own; use it only while holding DeriveKey's
// mutex.
DerivedKey& LastKey() {
    static DerivedKey last;
    return last;
}

bool DeriveKey(const SaveSettings& settings, std::vector<uint8_t>& key, std::string& error) {
    // Saves are encoded on the save writer's thread, loads on the main thread.
    static std::mutex lock;
    const std::lock_guard hold(lock);
    DerivedKey& last = LastKey();
    // An empty Key means nothing has been cached yet. Password and salt must both match, since
    // either one changes the key.
    if (!last.Key.empty() && last.Password == settings.Password && last.Salt == settings.Salt) {
        key = last.Key;
        return true;
    }
    key = Pbkdf2HmacSha1(settings.Password, settings.Salt, SaveSettings::KeyDerivationIterations,
                         SaveSettings::KeyLength);
    // Checked before the cache is written, so a failed derivation is not remembered and the next
    // call tries again.
    if (key.size() != static_cast<size_t>(SaveSettings::KeyLength)) {
        error = "the key derivation failed";
        return false;
    }
    last = {settings.Password, settings.Salt, key};
    return true;
}

std::string_view WithoutTrailingWhitespace(std::string_view text) {
    const size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace

bool PlayerFile::Encode(std::string_view json, const SaveSettings& settings, std::string& fileText,
                        std::string& error) {
    std::vector<uint8_t> key;
    if (!DeriveKey(settings, key, error)) {
        return false;
    }
    std::vector<uint8_t> plain(json.begin(), json.end());
    // Rounds up to whole blocks: 33 bytes become (33 + 15) / 16 * 16 = 48, while 32 stay 32.
    plain.resize((plain.size() + BlockSize - 1) / BlockSize * BlockSize, 0);
    std::vector<uint8_t> cipher;
    if (!Aes128CbcEncryptNoPadding(key, Bytes(settings.Iv), plain, cipher, &error)) {
        return false;
    }
    fileText = Base64Encode(cipher);
    return true;
}

bool PlayerFile::Decode(std::string_view fileText, const SaveSettings& settings, std::string& json,
                        std::string& error) {
    const std::string_view text = WithoutTrailingWhitespace(fileText);
    if (text.empty()) {
        error = "the file is empty";
        return false;
    }
    std::vector<uint8_t> cipher;
    if (!Base64Decode(text, cipher)) {
        error = "the file is not Base64 text";
        return false;
    }
    // CBC without padding takes whole blocks only. 40 bytes leave a remainder of 8 and fail here,
    // before the slow key derivation.
    if (cipher.size() % BlockSize != 0) {
        error = "the file holds " + std::to_string(cipher.size()) +
                " bytes, not a whole number of 16-byte blocks";
        return false;
    }
    std::vector<uint8_t> key;
    if (!DeriveKey(settings, key, error)) {
        return false;
    }
    std::vector<uint8_t> plain;
    if (!Aes128CbcDecryptNoPadding(key, Bytes(settings.Iv), cipher, plain, &error)) {
        return false;
    }
    std::string decoded(plain.begin(), plain.end());
    // Garbage from other settings almost never is UTF-8; this catches them before the JSON parser.
    if (!IsValidUtf8(decoded)) {
        error = "the decrypted file is not UTF-8 text (other save settings, or damage)";
        return false;
    }
    // Drops the zero padding. For text of NULs alone the search gives npos, and npos + 1 wraps to
    // 0, so everything is erased.
    decoded.erase(decoded.find_last_not_of('\0') + 1);
    if (decoded.find('\0') != std::string::npos) {
        error = "the decrypted file has a NUL character inside its text";
        return false;
    }
    // Assigned only after the last check, so on failure the caller's json keeps its old value.
    json = std::move(decoded);
    return true;
}

bool PlayerFile::DecodeRecord(std::string_view fileText, const SaveSettings& settings,
                              PlayerSaveDataObject& record, std::string& error) {
    std::string json;
    if (!Decode(fileText, settings, json, error)) {
        return false;
    }
    if (!PlayerSaveDataObject::Parse(json, record, error)) {
        error = "the decrypted file is not a player record: " + error;
        return false;
    }
    return true;
}

PlayerSaveDataObject PlayerFile::NewRecord(const DataConfigAsset& config) {
    PlayerSaveDataObject record;
    record.CurrentMaxLadders = config.BaseLadderCapacity;
    record.CurrentRating = config.StartPlayerRating;
    return record;
}
