#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/resources/resource.h"

namespace engine {

// A text file (.json or .txt) kept as it was read. JSON files are parsed on first use.
class TextAsset final : public Resource {
  public:
    static constexpr const char* kTypeName = "TextAsset";

    // `extension` (".json" or ".txt") decides whether json() may parse the text.
    TextAsset(std::string name, std::string extension, std::string text);

    const char* typeName() const override { return kTypeName; }
    const std::string& text() const { return text_; }
    // The parsed document of a .json file; nullptr (and one error line) when the text is not
    // valid JSON or the file is not a .json file.
    const nlohmann::json* json() const;
    // The file's name relative to the root, with its extension, for messages.
    std::string fileName() const { return name() + extension_; }

  private:
    std::string extension_;
    std::string text_;
    mutable bool parsed_ = false;
    mutable std::optional<nlohmann::json> json_;
};

}  // namespace engine
