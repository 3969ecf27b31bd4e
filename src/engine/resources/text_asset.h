#pragma once

#include <memory>
#include <string>

#include "engine/resources/resource.h"

namespace engine {

class TextAsset;
namespace detail {
struct JsonDocument;  // engine/resources/detail/json_reader.h
// The parsed document of a .json TextAsset, parsed on first use and kept; nullptr (and one
// error line, the first time) when the text is not valid JSON or the file is not a .json file.
const JsonDocument* parsedJson(const TextAsset& asset);
}  // namespace detail

// A text file (.json or .txt) kept as it was read. Records are read from its text with
// readRecordText (engine/resources/json_reader.h).
class TextAsset final : public Resource {
  public:
    static constexpr const char* kTypeName = "TextAsset";

    // `extension` (".json" or ".txt") decides whether the text may be parsed as JSON.
    TextAsset(std::string name, std::string extension, std::string text);
    ~TextAsset() override;

    const char* typeName() const override { return kTypeName; }
    const std::string& text() const { return text_; }
    // The file's name relative to the root, with its extension, for messages.
    std::string fileName() const { return name() + extension_; }

  private:
    friend const detail::JsonDocument* detail::parsedJson(const TextAsset& asset);

    std::string extension_;
    std::string text_;
    mutable bool parsed_ = false;
    mutable std::unique_ptr<const detail::JsonDocument> json_;
};

}  // namespace engine
