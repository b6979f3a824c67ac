/*
 * Passes the bytes libFuzzer generates to CheckStringTable, run through RunFuzzCheck.
 */
#include "tests/fuzz/LoaderChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return RunFuzzCheck(CheckStringTable, data, size);
}
