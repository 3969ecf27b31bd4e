#pragma once

#include <memory>
#include <string>

#include "engine/resources/resources.h"

namespace engine {

// A field that names a resource (a material, a clip, a physics material...) in a settings file
// and loads it on first use from the game's resources. In JSON it is just the name.
class ResourceRefBase {
  public:
    const std::string& name() const { return name_; }
    void setName(std::string name) {
        name_ = std::move(name);
        resolved_ = false;
    }
    std::string& nameField() {
        resolved_ = false;
        return name_;
    }

  protected:
    std::string name_;
    mutable bool resolved_ = false;
};

template <ResourceType T>
class ResourceRef : public ResourceRefBase {
  public:
    ResourceRef() = default;
    explicit ResourceRef(std::string name) { name_ = std::move(name); }

    // The resource, loaded once; nullptr (the load logs why) when the name is empty, missing or
    // of another type, or when no resources are open.
    const std::shared_ptr<T>& get() const {
        if (!resolved_) {
            resolved_ = true;
            Resources* resources = Resources::current();
            cached_ = resources && !name_.empty() ? resources->load<T>(name_) : nullptr;
        }
        return cached_;
    }
    // Sets the object directly (code-made resources, tests).
    void set(std::shared_ptr<T> value) {
        cached_ = std::move(value);
        resolved_ = true;
    }
    T* operator->() const { return get().get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    mutable std::shared_ptr<T> cached_;
};

}  // namespace engine
