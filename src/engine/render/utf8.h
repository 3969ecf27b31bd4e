#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// Reads the code point starting at `pos` and moves `pos` past it. Malformed bytes read as
// U+FFFD, one byte at a time, so a walk over any text always ends.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// Calls visit(codePoint) for every code point of the UTF-8 text.
template <class F>
void forEachCodePoint(std::string_view text, F&& visit) {
    std::size_t pos = 0;
    while (pos < text.size())
        visit(nextCodePoint(text, pos));
}

}  // namespace engine
