/*
 * Passes each libFuzzer input to the init data entry.
 */
#include "entries/init_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::initDataEntry(fuzz::text(data, size));
    return 0;
}
