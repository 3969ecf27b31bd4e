/*
 * Builds a JSON tree in place from a stream of write, open and close calls. A stack of levels
 * tracks the open containers, and slot finds where the next item goes in the innermost one.
 * Misplaced calls are counted and logged, and the report carries on.
 */
#include "engine/app/detail/json_output.h"

#include "engine/core/log.h"

namespace engine {
namespace detail {
namespace {

std::string describe(const std::optional<std::string_view>& key) {
    return key ? "key \"" + std::string(*key) + "\"" : std::string("an item");
}

}  // namespace

JsonReportWriter::JsonReportWriter(nlohmann::json& root) : root_(root) {
    if (!root_.is_object())
        root_ = nlohmann::json::object();
    // The root stays at the bottom of the stack: close refuses to pop it, so levels_.back() is
    // always valid.
    levels_.push_back({&root_, false});
}

void JsonReportWriter::closeAll() {
    levels_.resize(1);
}

void JsonReportWriter::mistake(const std::string& what) {
    ++mistakes_;
    Log::error("Run report: " + what);
}

nlohmann::json* JsonReportWriter::slot(const Key& key) {
    const Level& top = levels_.back();
    // Inside a container that was itself refused, items vanish without a further message.
    if (!top.value)
        return nullptr;
    // An array item must have no key and an object member must have one; either mismatch makes the
    // two sides differ.
    if (top.array != !key) {
        mistake(describe(key) + (top.array ? " inside an array" : " inside an object") +
                " is left out");
        return nullptr;
    }
    if (top.array) {
        top.value->push_back(nullptr);
        return &top.value->back();
    }
    // Creates the member or reuses an existing one, so a repeated key overwrites the earlier
    // value.
    return &(*top.value)[std::string(*key)];
}

void JsonReportWriter::write(Key key, const Value& v) {
    nlohmann::json* out = slot(key);
    if (!out)
        return;
    switch (v.kind) {
        case Value::Kind::Null:
            *out = nullptr;
            break;
        case Value::Kind::Bool:
            *out = v.boolean;
            break;
        case Value::Kind::Integer:
            *out = v.integer;
            break;
        case Value::Kind::Unsigned:
            *out = v.unsignedInteger;
            break;
        case Value::Kind::Number:
            *out = v.number;
            break;
        case Value::Kind::Text:
            *out = std::string(v.text);
            break;
    }
}

void JsonReportWriter::open(Key key, bool array) {
    nlohmann::json* out = slot(key);
    if (out)
        *out = array ? nlohmann::json::array() : nlohmann::json::object();
    // Pushed even when out is null, so the matching close pops this level and not its parent.
    levels_.push_back({out, array});
}

void JsonReportWriter::close(bool array) {
    const char* kind = array ? "an array" : "an object";
    if (levels_.size() == 1) {
        mistake(std::string("the end of ") + kind + " with none open is ignored");
        return;
    }
    // The innermost container closes either way, so the rest of the section stays in place.
    if (levels_.back().array != array)
        mistake(std::string("the end of ") + kind + " closes " +
                (levels_.back().array ? "an array" : "an object"));
    levels_.pop_back();
}

}  // namespace detail
}  // namespace engine
