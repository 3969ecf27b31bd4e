#pragma once

#include <string_view>

#include "engine/core/field_visitor.h"

namespace engine {

namespace detail {
// The work behind readRecordText: parses `text` and, when it is a JSON object, walks `visit`
// over it with a reader. False when anything was wrong (every problem is one error line).
bool readFieldsText(std::string_view text, std::string_view fileName,
                    void (*visit)(void* record, FieldVisitor& reader), void* record);
}  // namespace detail

// Reads JSON text into a fresh record through its visitFields: out is first reset to R{}, so
// absent keys read as empty values (0, false, "", zero vectors, transparent black, empty
// lists). Keys match field names exactly and unknown keys are ignored. Malformed text, text
// that is not a JSON object, and every value of the wrong shape give one error line naming
// `fileName` and the key path ("colors[2].r"); the call then returns false, with everything
// readable still filled in. Never throws.
template <class R>
bool readRecordText(std::string_view text, R& out, std::string_view fileName) {
    out = R{};
    return detail::readFieldsText(
        text, fileName,
        [](void* record, FieldVisitor& reader) { static_cast<R*>(record)->visitFields(reader); },
        &out);
}

}  // namespace engine
