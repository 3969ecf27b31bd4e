#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {

// The component types prefab files may name, each with a way to make a fresh one.
class ComponentRegistry {
  public:
    // Registers T under `typeName`; a second registration of the same name replaces the first.
    template <class T>
    requires std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>
    void add(std::string typeName) {
        factories_[std::move(typeName)] = [] {
            return std::static_pointer_cast<Component>(std::make_shared<T>());
        };
    }

    // A new component of that type, or nullptr when the name is not registered.
    std::shared_ptr<Component> create(std::string_view typeName) const;
    bool contains(std::string_view typeName) const;

  private:
    using Factory = std::shared_ptr<Component> (*)();
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
