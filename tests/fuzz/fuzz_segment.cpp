/*
 * Runs the segment entry on each input, reusing one engine.
 */
#include "entries/segment.h"
#include "fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::segmentEntry(fuzz::sharedEngine(), fuzz::text(data, size));
    return 0;
}
