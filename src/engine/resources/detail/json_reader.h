#pragma once

// Engine-private: the JSON side of reading records and prefabs. Engine code and engine tests
// may include this; game code goes through engine/resources/json_reader.h.

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_visitor.h"
#include "engine/resources/json_reader.h"

namespace engine {

namespace detail {
// A parsed JSON document, for public types that keep one without showing it (Prefab,
// TextAsset): their headers only name this type.
struct JsonDocument {
    nlohmann::json value;
};
}  // namespace detail

// Arrays and objects nested deeper than this are refused before parsing: code that walks a
// parsed document (the prefab builder, say) goes down one call per level, so a runaway file
// would overflow the stack. The shipped files nest at most 18 levels.
inline constexpr int kMaxJsonDepth = 100;
// True when arrays and objects in the text (counted outside strings) nest deeper than `limit`.
bool nestsDeeperThan(std::string_view text, int limit);

// Parses JSON text; on malformed text, or text nested deeper than kMaxJsonDepth, logs
// "<fileName>: malformed JSON: <reason>" and gives nothing. Never throws.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string_view fileName);

// Fills a record (or a component) from a JSON object through its visitFields. Keys match field
// names exactly; absent keys leave a field as it was, unknown keys are ignored. Every value of
// the wrong shape gives one error line naming the file and the key path ("colors[2].r") and
// leaves that field as it was. References are not JSON values: they are left to subclasses
// (the prefab loader wires them).
class JsonReader : public FieldVisitor {
  public:
    // `basePath` prefixes every key path in messages (a component inside a prefab, say).
    JsonReader(const nlohmann::json& object, std::string_view fileName,
               std::string_view basePath = {});
    // A reader with nothing to read yet; give it an object with restart().
    explicit JsonReader(std::string_view fileName);

    // Reads from another object (the error count starts again). Readers are reused this way
    // when many small objects are read in a row.
    void restart(const nlohmann::json& object, std::string_view basePath = {});

    using FieldVisitor::field;
    void field(const char* key, int& value) override;
    void field(const char* key, float& value) override;
    void field(const char* key, bool& value) override;
    void field(const char* key, std::string& value) override;
    void field(const char* key, Vec2& value) override;
    void field(const char* key, Vec3& value) override;
    void field(const char* key, Color& value) override;
    void field(const char* key, Color32& value) override;
    void field(const char* key, RefBase& value) override;

    // True while no problem has been reported.
    bool ok() const { return errors_ == 0; }
    std::size_t errorCount() const { return errors_; }
    std::string_view fileName() const { return fileName_; }

  protected:
    bool enterRecord(const char* key) override;
    void leaveRecord() override;
    bool enterList(const char* key, std::size_t& count) override;
    void enterItem(std::size_t index) override;
    void leaveItem() override;
    void leaveList() override;

    // The JSON value for `key` at the current position; nullptr when absent.
    const nlohmann::json* valueAt(const char* key) const;
    // The full path of `key` at the current position: "stats.colors[2]".
    std::string keyPath(const char* key) const;
    // Logs "<file>: key "<path>" <problem>" and counts it.
    void report(const char* key, std::string_view problem);
    void reportPath(const std::string& path, std::string_view problem);

  private:
    struct Frame {
        const nlohmann::json* value;  // an object, or an array for a list frame
        const char* key;              // nullptr for a list item
        std::size_t item;
        bool list;
    };
    void appendFrames(std::string& path) const;
    // Reads the channels of a vector or colour, from {"x": ..} (absent channels are 0) or from
    // an array of minItems to N items. Only writes `out` when everything read well.
    template <class T, std::size_t N, class Channel>
    bool readChannels(const char* key, const nlohmann::json& v,
                      const std::array<const char*, N>& names, std::size_t minItems,
                      const Channel& channel, std::string_view shape, std::array<T, N>& out,
                      std::size_t& arrayItems);

    std::string fileName_;
    std::string basePath_;
    std::vector<Frame> frames_;
    std::size_t errors_ = 0;
};

// Reads `j` into a fresh record: out is first reset to R{}, so absent keys read as empty values
// (0, false, "", zero vectors, transparent black, empty lists). Returns false when anything was
// wrong; everything readable is still filled in.
template <class R>
bool readRecord(const nlohmann::json& j, R& out, std::string_view fileName) {
    out = R{};
    JsonReader reader(j, fileName);
    if (!reader.ok())
        return false;
    out.visitFields(static_cast<FieldVisitor&>(reader));
    return reader.ok();
}

}  // namespace engine
