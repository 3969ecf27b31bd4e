#pragma once

// Engine-private: JSON output, the report writer over nlohmann-json and the text the game
// writes.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/report_writer.h"

namespace engine {
namespace detail {

// Writes into `root`, a JSON object (made one if it is not). The tree goes to text with
// dumpJson, so its objects keep nlohmann-json's key order (std::map: byte order).
class JsonReportWriter final : public ReportWriter {
  public:
    explicit JsonReportWriter(nlohmann::json& root);

    // Back to the root object, closing whatever is still open (between report sections).
    void closeAll();
    // The mistakes left out so far (see ReportWriter).
    std::size_t mistakes() const { return mistakes_; }

  protected:
    void write(Key key, const Value& value) override;
    void open(Key key, bool array) override;
    void close(bool array) override;

  private:
    struct Level {
        nlohmann::json* value;  // nullptr: a wrongly begun container, whose contents are dropped
        bool array;
    };
    // Where a value with that key goes in the innermost open container; nullptr (after an
    // error line, unless the container is itself dropped) when it cannot go there.
    nlohmann::json* slot(const Key& key);
    void mistake(const std::string& what);

    nlohmann::json& root_;
    std::vector<Level> levels_;
    std::size_t mistakes_ = 0;
};

}  // namespace detail

// JSON as the game writes it: indented by two, and every string or key byte sequence that is
// not valid UTF-8 replaced by U+FFFD (the values themselves are left as they are).
std::string dumpJson(const nlohmann::json& json);

}  // namespace engine
