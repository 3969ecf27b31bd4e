/*
 * Wraps UTF-8 text by splitting it at its own newlines and filling lines greedily within each
 * paragraph. wrapText cuts out the paragraphs and wrapParagraph appends each one's lines to the
 * shared output, remembering the latest allowed break while it measures the growing line. Widths
 * come only from the caller's callback, which runs once per code point scanned, so its cost
 * matters on long text.
 */
#include "engine/ui/text_wrap.h"

#include "engine/render/utf8.h"

namespace engine {
namespace {

bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Punctuation that must not begin a line.
bool isClosing(char32_t c) {
    switch (c) {
        case U'，':
        case U'。':
        case U'、':
        case U'！':
        case U'？':
        case U'；':
        case U'：':
        case U'」':
        case U'』':
        case U'）':
        case U'》':
        case U'〉':
        case U'】':
        case U'…':
        case U',':
        case U'.':
        case U'!':
        case U'?':
        case U';':
        case U':':
        case U')':
            return true;
        default:
            return false;
    }
}

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// With one unit per character and a width of 5, "ab cde f" overflows at the "e", falls back to the
// break at offset 3, and yields "ab" and "cde f".
void wrapParagraph(std::string_view line, float maxWidth,
                   const std::function<float(std::string_view)>& measure, std::string& out) {
    std::size_t start = 0;
    while (start < line.size()) {
        // Skip the spaces a break left at the start of the line.
        std::size_t pos = start;
        while (pos < line.size() && isSpace(static_cast<unsigned char>(line[pos])))
            ++pos;
        start = pos;
        if (start >= line.size())
            break;

        std::size_t lastBreak = std::string_view::npos;  // a line may end just before this
        std::size_t end = line.size();
        char32_t previous = 0;
        while (pos < line.size()) {
            std::size_t charStart = pos;
            char32_t c = nextCodePoint(line, pos);
            if (charStart > start && !isClosing(c) &&
                (isSpace(previous) || isWide(c) || isWide(previous)))
                lastBreak = charStart;
            // Trailing spaces are left out of the width, so they don't count against the line. The
            // charStart test keeps at least one character on every line, so a glyph wider than
            // maxWidth can't stall the loop.
            if (measure(trimRight(line.substr(start, pos - start))) > maxWidth &&
                charStart > start) {
                end = lastBreak != std::string_view::npos ? lastBreak : charStart;
                break;
            }
            previous = c;
        }
        out.append(trimRight(line.substr(start, end - start)));
        if (end >= line.size())
            return;
        out.push_back('\n');
        start = end;
    }
}

}  // namespace

void wrapText(std::string_view text, float maxWidth,
              const std::function<float(std::string_view)>& measure, std::string& out) {
    out.clear();
    if (maxWidth <= 0.0f) {
        out.assign(text);
        return;
    }
    std::size_t begin = 0;
    while (true) {
        std::size_t nl = text.find('\n', begin);
        std::string_view paragraph =
            text.substr(begin, nl == std::string_view::npos ? std::string_view::npos : nl - begin);
        wrapParagraph(paragraph, maxWidth, measure, out);
        if (nl == std::string_view::npos)
            return;
        // Written even after an empty paragraph, so blank lines survive; a final newline leaves
        // begin at text.size(), where substr still returns an empty view.
        out.push_back('\n');
        begin = nl + 1;
    }
}

}  // namespace engine
