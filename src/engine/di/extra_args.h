#pragma once

#include <any>
#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class ExtraArgs;

// Readable name of a type for error lines (demangled where the compiler allows it, with the
// standard library's long spellings shortened: std::string).
std::string readableTypeName(const std::type_info& type);

// One or more values, but not a lone ExtraArgs (that is a copy, not a bag holding a bag).
template <class... Args>
concept ArgumentValues = sizeof...(Args) > 0 &&
                         !(sizeof...(Args) == 1 &&
                           (std::is_same_v<std::remove_cvref_t<Args>, ExtraArgs> && ...));

// Extra construction arguments handed to a factory, in the order given.
//
// A made object asks for each parameter by its exact type and names a default: get(false)
// reads the first bool, get(0.25f) the first float. A missing type falls back to the default
// and a repeated type yields its first value, so parameters of one object should differ in
// type. Text is stored as std::string (a literal "aim" is read with get<std::string>(...)).
// Types match exactly: a double is not a float, nor a shared_ptr<Derived> a shared_ptr<Base>.
//
// The bag remembers which types were asked for, so the container can tell a caller that an
// argument matched no parameter (unmatched()) instead of letting it fall silently to a default.
// The made object reads its arguments while it is made.
// Used when an object is made, never per frame, so the values live on the heap.
class ExtraArgs {
  public:
    ExtraArgs() = default;

    template <class... Args>
    requires ArgumentValues<Args...>
    explicit ExtraArgs(Args&&... args) {
        values_.reserve(sizeof...(Args));
        (add(std::forward<Args>(args)), ...);
    }

    template <class... Args>
    static ExtraArgs of(Args&&... args) {
        return ExtraArgs(std::forward<Args>(args)...);
    }

    template <class V>
    ExtraArgs& add(V&& value) {
        using Stored = std::decay_t<V>;
        if constexpr (std::is_array_v<std::remove_reference_t<V>> &&
                      std::is_same_v<Stored, const char*>) {
            values_.emplace_back(std::string(value));
        } else if constexpr (std::is_same_v<Stored, const char*> || std::is_same_v<Stored, char*>) {
            values_.emplace_back(std::string(value != nullptr ? value : ""));
        } else {
            static_assert(std::is_copy_constructible_v<Stored>,
                          "extra arguments are copied; pass a copyable value or a shared_ptr");
            values_.emplace_back(std::forward<V>(value));
        }
        return *this;
    }

    // The first value whose type is exactly V, else defaultValue (no conversions: a double
    // does not answer for a float).
    template <class V>
    V get(V defaultValue) const {
        static_assert(!std::is_same_v<V, const char*>,
                      "text is stored as std::string: ask with get<std::string>(...)");
        for (const std::any& value : values_) {
            if (const V* found = std::any_cast<V>(&value)) {
                asked(typeid(V), true);
                return *found;
            }
        }
        asked(typeid(V), false);
        return defaultValue;
    }

    template <class V>
    bool has() const {
        for (const std::any& value : values_) {
            if (value.type() == typeid(V)) {
                asked(typeid(V), true);
                return true;
            }
        }
        asked(typeid(V), false);
        return false;
    }

    // The n-th value (from 0) among those whose type is exactly V, else defaultValue. Objects
    // with several parameters of one type read them in order: velocity x is nth<float>(0, 0.f),
    // velocity y nth<float>(1, 0.f).
    template <class V>
    V nth(std::size_t n, V defaultValue) const {
        for (const std::any& value : values_) {
            if (const V* found = std::any_cast<V>(&value)) {
                if (n == 0) {
                    asked(typeid(V), true);
                    return *found;
                }
                --n;
            }
        }
        asked(typeid(V), false);
        return defaultValue;
    }

    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }

    // Empty when every value's type was asked for since the bag was made (or since
    // forgetAsked()); otherwise names each such value (position and type) and the parameters
    // that were asked for, saying which of them took their default.
    std::string unmatched() const;
    void forgetAsked() const { asked_.clear(); }

  private:
    struct Asked {
        const std::type_info* type;
        bool found;
    };
    void asked(const std::type_info& type, bool found) const { asked_.push_back({&type, found}); }

    std::vector<std::any> values_;
    // Bookkeeping of reads; it says nothing about the values, so const readers may add to it.
    mutable std::vector<Asked> asked_;
};

}  // namespace engine
