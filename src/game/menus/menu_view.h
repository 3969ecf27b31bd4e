#pragma once

#include <cstddef>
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
        // The object path under its panel ("PanelGameOver/Card/BtnRestart"); a shop card's
        // buttons by their path under the card, named by its theme ("Desert/BtnSelect").
        std::string name;
        // The relay its click calls ("MenuEventGameOver.BtnRestart"), empty for none.
        std::string relay;
        // Bounds as drawn now, whole screen pixels, top-left origin (inside a clipping scroll
        // strip, the part within its viewport).
        int x = 0, y = 0, w = 0, h = 0;
    };

    // The MenuStates name; empty before the first state.
    std::string state;
    // Record field names of the objects (and transforms) and animated pictures visible now.
    std::vector<std::string> shown;
    using Texts = std::vector<std::pair<std::string, std::string>>;
    // Every UI text of the records by field name, each name once, in record order. Where two
    // records share a field name the text whose object is shown wins; when none is, the first
    // record's.
    Texts texts;
    // The same texts record by record ({record name, {field, text}}), so none is hidden.
    std::vector<std::pair<std::string, Texts>> textsByRecord;
    float clockFill = 0.0f;
    // Each shown, interactable button of the live canvases that a press at its centre reaches
    // (not one covered by an overlay), in hierarchy order.
    std::vector<Button> buttons;
};

// The references of scene records, each with its field name, in field order, and the record
// it belongs to (an index into `records`).
class RecordRefs {
  public:
    struct Entry {
        const char* key;
        engine::RefBase* ref;
        std::size_t record;
    };

    template <class R>
    void add(R& record, std::string name);

    std::vector<std::string> records;
    std::vector<Entry> refs;
};

MenuView DescribeMenu(const MenuHandler& handler, const RecordRefs& records);

}  // namespace Vantry

#include "engine/core/field_visitor.h"
#include "engine/scene/ref.h"

namespace Vantry {

namespace detail {
class RefCollector final : public engine::RefVisitor {
  public:
    RefCollector(RecordRefs& into, std::size_t recordIndex) : out(&into), record(recordIndex) {}
    using engine::FieldVisitor::field;
    void field(const char* key, engine::RefBase& ref) override {
        if (key)
            out->refs.push_back({key, &ref, record});
    }

  private:
    RecordRefs* out;
    std::size_t record;
};
}  // namespace detail

template <class R>
void RecordRefs::add(R& record, std::string name) {
    detail::RefCollector collector(*this, records.size());
    records.push_back(std::move(name));
    record.visitFields(collector);
}

}  // namespace Vantry
