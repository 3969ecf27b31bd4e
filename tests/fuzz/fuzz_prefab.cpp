/*
 * Runs the prefab entry on each input, reusing one engine.
 */
#include "entries/prefab.h"
#include "fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prefabEntry(fuzz::sharedEngine(), fuzz::text(data, size));
    return 0;
}
