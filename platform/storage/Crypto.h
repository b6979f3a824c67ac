#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The primitives of the encrypted player file. This header names no crypto library, so a phone
// build can swap the implementation. Nothing here logs, and no error text contains key, IV or data
// bytes: only lengths and the library's reason.

// PBKDF2 with HMAC-SHA1 (RFC 8018): keyLength bytes derived from password and salt, both taken as
// raw bytes. Empty when iterations < 1, keyLength is 0 or the library fails.
std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
                                    size_t keyLength);

// AES-128 in CBC mode without padding: key and iv are 16 bytes each, and the input must be a whole
// number of 16-byte blocks (zero blocks gives empty output). On success out holds exactly as many
// bytes as the input; on failure out is empty and *error says why.
bool Aes128CbcEncryptNoPadding(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                               std::span<const uint8_t> plaintext, std::vector<uint8_t>& out,
                               std::string* error = nullptr);
bool Aes128CbcDecryptNoPadding(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                               std::span<const uint8_t> ciphertext, std::vector<uint8_t>& out,
                               std::string* error = nullptr);

// Base64 with the RFC 4648 standard alphabet and '=' padding, on one line.
std::string Base64Encode(std::span<const uint8_t> bytes);

// Strict inverse of Base64Encode: refuses any character outside the alphabet (whitespace and line
// breaks included), a length that is not a multiple of 4, misplaced or excess '=', and nonzero
// unused bits before the padding, so each byte string has exactly one accepted text. An empty text
// gives no bytes and succeeds. On failure out is empty.
bool Base64Decode(std::string_view text, std::vector<uint8_t>& out);
