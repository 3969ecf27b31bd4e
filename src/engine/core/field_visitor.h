#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quat.h"
#include "engine/math/vec3.h"

namespace engine {

class RefBase;
class ResourceRefBase;

// Walks the named fields of a record or component. One description per type,
//   template <class V> void visitFields(V& v) { v.field("price", price_); ... }
// or, for components, the virtual visitFields(FieldVisitor&), serves every use: reading JSON
// records, loading prefab components and re-pointing references when a subtree is copied.
// A key of nullptr means "the current list item".
class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void field(const char* key, int& value) = 0;
    virtual void field(const char* key, float& value) = 0;
    virtual void field(const char* key, bool& value) = 0;
    virtual void field(const char* key, std::string& value) = 0;
    virtual void field(const char* key, Vec2& value) = 0;
    virtual void field(const char* key, Vec3& value) = 0;
    virtual void field(const char* key, Color& value) = 0;
    virtual void field(const char* key, Color32& value) = 0;
    virtual void field(const char* key, RefBase& value) = 0;

    // Enumerations are stored as their integer value.
    template <class E>
    requires std::is_enum_v<E>
    void field(const char* key, E& value) {
        int raw = static_cast<int>(value);
        field(key, raw);
        value = static_cast<E>(raw);
    }

    // A named resource: written as its name.
    template <class R>
    requires std::is_base_of_v<ResourceRefBase, R>
    void field(const char* key, R& ref) { field(key, ref.nameField()); }

    // A nested record: any type with visitFields(FieldVisitor&) or a template visitFields.
    template <class R>
    requires(!std::is_enum_v<R> && requires(R & r, FieldVisitor& v) {
        r.visitFields(v);
    }) void field(const char* key, R& record) {
        if (!enterRecord(key))
            return;
        record.visitFields(*this);
        leaveRecord();
    }

    template <class T>
    void field(const char* key, std::vector<T>& items) {
        std::size_t count = items.size();
        if (!enterList(key, count))
            return;
        items.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            enterItem(i);
            field(nullptr, items[i]);
            leaveItem();
        }
        leaveList();
    }

  protected:
    // Return false to skip the record or list (absent key, wrong type, not interested).
    virtual bool enterRecord(const char* key) = 0;
    virtual void leaveRecord() = 0;
    // On entry `count` is the list's current size; a reader may set the size it will fill.
    virtual bool enterList(const char* key, std::size_t& count) = 0;
    virtual void enterItem(std::size_t index) = 0;
    virtual void leaveItem() = 0;
    virtual void leaveList() = 0;
};

// A visitor that only cares about references (copying and prefab wiring); everything else
// is skipped without looking.
class RefVisitor : public FieldVisitor {
  public:
    using FieldVisitor::field;
    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, bool&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, Vec2&) override {}
    void field(const char*, Vec3&) override {}
    void field(const char*, Color&) override {}
    void field(const char*, Color32&) override {}

  protected:
    bool enterRecord(const char*) override { return true; }
    void leaveRecord() override {}
    bool enterList(const char*, std::size_t&) override { return true; }
    void enterItem(std::size_t) override {}
    void leaveItem() override {}
    void leaveList() override {}
};

}  // namespace engine
