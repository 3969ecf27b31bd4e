#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A composite formatter that formats into one cached buffer per thread, so a call allocates
// only its result. Placeholders: "{index[,alignment][:format]}"; "{{" and "}}" stand for
// braces. Formats: D[n] (integers, at least n digits), X/x[n] (integers in hexadecimal; a
// negative value as its two's complement), F/f[n] (fixed point, default 2 decimals), N/n[n]
// (fixed point with thousands separators, default 2), G/g or R/r (the default text). A format
// on a string or bool is ignored. Numbers use "." and "," whatever the locale; halves round
// away from zero on the value's exact digits.
//
// Bad input throws std::invalid_argument: "Format is invalid." for a missing format or a
// malformed or unsupported placeholder, "Args is invalid." for a missing argument list or a
// placeholder index beyond the arguments given.
//
// Not re-entrant on one thread: an argument's own conversion must not call Format.
class ZtString {
  public:
    static constexpr int StringBuilderCapacity = 1024;

    // One argument: an int, a long, a float, a double, a string (a char is a one-character
    // string) or a bool. Unsigned values above the long range are not supported.
    class Arg {
      public:
        template <std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>) Arg(I value) {
            if constexpr (std::is_signed_v<I> && sizeof(I) <= sizeof(int))
                value_ = static_cast<int>(value);
            else
                value_ = static_cast<long long>(value);
        }
        template <std::same_as<bool> B>
        Arg(B value) : value_(static_cast<bool>(value)) {}
        Arg(char value) : value_(std::string(1, value)) {}
        Arg(float value) : value_(value) {}
        Arg(double value) : value_(value) {}
        Arg(const char* value) : value_(std::string(value ? value : "")) {}
        Arg(std::string value) : value_(std::move(value)) {}
        Arg(std::string_view value) : value_(std::string(value)) {}

        using Value = std::variant<int, long long, float, double, std::string, bool>;
        const Value& value() const { return value_; }

      private:
        Value value_;
    };

    ZtString() = delete;

    // A null format throws "Format is invalid.".
    static std::string Format(const char* format, const Arg& arg0);
    static std::string Format(const char* format, const Arg& arg0, const Arg& arg1);
    static std::string Format(const char* format, const Arg& arg0, const Arg& arg1,
                              const Arg& arg2);
    // The argument list form: a null `args` is a missing list ("Args is invalid."; the format
    // is checked first); a non-null `args` with count 0 is an empty list.
    static std::string Format(const char* format, const Arg* args, std::size_t count);
    static std::string Format(const char* format, const std::vector<Arg>& args);

    // The calling thread's buffer capacity (for tests of the reuse).
    static std::size_t CachedCapacity();

    // The arguments of one call, without copying them: a contiguous list or a list of pointers.
    struct ArgList {
        const Arg* contiguous = nullptr;
        const Arg* const* pointers = nullptr;
        std::size_t count = 0;
        const Arg& at(std::size_t i) const { return contiguous ? contiguous[i] : *pointers[i]; }
    };

  private:
    static void CheckCachedStringBuilder();
    static void CheckFormat(const char* format);
    static std::string formatInto(const char* format, const ArgList& args);
};
