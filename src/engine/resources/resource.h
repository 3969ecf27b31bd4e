#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Something loaded from the resources folder. Each concrete type names itself twice: typeName()
// for the object at hand, and a static kTypeName that typed loads quote when a file turns out
// to be of another type.
class Resource {
  public:
    virtual ~Resource();
    virtual const char* typeName() const = 0;
    // The name it was loaded by: relative to the resources root, '/'-separated, no extension.
    const std::string& name() const { return name_; }

  protected:
    explicit Resource(std::string name) : name_(std::move(name)) {}

  private:
    std::string name_;
};

template <class T>
concept ResourceType = std::is_base_of_v<Resource, T> && requires {
    { T::kTypeName } -> std::convertible_to<std::string_view>;
};

}  // namespace engine
