#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/resources/asset_source.h"
#include "engine/resources/resource.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

// A TrueType face (.ttf) kept in memory and opened through SDL_ttf once per pixel size asked
// for. Sizes are cached for the life of the font.
namespace detail {
struct FontAccess;
}

class Font final : public Resource {
  public:
    static constexpr const char* kTypeName = "Font";

    Font(std::string name, std::vector<unsigned char> bytes);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a font file; nullptr with an error line when it cannot be read or opened.
    static std::shared_ptr<Font> fromFile(const std::filesystem::path& file, std::string name);
    // The loader for .ttf files.
    static std::shared_ptr<Resource> loadFile(const AssetFile& file, const std::string& name);

    const char* typeName() const override { return kTypeName; }
    // Unique for the life of the program (caches key on it rather than on the address).
    std::uint32_t id() const { return id_; }

    // Whether the face has a glyph of its own for the character (not the missing-glyph box).
    bool hasGlyph(char32_t codePoint);
    // The characters of the UTF-8 text the face has no glyph for (line breaks excepted).
    std::u32string missingGlyphs(std::string_view text);

  private:
    // The font, once a face of it opens (an error line and nullptr otherwise).
    static std::shared_ptr<Font> opened(std::shared_ptr<Font> font);
    // The SDL_ttf face is for the engine's text drawing: see detail/texture_access.h.
    friend struct detail::FontAccess;

    // The face at `pixelSize` (clamped to 1..512); nullptr with one error line when SDL_ttf
    // cannot open it.
    TTF_Font* atSize(int pixelSize);

    std::vector<unsigned char> bytes_;
    std::vector<std::pair<int, TTF_Font*>> sizes_;
    std::uint32_t id_;
    bool reported_ = false;
};

// Starts SDL_ttf if nothing has yet; false (with an error line) when it cannot.
bool ensureTextEngine();

}  // namespace engine
