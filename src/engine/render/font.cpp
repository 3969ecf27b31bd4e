/*
 * Opens TrueType faces from font bytes held in memory and tells which characters a face can draw.
 * A font comes in by path or as an AssetFile, and both ways end in opened(), so one that SDL_ttf
 * cannot open is turned away at load. The open faces go on reading bytes_, so that buffer must
 * stay unchanged while any of them lives.
 */
#include "engine/render/font.h"

#include <SDL_ttf.h>

#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/render/utf8.h"

namespace engine {
namespace {

// The first font gets 1, so 0 is not handed out before the counter wraps.
std::uint32_t nextFontId() {
    static std::uint32_t counter = 0;
    return ++counter;
}

constexpr int kGlyphTestSize = 16;

}  // namespace

bool ensureTextEngine() {
    if (TTF_WasInit())
        return true;
    if (TTF_Init() != 0) {
        Log::error(std::string("Cannot start the text engine: ") + TTF_GetError());
        return false;
    }
    return true;
}

Font::Font(std::string name, std::vector<unsigned char> bytes)
    : Resource(std::move(name)), bytes_(std::move(bytes)), id_(nextFontId()) {}

Font::~Font() {
    if (!TTF_WasInit())
        return;  // SDL_ttf already closed every face
    for (auto& [size, face] : sizes_)
        TTF_CloseFont(face);
}

std::shared_ptr<Font> Font::fromFile(const std::filesystem::path& file, std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("Cannot read font " + file.string());
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return opened(std::make_shared<Font>(std::move(name), std::move(bytes)));
}

// The face opened as a test stays first in sizes_, where hasGlyph() finds it again.
std::shared_ptr<Font> Font::opened(std::shared_ptr<Font> font) {
    if (!font->atSize(kGlyphTestSize))
        return nullptr;
    return font;
}

std::shared_ptr<Resource> Font::loadFile(const AssetFile& file, const std::string& name) {
    std::optional<std::string> bytes = file.read();
    if (!bytes) {
        Log::error("Cannot read font " + file.string());
        return nullptr;
    }
    return opened(std::make_shared<Font>(
        name, std::vector<unsigned char>(bytes->begin(), bytes->end())));
}

TTF_Font* Font::atSize(int pixelSize) {
    // Clamped before the lookup, so 600 and 900 share the one face cached at 512, and 0 gets the
    // face at 1.
    pixelSize = pixelSize < 1 ? 1 : (pixelSize > 512 ? 512 : pixelSize);
    for (const auto& [size, face] : sizes_)
        if (size == pixelSize)
            return face;
    if (bytes_.empty() || !ensureTextEngine())
        return nullptr;
    SDL_RWops* memory = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    // The 1 hands the stream over to SDL_ttf, which closes it even when opening fails.
    TTF_Font* face = memory ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr;
    if (!face) {
        // One line per font, whichever sizes fail later.
        if (!reported_)
            Log::error("Cannot open font '" + name() + "': " + TTF_GetError());
        reported_ = true;
        return nullptr;
    }
    sizes_.emplace_back(pixelSize, face);
    return face;
}

bool Font::hasGlyph(char32_t codePoint) {
    // Which characters have glyphs does not depend on the size, so any open face can answer.
    // Without a face the answer is false, and missingGlyphs() then lists the whole text.
    TTF_Font* face = sizes_.empty() ? atSize(kGlyphTestSize) : sizes_.front().second;
    return face && TTF_GlyphIsProvided32(face, static_cast<Uint32>(codePoint)) != 0;
}

std::u32string Font::missingGlyphs(std::string_view text) {
    std::u32string missing;
    forEachCodePoint(text, [&](char32_t c) {
        if (c == U'\n' || c == U'\r')
            return;
        // The search keeps each missing character once, in order of first appearance.
        if (!hasGlyph(c) && missing.find(c) == std::u32string::npos)
            missing.push_back(c);
    });
    return missing;
}

}  // namespace engine
