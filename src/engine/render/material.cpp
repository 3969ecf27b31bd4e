/*
 * Stores a colour, a main texture and lists of named textures and floats that are searched by
 * name. Both setTexture() and texture() divert the main texture's name to its own member, so that
 * name never enters the list and mainTexture() agrees with texture() for it.
 */
#include "engine/render/material.h"

#include "engine/render/texture.h"

namespace engine {

Material::Material(std::string name) : Resource(std::move(name)) {}

void Material::setTexture(std::string_view slot, std::shared_ptr<Texture> texture) {
    if (slot == kMainTexture) {
        mainTexture_ = std::move(texture);
        return;
    }
    for (auto& [key, value] : textures_) {
        if (key == slot) {
            // A null texture keeps the entry but empties it; a lookup then gives null, just as for
            // an unknown slot.
            value = std::move(texture);
            return;
        }
    }
    textures_.emplace_back(std::string(slot), std::move(texture));
}

const std::shared_ptr<Texture>& Material::texture(std::string_view slot) const {
    // The result is a reference, so the empty answer needs an object that outlives the call.
    static const std::shared_ptr<Texture> kNone;
    if (slot == kMainTexture)
        return mainTexture_;
    for (const auto& [key, value] : textures_)
        if (key == slot)
            return value;
    return kNone;
}

void Material::setFloat(std::string_view property, float value) {
    for (auto& [key, stored] : floats_) {
        if (key == property) {
            stored = value;
            return;
        }
    }
    floats_.emplace_back(std::string(property), value);
}

float Material::getFloat(std::string_view property, float fallback) const {
    for (const auto& [key, stored] : floats_)
        if (key == property)
            return stored;
    return fallback;
}

// Tells a float stored as 0 from one never set, which getFloat() with its default fallback cannot.
bool Material::hasFloat(std::string_view property) const {
    for (const auto& entry : floats_)
        if (entry.first == property)
            return true;
    return false;
}

}  // namespace engine
