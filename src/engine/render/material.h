#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/color.h"
#include "engine/resources/resource.h"

namespace engine {

class Texture;

// How renderers colour and texture what they draw. Renderers share materials, so changing one
// restyles every renderer that uses it from the next frame on. Named properties live in small
// flat lists: setting an existing one allocates nothing.
class Material final : public Resource {
  public:
    static constexpr const char* kTypeName = "Material";
    static constexpr std::string_view kMainTexture = "_MainTex";

    explicit Material(std::string name = {});
    Material(const Material& other) = default;

    const char* typeName() const override { return kTypeName; }

    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }

    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }
    // Any named slot; "_MainTex" is the main texture. Null when the slot is empty.
    void setTexture(std::string_view slot, std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture(std::string_view slot) const;

    void setFloat(std::string_view property, float value);
    // The property's value, or `fallback` when it was never set.
    float getFloat(std::string_view property, float fallback = 0.0f) const;
    bool hasFloat(std::string_view property) const;

  private:
    Color color_ = Color::white();
    std::shared_ptr<Texture> mainTexture_;
    std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures_;
    std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
