/*
 * Keeps a text file's content and parses it as JSON only when a caller first asks; later calls
 * return the same pointer, which the asset owns.
 */
#include "engine/resources/text_asset.h"

#include "engine/core/log.h"
#include "engine/resources/detail/json_reader.h"

namespace engine {

TextAsset::TextAsset(std::string name, std::string extension, std::string text)
    : Resource(std::move(name)), extension_(std::move(extension)), text_(std::move(text)) {}

TextAsset::~TextAsset() = default;

namespace detail {

const JsonDocument* parsedJson(const TextAsset& asset) {
    if (!asset.parsed_) {
        // Set before the attempt, so a failure is remembered too: later calls return null without
        // parsing again.
        asset.parsed_ = true;
        if (asset.extension_ != ".json") {
            Log::error(asset.fileName() + " is not a JSON file");
        } else if (std::optional<nlohmann::json> parsed =
                       parseJson(asset.text_, asset.fileName())) {
            asset.json_ = std::make_unique<const JsonDocument>(JsonDocument{std::move(*parsed)});
        }
    }
    return asset.json_.get();
}

}  // namespace detail
}  // namespace engine
