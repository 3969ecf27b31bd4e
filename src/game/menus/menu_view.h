#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {
class RefBase;
}

namespace Vantry {

class MenuHandler;

// What the menus show now, as the run report tells it: plain values, no JSON.
struct MenuView {
    struct Button {
        // The object path under its panel ("PanelGameOver/Card/BtnRestart").
        std::string name;
        // The relay its click calls ("MenuEventGameOver.BtnRestart"), empty for none.
        std::string relay;
        // Bounds as drawn now, whole screen pixels, top-left origin.
        int x = 0, y = 0, w = 0, h = 0;
    };

    // The MenuStates name; empty before the first state.
    std::string state;
    // Record field names of the objects (and transforms) and animated pictures visible now.
    std::vector<std::string> shown;
    // Every UI text of the records by field name, in record order.
    std::vector<std::pair<std::string, std::string>> texts;
    float clockFill = 0.0f;
    // Each shown, interactable button of the live canvases that a press at its centre reaches
    // (not one covered by an overlay), in hierarchy order.
    std::vector<Button> buttons;
};

// The references of a scene record, each with its field name, in field order.
class RecordRefs {
  public:
    template <class R>
    void add(R& record);

    std::vector<std::pair<const char*, engine::RefBase*>> refs;
};

MenuView DescribeMenu(const MenuHandler& handler, const RecordRefs& records);

}  // namespace Vantry

#include "engine/core/field_visitor.h"
#include "engine/scene/ref.h"

namespace Vantry {

namespace detail {
class RefCollector final : public engine::RefVisitor {
  public:
    explicit RefCollector(RecordRefs& into) : out(&into) {}
    using engine::FieldVisitor::field;
    void field(const char* key, engine::RefBase& ref) override {
        if (key)
            out->refs.emplace_back(key, &ref);
    }

  private:
    RecordRefs* out;
};
}  // namespace detail

template <class R>
void RecordRefs::add(R& record) {
    detail::RefCollector collector(*this);
    record.visitFields(collector);
}

}  // namespace Vantry
