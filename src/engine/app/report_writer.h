#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/math/vec2.h"
#include "engine/math/vec3.h"

namespace engine {

// Writes a contributor's part of the run report, a tree of objects and arrays. The writer
// always stands inside one object or array: in an object, every call names its key; in an
// array, the *Item calls append in order. A report section starts in the report's top-level
// object.
//
// What comes out: keys in byte order of their names, whatever order they were written in (a
// key written twice keeps the last value); integers as written, signed or unsigned; float and
// double as the double they are (0.1f is 0.10000000149011612); strings of any bytes, with
// sequences that are not UTF-8 replaced by U+FFFD in the file. fieldXY is the report's
// position shape, [x, y].
//
// A call of the wrong kind (a key inside an array, an item inside an object, an end that
// matches nothing open) is a mistake in the section: it is left out with an error line, and
// what a wrongly begun object or array holds is left out with it. Whatever a section leaves
// open is closed after it.
class ReportWriter {
  public:
    virtual ~ReportWriter() = default;

    // Values: bool, any integer, float, double, text (std::string, string_view, a literal)
    // or nullptr for null.
    template <class T>
    void field(std::string_view key, const T& value) {
        write(key, valueOf(value));
    }
    void fieldXY(std::string_view key, Vec2 v) { writeXY(key, v.x, v.y); }
    void fieldXY(std::string_view key, const Vec3& v) { writeXY(key, v.x, v.y); }
    void beginObject(std::string_view key) { open(key, false); }
    void beginArray(std::string_view key) { open(key, true); }

    template <class T>
    void item(const T& value) {
        write(std::nullopt, valueOf(value));
    }
    void itemXY(Vec2 v) { writeXY(std::nullopt, v.x, v.y); }
    void itemXY(const Vec3& v) { writeXY(std::nullopt, v.x, v.y); }
    void beginObjectItem() { open(std::nullopt, false); }
    void beginArrayItem() { open(std::nullopt, true); }

    void endObject() { close(false); }
    void endArray() { close(true); }

  protected:
    using Key = std::optional<std::string_view>;  // none for an array item

    struct Value {
        enum class Kind { Null, Bool, Integer, Unsigned, Number, Text };
        Kind kind = Kind::Null;
        bool boolean = false;
        std::int64_t integer = 0;
        std::uint64_t unsignedInteger = 0;
        double number = 0.0;
        std::string_view text;
    };

    virtual void write(Key key, const Value& value) = 0;
    virtual void open(Key key, bool array) = 0;
    virtual void close(bool array) = 0;

  private:
    template <class T>
    static Value valueOf(const T& v) {
        Value out;
        if constexpr (std::is_same_v<T, bool>) {
            out.kind = Value::Kind::Bool;
            out.boolean = v;
        } else if constexpr (std::is_null_pointer_v<T>) {
            out.kind = Value::Kind::Null;
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            out.kind = Value::Kind::Integer;
            out.integer = v;
        } else if constexpr (std::is_integral_v<T>) {
            out.kind = Value::Kind::Unsigned;
            out.unsignedInteger = v;
        } else if constexpr (std::is_floating_point_v<T>) {
            out.kind = Value::Kind::Number;
            out.number = static_cast<double>(v);
        } else {
            static_assert(std::is_convertible_v<const T&, std::string_view>,
                          "a report value is a bool, a number, text or nullptr");
            out.kind = Value::Kind::Text;
            out.text = v;
        }
        return out;
    }
    void writeXY(Key key, float x, float y) {
        open(key, true);
        write(std::nullopt, valueOf(x));
        write(std::nullopt, valueOf(y));
        close(true);
    }
};

}  // namespace engine
