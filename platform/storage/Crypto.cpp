/*
 * Derives keys, encrypts and decrypts AES-128-CBC through Mbed TLS, and converts bytes to and from
 * Base64 with its own code. The two public AES functions differ only in a flag passed to
 * Aes128Cbc, which checks sizes, sets the key and runs the cipher. Base64Encode and Base64Decode
 * share one alphabet, from which the decoding table is computed at compile time. Calls share no
 * changing state, as each builds its own library context.
 */
#include "platform/storage/Crypto.h"

#include <mbedtls/aes.h>
#include <mbedtls/error.h>
#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>

#include <array>
#include <climits>
#include <cstring>

#include "platform/storage/ErrorOut.h"

namespace {

constexpr size_t AesBlockBytes = 16;
constexpr size_t Aes128KeyBytes = 16;

// The library's reason for a failure; it describes the operation, never the data.
std::string LibraryError(const char* what, int code) {
    std::array<char, 128> text{};
    mbedtls_strerror(code, text.data(), text.size());
    return std::string(what) + " failed: " + text.data();
}

// Clears the key schedule however the operation ends.
class AesContext {
public:
    // Init runs before any key is set, so the free in the destructor is valid even when setting
    // the key fails. Copying is off so that one object alone owns and clears the schedule.
    AesContext() { mbedtls_aes_init(&_context); }
    ~AesContext() { mbedtls_aes_free(&_context); }
    AesContext(const AesContext&) = delete;
    AesContext& operator=(const AesContext&) = delete;
    mbedtls_aes_context* Get() { return &_context; }

private:
    mbedtls_aes_context _context;
};

// The inputs must not be views into out: it is cleared at the start and resized before the library
// reads them.
bool Aes128Cbc(bool encrypt, std::span<const uint8_t> key, std::span<const uint8_t> iv,
               std::span<const uint8_t> input, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    if (key.size() != Aes128KeyBytes || iv.size() != AesBlockBytes) {
        SetError(error, "AES-128-CBC needs a 16-byte key and a 16-byte IV, got " +
                            std::to_string(key.size()) + " and " + std::to_string(iv.size()));
        return false;
    }
    // No padding is added or removed here, so 20 bytes, 4 past a block, are refused rather than
    // filled up.
    if (input.size() % AesBlockBytes != 0) {
        SetError(error, "AES-128-CBC without padding needs whole 16-byte blocks, got " +
                            std::to_string(input.size()) + " bytes");
        return false;
    }
    if (input.size() > static_cast<size_t>(INT_MAX)) {
        SetError(error, "AES-128-CBC input of " + std::to_string(input.size()) + " bytes is too long");
        return false;
    }
    // Key and IV sizes have been checked by now, so wrong ones fail even for empty input.
    if (input.empty()) {
        return true;
    }

    const char* what = encrypt ? "AES-128-CBC encryption" : "AES-128-CBC decryption";
    AesContext context;
    // Decryption needs a key schedule of its own, so the direction here must match the mode given
    // to the cipher call below. The key length is in bits.
    const int keyed = encrypt ? mbedtls_aes_setkey_enc(context.Get(), key.data(), 128)
                              : mbedtls_aes_setkey_dec(context.Get(), key.data(), 128);
    if (keyed != 0) {
        SetError(error, LibraryError(what, keyed));
        return false;
    }
    // The library advances the IV in place; the caller's stays as it was.
    std::array<unsigned char, AesBlockBytes> chain{};
    std::memcpy(chain.data(), iv.data(), chain.size());
    out.resize(input.size());
    const int done = mbedtls_aes_crypt_cbc(context.Get(), encrypt ? MBEDTLS_AES_ENCRYPT : MBEDTLS_AES_DECRYPT,
                                           input.size(), chain.data(), input.data(), out.data());
    if (done != 0) {
        // Drops whatever was written before the failure, so that a caller never sees partial
        // output.
        out.clear();
        SetError(error, LibraryError(what, done));
        return false;
    }
    return true;
}

// A character's position is its 6-bit value: 'A' is 0, 'a' is 26, '0' is 52 and '/' is 63. Both
// directions rely on this order.
constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each alphabet character; -1 for everything else, '=' included.
constexpr std::array<int8_t, 256> Base64Values() {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    // Stops at 64 to leave out the string's terminating null, which must stay invalid.
    for (int i = 0; i < 64; ++i) {
        values[static_cast<uint8_t>(Base64Alphabet[i])] = static_cast<int8_t>(i);
    }
    return values;
}

}  // namespace

// An empty vector is the only sign of failure, so callers must check for it before using the key.
// Lengths above INT_MAX are refused in the same way.
std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                    size_t keyLength) {
    if (iterations < 1 || keyLength == 0 || password.size() > static_cast<size_t>(INT_MAX) ||
        salt.size() > static_cast<size_t>(INT_MAX) || keyLength > static_cast<size_t>(INT_MAX)) {
        return {};
    }
    const mbedtls_md_info_t* sha1 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA1);
    mbedtls_md_context_t context;
    mbedtls_md_init(&context);
    std::vector<uint8_t> key(keyLength);
    // A null pointer with length 0 is not accepted for an empty password or salt on every version.
    const unsigned char emptyText = 0;
    const auto* passwordData =
        password.empty() ? &emptyText : reinterpret_cast<const unsigned char*>(password.data());
    const auto* saltData = salt.empty() ? &emptyText : reinterpret_cast<const unsigned char*>(salt.data());
    // Stops at the first step that fails, including a library built without SHA-1, where sha1 is
    // null. The 1 asks for the buffers HMAC needs.
    const bool derived = sha1 && mbedtls_md_setup(&context, sha1, 1) == 0 &&
                         mbedtls_pkcs5_pbkdf2_hmac(&context, passwordData, password.size(), saltData,
                                                   salt.size(), static_cast<unsigned int>(iterations),
                                                   static_cast<uint32_t>(keyLength), key.data()) == 0;
    // Runs on success and failure alike; init has made the context valid to free even if setup
    // never ran.
    mbedtls_md_free(&context);
    if (!derived) {
        return {};
    }
    return key;
}

bool Aes128CbcEncryptNoPadding(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                               std::span<const uint8_t> plaintext, std::vector<uint8_t>& out,
                               std::string* error) {
    return Aes128Cbc(true, key, iv, plaintext, out, error);
}

// True says that the sizes fit and the library ran, not that the key was right. Any padding the
// writer added is still in out.
bool Aes128CbcDecryptNoPadding(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                               std::span<const uint8_t> ciphertext, std::vector<uint8_t>& out,
                               std::string* error) {
    return Aes128Cbc(false, key, iv, ciphertext, out, error);
}

std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string text;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, cut into four 6-bit values: 4D 61 6E gives 19, 22, 5 and 46,
        // which is "TWFu".
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        text += Base64Alphabet[(group >> 18) & 63];
        text += Base64Alphabet[(group >> 12) & 63];
        text += Base64Alphabet[(group >> 6) & 63];
        text += Base64Alphabet[group & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits, which the decoder insists on. A lone 4D gives 19 and
        // 16, so "TQ==".
        const uint32_t group = (uint32_t{bytes[i]} << 16) | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
        text += Base64Alphabet[(group >> 18) & 63];
        text += Base64Alphabet[(group >> 12) & 63];
        text += rest == 2 ? Base64Alphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool Base64Decode(std::string_view text, std::vector<uint8_t>& out) {
    static constexpr std::array<int8_t, 256> values = Base64Values();
    out.clear();
    if (text.size() % 4 != 0) {
        return false;
    }
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        // The length is a nonzero multiple of 4 here, so the second last character exists. At most
        // two '=' are taken as padding; one further forward has the value -1 and is refused in the
        // loop, as in "A===".
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    const size_t dataEnd = text.size() - padding;
    uint32_t group = 0;
    for (size_t i = 0; i < dataEnd; ++i) {
        // The cast keeps the index within 0 to 255 where char is signed.
        const int8_t value = values[static_cast<uint8_t>(text[i])];
        if (value < 0) {
            return false;
        }
        group = (group << 6) | static_cast<uint32_t>(value);
        // Four characters complete 24 bits. The reset leaves group holding only the bits of an
        // unfinished last quantum after the loop.
        if (i % 4 == 3) {
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            bytes.push_back(static_cast<uint8_t>(group >> 8));
            bytes.push_back(static_cast<uint8_t>(group));
            group = 0;
        }
    }
    // The last quantum holds 2 or 3 characters: 12 or 18 bits for 1 or 2 bytes. The leftover low
    // bits must be zero, or two texts would decode to the same bytes.
    if (padding == 2) {
        // "TQ==" leaves 0x4D0, whose low four bits are zero, and gives 4D. "TR==" leaves 0x4D1 and
        // is refused.
        if ((group & 0xF) != 0) {
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(group >> 4));
    } else if (padding == 1) {
        // "TWE=" leaves 0x13584; its low two bits are zero, and the shifts by 10 and 2 give 4D and
        // 61.
        if ((group & 0x3) != 0) {
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(group >> 10));
        bytes.push_back(static_cast<uint8_t>(group >> 2));
    }
    // The bytes are collected aside and handed over only here, so each early return leaves out
    // empty.
    out = std::move(bytes);
    return true;
}
