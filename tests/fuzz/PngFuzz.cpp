/*
 * Passes the bytes libFuzzer generates to CheckPng, run through RunFuzzCheck.
 */
#include "tests/fuzz/AssetChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return RunFuzzCheck(CheckPng, data, size);
}
