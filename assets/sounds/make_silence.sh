#!/usr/bin/env bash
# Writes silence.wav beside this script: 0.1 s of 16-bit PCM mono zeros at 44.1 kHz.
# Run it again only to regenerate the committed file; the build does not call it.
set -euo pipefail

rate=44100
samples=4410
channels=1
bytes_per_sample=2
data_size=$((samples * channels * bytes_per_sample))

# Little-endian integers as printf escapes.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }

out="$(dirname "$0")/silence.wav"
{
    printf 'RIFF'
    printf "$(le32 $((36 + data_size)))"
    printf 'WAVEfmt '
    printf "$(le32 16)"
    printf "$(le16 1)"          # PCM
    printf "$(le16 "$channels")"
    printf "$(le32 "$rate")"
    printf "$(le32 $((rate * channels * bytes_per_sample)))"
    printf "$(le16 $((channels * bytes_per_sample)))"
    printf "$(le16 $((bytes_per_sample * 8)))"
    printf 'data'
    printf "$(le32 "$data_size")"
    head -c "$data_size" /dev/zero
} >"$out"
