#pragma once

// Engine-private: how Prefab turns its parsed document into objects.

#include <string>
#include <vector>

#include "engine/resources/detail/json_reader.h"

namespace engine {

// A reference field met while reading a prefab component, to be bound once the whole tree is
// built (its target may come later in the file).
struct PendingReference {
    RefBase* ref;
    const nlohmann::json* target;  // {"ref": id} or {"path": p}, maybe with "index"
    std::string keyPath;
};

// Reads a prefab component's fields like a record, and collects its reference fields.
class PrefabFieldReader final : public JsonReader {
  public:
    PrefabFieldReader(std::string_view fileName, std::vector<PendingReference>& pending);

    using JsonReader::field;
    void field(const char* key, RefBase& ref) override;

  private:
    std::vector<PendingReference>& pending_;
};

}  // namespace engine
