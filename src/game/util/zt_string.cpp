/*
 * Builds text from a composite pattern such as "{0,8:N2}" and typed arguments. Each Format
 * overload checks the pattern pointer, passes its arguments on by pointer in an ArgList and calls
 * formatInto, which lets appendComposite write into a buffer reused per thread and returns a copy.
 * appendComposite copies literal text, parses each placeholder and gives the argument to
 * appendArg, which chooses a writer by the stored type. Writers append to the end of the string,
 * so padding is added after the value is written. Malformed patterns and missing arguments end in
 * std::invalid_argument.
 */
#include "game/util/zt_string.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace {

constexpr const char* kFormatInvalid = "Format is invalid.";
constexpr const char* kArgsInvalid = "Args is invalid.";
// Widths and indexes beyond this are malformed rather than meant.
constexpr int kMaxNumber = 1000000;
// Also sizes the digit array in appendFixed. It must stay below kExactDigits, because rounding
// reads one digit past the requested precision.
constexpr int kMaxPrecision = 99;
// Enough fraction digits to write any double exactly (its expansion ends by 2^-1074).
constexpr int kExactDigits = 1080;

// One buffer per thread needs no lock. Its contents matter only during a single formatInto call;
// what carries over is the capacity.
thread_local std::string s_CachedStringBuilder;

[[noreturn]] void badFormat() {
    throw std::invalid_argument(kFormatInvalid);
}

// A parsed format specifier: a letter and an optional precision.
struct Specifier {
    char kind = 0;  // 0: none; otherwise the upper-case letter
    bool lower = false;
    // -1 means not given, which differs from 0: "F" writes two decimals and "F0" writes none.
    int precision = -1;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits "x4" into kind 'X', lower set and precision 4. Empty text yields the default Specifier,
// and a letter outside the accepted set throws.
Specifier parseNumericSpecifier(std::string_view text) {
    Specifier specifier;
    if (text.empty())
        return specifier;
    char letter = text[0];
    specifier.lower = letter >= 'a' && letter <= 'z';
    char upper = specifier.lower ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper != 'D' && upper != 'X' && upper != 'F' && upper != 'N' && upper != 'G' &&
        upper != 'R')
        badFormat();
    specifier.kind = upper;
    if (text.size() == 1)
        return specifier;
    int precision = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            badFormat();
        precision = precision * 10 + (text[i] - '0');
        // Tested after every digit, so a long run of digits throws before the int can overflow.
        if (precision > kMaxPrecision)
            badFormat();
    }
    // The default text has no precision in this subset.
    if (upper == 'G' || upper == 'R')
        badFormat();
    specifier.precision = precision;
    return specifier;
}

// A negative count is allowed and writes nothing, so callers can pass precision minus length
// without clamping it.
void appendZeros(std::string& out, int count) {
    if (count > 0)
        out.append(static_cast<std::size_t>(count), '0');
}

// Integer digits with "," between groups of three.
void appendGrouped(std::string& out, std::string_view digits) {
    // The first group takes the remainder: "1234567" gives "1", then ",234" and ",567". A
    // remainder of 0 becomes 3, so "123456" does not start with a comma. The digits must come
    // without a sign.
    std::size_t lead = digits.size() % 3;
    if (lead == 0)
        lead = 3;
    out.append(digits.substr(0, lead));
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out.push_back(',');
        out.append(digits.substr(i, 3));
    }
}

void appendIntegerPart(std::string& out, std::string_view digits, bool grouped) {
    if (grouped)
        appendGrouped(out, digits);
    else
        out.append(digits);
}

void appendInteger(std::string& out, long long value, bool isLong, const Specifier& specifier) {
    char buf[32];
    bool negative = value < 0;
    // Negated in unsigned arithmetic because the lowest long long has no positive counterpart and
    // negating it directly would overflow.
    unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
    switch (specifier.kind) {
        case 'X': {
            // Hex shows the two's complement bits at the argument's own width. An int of -1 gives
            // FFFFFFFF; without the narrowing to 32 bits it would print sixteen F digits.
            unsigned long long bits = isLong ? static_cast<unsigned long long>(value)
                                             : static_cast<std::uint32_t>(static_cast<int>(value));
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, bits, 16);
            std::size_t length = static_cast<std::size_t>(end - buf);
            if (!specifier.lower)
                for (char* c = buf; c != end; ++c)
                    if (*c >= 'a' && *c <= 'f')
                        *c = static_cast<char>(*c - 'a' + 'A');
            // 255 with X4 has two digits, so two zeros go in front: 00FF.
            appendZeros(out, specifier.precision - static_cast<int>(length));
            out.append(buf, length);
            return;
        }
        case 'F':
        case 'N': {
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
            if (negative)
                out.push_back('-');
            appendIntegerPart(out, std::string_view(buf, static_cast<std::size_t>(end - buf)),
                              specifier.kind == 'N');
            // An integer has no fraction, so the decimals are plain zeros: 1234567 with N gives
            // 1,234,567.00.
            int decimals = specifier.precision < 0 ? 2 : specifier.precision;
            if (decimals > 0) {
                out.push_back('.');
                appendZeros(out, decimals);
            }
            return;
        }
        default: {
            // No letter, D, G and R: decimal digits, at least `precision` of them for D.
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
            std::size_t length = static_cast<std::size_t>(end - buf);
            if (negative)
                out.push_back('-');
            // The sign is not counted in the precision, so -42 with D5 becomes -00042.
            if (specifier.kind == 'D')
                appendZeros(out, specifier.precision - static_cast<int>(length));
            out.append(buf, length);
            return;
        }
    }
}

// Returns true once it has written the text, and the caller must then stop, since the digit code
// relies on finding an exponent or a decimal point.
bool appendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out.append("NaN");
        return true;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return true;
    }
    return false;
}

// The shortest text that reads back as the same value: fixed point while the decimal exponent
// lies in (-5, fixedLimit), otherwise "d.dddE+XX".
template <class Float>
void appendShortest(std::string& out, Float value, int fixedLimit) {
    if (appendNonFinite(out, static_cast<double>(value)))
        return;
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that restore the value in its own
    // type, so a float must not be widened first. For 1234.5 it writes "1.2345e+03", which is
    // split into the digits 12345 and the exponent 3.
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    std::size_t ePos = text.find('e');
    char digits[32];
    std::size_t count = 0;
    for (std::size_t i = 0; i < ePos; ++i)
        if (text[i] != '.')
            digits[count++] = text[i];
    int exponent = 0;
    // from_chars accepts a minus but not a plus, so a plus is stepped over.
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0), end, exponent);
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss; it prints
    // as -0.
    if (std::signbit(value))
        out.push_back('-');
    std::string_view mantissa(digits, count);
    if (exponent > -5 && exponent < fixedLimit) {
        if (exponent >= 0) {
            // The exponent tells how many digits stand before the point. 1234.5 has exponent 3, so
            // four digits come first; 1200 has only the digits 12 and is filled up with two zeros.
            std::size_t whole = static_cast<std::size_t>(exponent) + 1;
            if (count <= whole) {
                out.append(mantissa);
                appendZeros(out, static_cast<int>(whole - count));
            } else {
                out.append(mantissa.substr(0, whole));
                out.push_back('.');
                out.append(mantissa.substr(whole));
            }
        } else {
            out.append("0.");
            // For 0.00012 the digits are 12 and the exponent is -4, so three zeros follow "0.".
            appendZeros(out, -exponent - 1);
            out.append(mantissa);
        }
        return;
    }
    out.push_back(mantissa[0]);
    if (count > 1) {
        out.push_back('.');
        out.append(mantissa.substr(1));
    }
    out.push_back('E');
    out.push_back(exponent < 0 ? '-' : '+');
    int absExponent = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits: E+07, but E+100.
    if (absExponent < 10)
        out.push_back('0');
    char ebuf[8];
    auto [eEnd, eEc] = std::to_chars(ebuf, ebuf + sizeof ebuf, absExponent);
    out.append(ebuf, static_cast<std::size_t>(eEnd - ebuf));
}

// Fixed point with `decimals` digits, rounded half away from zero on the exact value.
void appendFixed(std::string& out, double value, int decimals, bool grouped) {
    if (appendNonFinite(out, value))
        return;
    // 309 integer digits, the point and the exact fraction.
    char buf[320 + kExactDigits];
    // The exact expansion is printed first so that rounding looks at a true digit. 2.5 with no
    // decimals becomes 3, while 1.005 is stored slightly below that value and becomes 1.00 with
    // two.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::fixed, kExactDigits);
    char* point = buf;
    while (point != end && *point != '.')
        ++point;
    std::size_t whole = static_cast<std::size_t>(point - buf);
    // Keep the integer digits and `decimals` fraction digits, with room for a carry in front.
    char digits[320 + kMaxPrecision + 2];
    // The spare zero in front takes a carry out of the top digit, and it also stops the carry loop
    // inside the array. 9.99 with one decimal starts as 0, 9, 9 and rounds to 1, 0, 0, which
    // prints as 10.0.
    digits[0] = '0';
    std::size_t count = 1;
    for (std::size_t i = 0; i < whole; ++i)
        digits[count++] = buf[i];
    for (int i = 0; i < decimals; ++i)
        digits[count++] = point[1 + i];
    if (point[1 + decimals] >= '5') {
        std::size_t i = count;
        while (i-- > 0) {
            // A nine turns to zero and passes the carry to the left; the first other digit absorbs
            // it.
            if (digits[i] == '9') {
                digits[i] = '0';
                continue;
            }
            ++digits[i];
            break;
        }
    }
    std::size_t first = digits[0] == '0' ? 1 : 0;
    // The spare digit counts as a whole digit only when a carry has made it nonzero.
    std::size_t wholeDigits = whole + 1 - first;
    // The sign comes from the original value, so -0.001 with two decimals prints as -0.00.
    if (std::signbit(value))
        out.push_back('-');
    appendIntegerPart(out, std::string_view(digits + first, wholeDigits), grouped);
    if (decimals > 0) {
        out.push_back('.');
        out.append(digits + first + wholeDigits, static_cast<std::size_t>(decimals));
    }
}

template <class Float>
void appendFloat(std::string& out, Float value, const Specifier& specifier) {
    switch (specifier.kind) {
        case 'F':
        case 'N':
            appendFixed(out, static_cast<double>(value),
                        specifier.precision < 0 ? 2 : specifier.precision, specifier.kind == 'N');
            return;
        case 'D':
        case 'X':
            // D and X apply to integers only. badFormat never returns, so control does not fall
            // into the default case.
            badFormat();
        default:
            // The limit is 7 for float and 15 for double: the float 1234567 stays in fixed point,
            // while 10000000 becomes 1E+07.
            appendShortest(out, value, std::is_same_v<Float, float> ? 7 : 15);
            return;
    }
}

void appendArg(std::string& out, const ZtString::Arg& arg, std::string_view specifierText) {
    const ZtString::Arg::Value& value = arg.value();
    // Text and flags are written before the specifier is parsed, so a specifier given with them
    // has no effect and is not checked.
    if (const std::string* text = std::get_if<std::string>(&value)) {
        out.append(*text);
        return;
    }
    if (const bool* flag = std::get_if<bool>(&value)) {
        out.append(*flag ? "True" : "False");
        return;
    }
    Specifier specifier = parseNumericSpecifier(specifierText);
    if (const int* i = std::get_if<int>(&value))
        appendInteger(out, *i, false, specifier);
    else if (const long long* l = std::get_if<long long>(&value))
        appendInteger(out, *l, true, specifier);
    else if (const float* f = std::get_if<float>(&value))
        appendFloat(out, *f, specifier);
    else if (const double* d = std::get_if<double>(&value))
        appendFloat(out, *d, specifier);
}

// Characters as a reader counts them: UTF-8 continuation bytes do not start one.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u)
            ++count;
    return count;
}

// Reads a decimal number of at most kMaxNumber at `pos`.
int readNumber(std::string_view format, std::size_t& pos) {
    // At least one digit is required, which is why "{}" and "{0,}" are rejected. On return pos
    // stands on the first character after the number.
    if (pos >= format.size() || !isDigit(format[pos]))
        badFormat();
    int number = 0;
    while (pos < format.size() && isDigit(format[pos])) {
        number = number * 10 + (format[pos] - '0');
        // The largest number that passes is 999999, and testing inside the loop keeps the int from
        // overflowing.
        if (number >= kMaxNumber)
            badFormat();
        ++pos;
    }
    return number;
}

void skipSpaces(std::string_view format, std::size_t& pos) {
    while (pos < format.size() && format[pos] == ' ')
        ++pos;
}

// Placeholders have the form {index,width:specifier}, with width and specifier optional and a
// minus for left alignment. For "{0,-6:D3}" and 7 it writes 007 and then three spaces.
void appendComposite(std::string& out, std::string_view format, const ZtString::ArgList& args) {
    std::size_t pos = 0;
    while (pos < format.size()) {
        char c = format[pos];
        if (c == '}') {
            if (pos + 1 < format.size() && format[pos + 1] == '}') {
                out.push_back('}');
                pos += 2;
                continue;
            }
            badFormat();
        }
        if (c != '{') {
            // Copies the whole run up to the next brace at once. The current character is no
            // brace, so the position always moves forward.
            std::size_t next = format.find_first_of("{}", pos);
            if (next == std::string_view::npos)
                next = format.size();
            out.append(format.substr(pos, next - pos));
            pos = next;
            continue;
        }
        if (pos + 1 < format.size() && format[pos + 1] == '{') {
            out.push_back('{');
            pos += 2;
            continue;
        }
        ++pos;
        // Spaces may follow the index but not precede it, so "{ 0}" throws.
        int index = readNumber(format, pos);
        skipSpaces(format, pos);
        int width = 0;
        bool leftAlign = false;
        if (pos < format.size() && format[pos] == ',') {
            ++pos;
            skipSpaces(format, pos);
            if (pos < format.size() && format[pos] == '-') {
                leftAlign = true;
                ++pos;
            }
            width = readNumber(format, pos);
            skipSpaces(format, pos);
        }
        std::string_view specifier;
        if (pos < format.size() && format[pos] == ':') {
            // The specifier is taken unparsed up to the closing brace, and doubled braces are not
            // an escape inside it.
            std::size_t start = ++pos;
            while (pos < format.size() && format[pos] != '}') {
                if (format[pos] == '{')
                    badFormat();
                ++pos;
            }
            specifier = format.substr(start, pos - start);
        }
        // Also catches a pattern that ends before its placeholder is closed.
        if (pos >= format.size() || format[pos] != '}')
            badFormat();
        ++pos;
        // Checked after the placeholder has been read in full, so a malformed one is reported as a
        // format error even if its index is too high.
        if (static_cast<std::size_t>(index) >= args.count)
            throw std::invalid_argument(kArgsInvalid);

        // Remembers where the argument starts, both to measure what was written and to insert
        // padding in front of it.
        std::size_t mark = out.size();
        appendArg(out, args.at(static_cast<std::size_t>(index)), specifier);
        std::size_t written = characterCount(std::string_view(out).substr(mark));
        // With "{0,5}" and 42, two characters are written and three spaces go in at the mark. A
        // value wider than the field is left whole.
        if (written < static_cast<std::size_t>(width)) {
            std::size_t pad = static_cast<std::size_t>(width) - written;
            if (leftAlign)
                out.append(pad, ' ');
            else
                out.insert(mark, pad, ' ');
        }
    }
}

}  // namespace

void ZtString::CheckCachedStringBuilder() {
    if (s_CachedStringBuilder.capacity() < static_cast<std::size_t>(StringBuilderCapacity))
        s_CachedStringBuilder.reserve(StringBuilderCapacity);
}

std::size_t ZtString::CachedCapacity() {
    // Reports the calling thread's buffer only.
    return s_CachedStringBuilder.capacity();
}

// The pattern must not be null here, since it becomes a string_view; the Format overloads run
// CheckFormat first.
std::string ZtString::formatInto(const char* format, const ArgList& args) {
    CheckCachedStringBuilder();
    std::string& builder = s_CachedStringBuilder;
    builder.clear();
    try {
        appendComposite(builder, format, args);
    } catch (...) {
        // Drops the half-written text before the exception goes on to the caller.
        builder.clear();
        throw;
    }
    // Returns a copy, because moving the buffer out would give away the capacity kept for the next
    // call.
    return std::string(builder);
}

void ZtString::CheckFormat(const char* format) {
    if (!format)
        throw std::invalid_argument(kFormatInvalid);
}

std::string ZtString::Format(const char* format, const Arg& arg0) {
    CheckFormat(format);
    // Holding addresses is enough, as the arguments outlive the call and the result is a string of
    // its own.
    const Arg* list[] = {&arg0};
    return formatInto(format, ArgList{nullptr, list, 1});
}

std::string ZtString::Format(const char* format, const Arg& arg0, const Arg& arg1) {
    CheckFormat(format);
    const Arg* list[] = {&arg0, &arg1};
    return formatInto(format, ArgList{nullptr, list, 2});
}

std::string ZtString::Format(const char* format, const Arg& arg0, const Arg& arg1,
                             const Arg& arg2) {
    CheckFormat(format);
    const Arg* list[] = {&arg0, &arg1, &arg2};
    return formatInto(format, ArgList{nullptr, list, 3});
}

std::string ZtString::Format(const char* format, const Arg* args, std::size_t count) {
    CheckFormat(format);
    // A null array is refused even when count is 0.
    if (!args)
        throw std::invalid_argument(kArgsInvalid);
    return formatInto(format, ArgList{args, nullptr, count});
}

std::string ZtString::Format(const char* format, const std::vector<Arg>& args) {
    CheckFormat(format);
    // An empty vector is accepted: a pattern without placeholders still formats, and a well-formed
    // placeholder then throws for its missing argument.
    return formatInto(format, ArgList{args.data(), nullptr, args.size()});
}
