/*
 * Walks a parsed JSON document in step with a record's visitFields and copies values into its
 * fields. Text passes a nesting check, then the parser, then a JsonReader, whose stack frames_
 * marks the object or list being read. The field methods for plain values look their key up
 * through valueAt and write only what fits; a misfit is logged with its path and counted, and
 * reading goes on. Frames point into the document, so it must outlive the reader's use of it.
 */
#include "engine/resources/detail/json_reader.h"

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

using nlohmann::json;

enum class IntResult { Ok, NotInteger, OutOfRange };

// Accepts a JSON number with a whole value from low to high; out is written only on Ok. Callers
// pass a high of zero or more, which the unsigned comparison relies on.
IntResult toInt(const json& v, long long low, long long high, int& out) {
    // Must come before the signed test, which nlohmann also answers true for unsigned values:
    // 18446744073709551615 read as int64 would turn into -1 and could pass as in range.
    if (v.is_number_unsigned()) {
        std::uint64_t u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(high))
            return IntResult::OutOfRange;
        out = static_cast<int>(u);
        return IntResult::Ok;
    }
    if (v.is_number_integer()) {
        std::int64_t i = v.get<std::int64_t>();
        if (i < low || i > high)
            return IntResult::OutOfRange;
        out = static_cast<int>(i);
        return IntResult::Ok;
    }
    if (v.is_number_float()) {
        // 3.0 is an integer written with a decimal point; 3.5 is not.
        double d = v.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d)
            return IntResult::NotInteger;
        // Tested as a double, because casting an out-of-range one such as 3e9 to int is undefined.
        if (d < static_cast<double>(low) || d > static_cast<double>(high))
            return IntResult::OutOfRange;
        out = static_cast<int>(d);
        return IntResult::Ok;
    }
    return IntResult::NotInteger;
}

bool toFloat(const json& v, float& out) {
    if (!v.is_number())
        return false;
    double d = v.get<double>();
    // Checked before narrowing: 1e39 fits a double but not a float, and that conversion would be
    // undefined.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
        return false;
    out = static_cast<float>(d);
    return true;
}

constexpr const char* kIntProblem = "should be an integer";
constexpr const char* kIntRangeProblem = "should be an integer from -2147483648 to 2147483647";
constexpr const char* kNumberProblem = "should be a number";

// One channel of a vector or colour: how to read it and what to say when it is wrong.
struct FloatChannel {
    float low;
    float high;
    const char* problem;
    bool read(const json& v, float& out) const {
        float f = 0.0f;
        if (!toFloat(v, f) || f < low || f > high)
            return false;
        out = f;
        return true;
    }
};

// Reads through an int so that 300 is refused; cast straight to a byte it would wrap to 44.
struct ByteChannel {
    const char* problem = "should be an integer from 0 to 255";

    bool read(const json& v, std::uint8_t& out) const {
        int i = 0;
        if (toInt(v, 0, 255, i) != IntResult::Ok)
            return false;
        out = static_cast<std::uint8_t>(i);
        return true;
    }
};

constexpr FloatChannel kAnyNumber{-FLT_MAX, FLT_MAX, kNumberProblem};
constexpr FloatChannel kUnitNumber{0.0f, 1.0f, "should be a number from 0 to 1"};

constexpr std::array<const char*, 2> kAxisNames2{"x", "y"};
constexpr std::array<const char*, 3> kAxisNames3{"x", "y", "z"};
constexpr std::array<const char*, 4> kColorNames{"r", "g", "b", "a"};

}  // namespace

// Scans characters without parsing or recursion, so its own stack use stays flat however deep the
// text goes. With a limit of 2, "[[[" stops at the third bracket, while brackets inside a string
// are passed over. Whether brackets pair up is left to the parser.
bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::optional<json> parseJson(std::string_view text, std::string_view fileName) {
    if (nestsDeeperThan(text, kMaxJsonDepth)) {
        Log::error(std::string(fileName) + ": malformed JSON: arrays and objects nested deeper than " +
                   std::to_string(kMaxJsonDepth) + " levels");
        return std::nullopt;
    }
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        Log::error(std::string(fileName) + ": malformed JSON: " + e.what());
        return std::nullopt;
    }
}

namespace detail {

// visit runs only after the text has parsed to an object. A false from the last line can still
// leave the record partly filled, since good fields are written even when others fail.
bool readFieldsText(std::string_view text, std::string_view fileName,
                    void (*visit)(void* record, FieldVisitor& reader), void* record) {
    std::optional<json> parsed = parseJson(text, fileName);
    if (!parsed)
        return false;
    JsonReader reader(*parsed, fileName);
    if (!reader.ok())
        return false;
    visit(record, reader);
    return reader.ok();
}

}  // namespace detail

JsonReader::JsonReader(std::string_view fileName) : fileName_(fileName) {}

JsonReader::JsonReader(const json& object, std::string_view fileName, std::string_view basePath)
    : fileName_(fileName) {
    restart(object, basePath);
}

// Keeps a pointer to the object, not a copy. When the value is not an object, frames_ stays empty,
// valueAt finds nothing, and later field calls leave their values alone without further errors.
void JsonReader::restart(const json& object, std::string_view basePath) {
    basePath_.assign(basePath);
    frames_.clear();
    errors_ = 0;
    if (object.is_object()) {
        frames_.push_back({&object, nullptr, 0, false});
    } else if (basePath_.empty()) {
        ++errors_;
        Log::error(fileName_ + ": should be a JSON object");
    } else {
        reportPath(basePath_, "should be an object");
    }
}

// A null key asks for the current item of a list, a named key for a member of an object; the wrong
// pairing gives nullptr, as does an absent key. An explicit JSON null is a present value, so the
// field methods report it as the wrong type.
const json* JsonReader::valueAt(const char* key) const {
    if (frames_.empty())
        return nullptr;
    const Frame& top = frames_.back();
    if (key == nullptr) {
        if (!top.list || top.item >= top.value->size())
            return nullptr;
        return &(*top.value)[top.item];
    }
    if (top.list)
        return nullptr;
    auto it = top.value->find(key);
    return it == top.value->end() ? nullptr : &*it;
}

void JsonReader::appendFrames(std::string& path) const {
    // Starts at 1 because the root frame has no key; basePath_ stands for it. A list "grid" at
    // item 1 holding a list at item 0 adds "grid[1][0]": the inner frame has a null key and adds
    // only its index.
    for (std::size_t i = 1; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        if (f.key != nullptr) {
            if (!path.empty())
                path += '.';
            path += f.key;
        }
        if (f.list) {
            path += '[';
            path += std::to_string(f.item);
            path += ']';
        }
    }
}

std::string JsonReader::keyPath(const char* key) const {
    std::string path = basePath_;
    appendFrames(path);
    if (key != nullptr) {
        if (!path.empty())
            path += '.';
        path += key;
    }
    return path;
}

void JsonReader::report(const char* key, std::string_view problem) {
    reportPath(keyPath(key), problem);
}

void JsonReader::reportPath(const std::string& path, std::string_view problem) {
    ++errors_;
    Log::error(fileName_ + ": key \"" + path + "\" " + std::string(problem));
}

void JsonReader::field(const char* key, int& value) {
    const json* v = valueAt(key);
    if (!v)
        return;
    switch (toInt(*v, INT_MIN, INT_MAX, value)) {
        case IntResult::Ok:
            break;
        case IntResult::NotInteger:
            report(key, kIntProblem);
            break;
        case IntResult::OutOfRange:
            report(key, kIntRangeProblem);
            break;
    }
}

void JsonReader::field(const char* key, float& value) {
    const json* v = valueAt(key);
    if (v && !toFloat(*v, value))
        report(key, kNumberProblem);
}

void JsonReader::field(const char* key, bool& value) {
    const json* v = valueAt(key);
    if (!v)
        return;
    if (v->is_boolean())
        value = v->get<bool>();
    else
        report(key, "should be true or false");
}

void JsonReader::field(const char* key, std::string& value) {
    const json* v = valueAt(key);
    if (!v)
        return;
    if (v->is_string())
        value = v->get_ref<const std::string&>();
    else
        report(key, "should be a string");
}

// Collects channels in a local array and copies them to out only if none was bad, yet keeps going
// after a bad one so that each gets its own error line. Absent channels count as good and stay 0:
// {"x": 5} gives a Vec2 of 5, 0.
template <class T, std::size_t N, class Channel>
bool JsonReader::readChannels(const char* key, const json& v,
                              const std::array<const char*, N>& names, std::size_t minItems,
                              const Channel& channel, std::string_view shape, std::array<T, N>& out,
                              std::size_t& arrayItems) {
    bool isArray = v.is_array() && v.size() >= minItems && v.size() <= N;
    if (!v.is_object() && !isArray) {
        report(key, std::string("should be ") + std::string(shape));
        return false;
    }
    std::array<T, N> values{};
    bool good = true;
    for (std::size_t i = 0; i < N; ++i) {
        const json* item = nullptr;
        if (isArray) {
            if (i < v.size())
                item = &v[i];
        } else {
            auto it = v.find(names[i]);
            if (it != v.end())
                item = &*it;
        }
        if (item && !channel.read(*item, values[i])) {
            std::string path = keyPath(key);
            if (isArray) {
                path += '[';
                path += std::to_string(i);
                path += ']';
            } else {
                path += '.';
                path += names[i];
            }
            reportPath(path, channel.problem);
            good = false;
        }
    }
    // Zero marks the object form, so the colour readers make alpha opaque only for a three-item
    // array: [1, 0, 0] gets alpha 1, but {"r": 1} keeps alpha 0.
    arrayItems = isArray ? v.size() : 0;
    if (good)
        out = values;
    return good;
}

void JsonReader::field(const char* key, Vec2& value) {
    const json* v = valueAt(key);
    if (!v)
        return;
    std::array<float, 2> c{};
    std::size_t items = 0;
    if (readChannels(key, *v, kAxisNames2, 2, kAnyNumber, R"({"x", "y"} or [x, y])", c, items))
        value = {c[0], c[1]};
}

void JsonReader::field(const char* key, Vec3& value) {
    const json* v = valueAt(key);
    if (!v)
        return;
    std::array<float, 3> c{};
    std::size_t items = 0;
    // Two items are enough, so [4, 7] reads as 4, 7, 0.
    if (readChannels(key, *v, kAxisNames3, 2, kAnyNumber, R"({"x", "y", "z"} or [x, y(, z)])", c,
                     items))
        value = {c[0], c[1], c[2]};
}

void JsonReader::field(const char* key, Color& value) {
    const json* v = valueAt(key);
    if (!v)
        return;
    std::array<float, 4> c{};
    std::size_t items = 0;
    if (!readChannels(key, *v, kColorNames, 3, kUnitNumber,
                      R"({"r", "g", "b", "a"} or [r, g, b(, a)])", c, items))
        return;
    // [r, g, b] is opaque, like Color(r, g, b).
    if (items == 3)
        c[3] = 1.0f;
    value = {c[0], c[1], c[2], c[3]};
}

void JsonReader::field(const char* key, Color32& value) {
    const json* v = valueAt(key);
    if (!v)
        return;
    std::array<std::uint8_t, 4> c{};
    std::size_t items = 0;
    if (!readChannels(key, *v, kColorNames, 3, ByteChannel{},
                      R"({"r", "g", "b", "a"} or [r, g, b(, a)] of integers 0 to 255)", c, items))
        return;
    if (items == 3)
        c[3] = 255;
    value = {c[0], c[1], c[2], c[3]};
}

// Plain records have no references; PrefabFieldReader wires them.
void JsonReader::field(const char*, RefBase&) {}

// Returns true exactly when it pushes a frame, so leaveRecord belongs only after a true; an extra
// pop would drop the enclosing frame.
bool JsonReader::enterRecord(const char* key) {
    const json* v = valueAt(key);
    if (!v)
        return false;
    if (!v->is_object()) {
        report(key, "should be an object");
        return false;
    }
    // The key pointer is stored, not its text, so it must stay valid until the frame is popped, as
    // error paths read it.
    frames_.push_back({v, key, 0, false});
    return true;
}

void JsonReader::leaveRecord() {
    frames_.pop_back();
}

bool JsonReader::enterList(const char* key, std::size_t& count) {
    const json* v = valueAt(key);
    if (!v)
        return false;
    if (!v->is_array()) {
        report(key, "should be an array");
        return false;
    }
    count = v->size();
    frames_.push_back({v, key, 0, true});
    return true;
}

void JsonReader::enterItem(std::size_t index) {
    // Moves the list's own frame to the item, so frames pushed inside the previous item must be
    // popped first. No frame is added per item, which is why leaveItem does nothing.
    frames_.back().item = index;
}
void JsonReader::leaveItem() {}
void JsonReader::leaveList() {
    frames_.pop_back();
}

}  // namespace engine
