#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/resources/resource.h"

namespace engine {
class Resources;
}

namespace Vantry {

// "Theme <name>: <field> "<path>" ", the start of every line below.
std::string ThemeAssetWhere(std::string_view themeName, const char* field, std::string_view path);

// Loads what an asset path of a theme names (a picture, a physics material), whatever it is;
// nullptr, with one error line naming the theme, the field and what is wrong, when the path
// holds a NUL byte, is not under the resources folder, leaves it, names a directory, a FIFO, a
// symlink loop or nothing, or the file there does not load (a picture too large, say).
std::shared_ptr<engine::Resource> LoadThemeResource(engine::Resources& resources,
                                                    std::string_view themeName, const char* field,
                                                    std::string_view path);

// The same, of type T; a resource of another type is one error line too.
template <class T>
std::shared_ptr<T> LoadThemeAsset(engine::Resources& resources, std::string_view themeName,
                                  const char* field, std::string_view path) {
    std::shared_ptr<engine::Resource> found = LoadThemeResource(resources, themeName, field, path);
    if (!found)
        return nullptr;
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(found);
    if (!typed)
        engine::Log::error(ThemeAssetWhere(themeName, field, path) + "is a " + found->typeName() +
                           ", not a " + T::kTypeName + "; the old one stays");
    return typed;
}

}  // namespace Vantry
