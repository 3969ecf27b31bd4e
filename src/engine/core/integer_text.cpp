/*
 * Checks the literal's form first and converts second, so malformed text and a number too big for
 * int get different answers.
 */
#include "engine/core/integer_text.h"

#include <charconv>
#include <system_error>

namespace engine {

IntegerText readIntegerText(std::string_view text, int& out) {
    std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
    if (digits.empty())
        return IntegerText::NotAnInteger;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return IntegerText::NotAnInteger;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // 2147483648 ends here where int has 32 bits, while -2147483648 still fits.
    if (ec == std::errc::result_out_of_range)
        return IntegerText::OutOfRange;
    if (ec != std::errc{} || end != text.data() + text.size())
        return IntegerText::NotAnInteger;
    out = value;
    return IntegerText::Fits;
}

}  // namespace engine
