#pragma once

#include <string_view>

namespace engine {

// What a text is as an int: an integer literal is an optional '-' and decimal digits, nothing
// else (no spaces, no '+', no exponent). One that is too large for an int is told apart, so
// that callers can refuse it rather than take it for text.
enum class IntegerText { NotAnInteger, Fits, OutOfRange };

// Fits puts the value in out; the other answers leave out alone. Does not allocate.
IntegerText readIntegerText(std::string_view text, int& out);

}  // namespace engine
