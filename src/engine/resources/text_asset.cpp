#include "engine/resources/text_asset.h"

#include "engine/core/log.h"
#include "engine/resources/json_reader.h"

namespace engine {

TextAsset::TextAsset(std::string name, std::string extension, std::string text)
    : Resource(std::move(name)), extension_(std::move(extension)), text_(std::move(text)) {}

const nlohmann::json* TextAsset::json() const {
    if (!parsed_) {
        parsed_ = true;
        if (extension_ == ".json")
            json_ = parseJson(text_, fileName());
        else
            Log::error(fileName() + " is not a JSON file");
    }
    return json_ ? &*json_ : nullptr;
}

}  // namespace engine
