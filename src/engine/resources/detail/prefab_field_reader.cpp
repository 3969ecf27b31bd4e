/*
 * Checks the shape of a component's reference fields and queues them in a vector owned by
 * PrefabBuilder, which binds them after the tree exists.
 */
#include "engine/resources/detail/prefab_field_reader.h"

#include <climits>
#include <cstdint>

#include "engine/scene/ref.h"

namespace engine {

PrefabFieldReader::PrefabFieldReader(std::string_view fileName,
                                     std::vector<PendingReference>& pending)
    : JsonReader(fileName), pending_(pending) {}

void PrefabFieldReader::field(const char* key, RefBase& ref) {
    const nlohmann::json* v = valueAt(key);
    if (!v)
        return;
    // null says "no target" explicitly.
    if (v->is_null()) {
        ref.reset();
        return;
    }
    auto named = [v](const char* member) {
        auto it = v->find(member);
        return it != v->end() && it->is_string();
    };
    // Equal answers mean that neither or both are strings, so {} and an object giving both "ref"
    // and "path" are turned down alike.
    if (!v->is_object() || named("ref") == named("path")) {
        report(key, R"(should be {"ref": "<id>"} or {"path": "<path>"}, optionally with "index")");
        return;
    }
    auto index = v->find("index");
    if (index != v->end() && !(index->is_number_integer() && index->get<std::int64_t>() >= 0 &&
                               index->get<std::int64_t>() <= INT_MAX)) {
        reportPath(keyPath(key) + ".index", "should be an integer from 0");
        return;
    }
    // Holds bare pointers to the field and its JSON, so both must stay alive until the builder has
    // resolved the list.
    pending_.push_back({&ref, v, keyPath(key)});
}

}  // namespace engine
