#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Breaks UTF-8 text into lines no wider than `maxWidth`, writing them to `out` joined by '\n'
// (existing line breaks stay). Lines break after spaces and around CJK characters (Chinese is
// written without spaces), but not before closing punctuation such as "，" or "。"; a word
// longer than a line is cut between characters. Spaces at a break are dropped. `measure`
// gives the drawn width of a piece of text. A width of 0 or less leaves the text as it is.
void wrapText(std::string_view text, float maxWidth,
              const std::function<float(std::string_view)>& measure, std::string& out);

}  // namespace engine
