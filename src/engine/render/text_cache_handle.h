#pragma once

#include <cstdint>
#include <limits>

namespace engine {

// Where a text cache put a text: a later look-up with it skips the search while the entry
// still holds that text. Renderers keep one per text they draw.
struct TextCacheHandle {
    std::uint32_t slot = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t serial = 0;
};

}  // namespace engine
