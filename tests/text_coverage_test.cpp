// The shipped font has a glyph for every character the game can show: the strings of its data
// files (walked like tools/make_font.sh walks them), the menus' authored texts
// (tools/scene/menu_texts.json) and the UI strings listed in tools/font_extra_chars.txt. A
// failure here means: run tools/make_font.sh.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/font.h"
#include "engine/render/utf8.h"

namespace {

namespace fs = std::filesystem;
using engine::Font;

const fs::path kSource = VANTRY_SOURCE_DIR;
const fs::path kResources = kSource / "Assets/Vantry/Resources";
const fs::path kFontFile = kResources / "Fonts/WenQuanYiMicroHei.ttf";
const fs::path kExtraChars = kSource / "tools/font_extra_chars.txt";
const fs::path kMenuTexts = kSource / "tools/scene/menu_texts.json";

// A text the game may show and where it comes from.
struct GameText {
    std::string where;
    std::string text;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void collectStrings(const nlohmann::json& value, const std::string& where,
                    std::vector<GameText>& out) {
    if (value.is_string()) {
        out.push_back({where, value.get<std::string>()});
    } else if (value.is_array()) {
        for (const auto& item : value)
            collectStrings(item, where, out);
    } else if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            out.push_back({where, key});
            collectStrings(item, where, out);
        }
    }
}

// Every string of the .json and .prefab files (keys too), the whole of .txt files and of
// malformed JSON, the menus' texts (the whole file when it does not parse), and the lines of
// the extra list that are not comments.
std::vector<GameText> gameTexts() {
    std::vector<GameText> texts;
    std::error_code error;
    for (fs::recursive_directory_iterator it(kResources, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file())
            continue;
        const fs::path& path = it->path();
        std::string ext = path.extension().string();
        if (ext != ".json" && ext != ".prefab" && ext != ".txt")
            continue;
        std::string where = path.lexically_relative(kResources).generic_string();
        std::string text = readFile(path);
        if (ext == ".txt") {
            texts.push_back({where, text});
            continue;
        }
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded())
            texts.push_back({where, text});
        else
            collectStrings(parsed, where, texts);
    }
    std::string menuText = readFile(kMenuTexts);
    nlohmann::json menu = nlohmann::json::parse(menuText, nullptr, false);
    if (menu.is_discarded())
        texts.push_back({"menu_texts.json", menuText});
    else
        collectStrings(menu, "menu_texts.json", texts);
    std::istringstream extra(readFile(kExtraChars));
    for (std::string line; std::getline(extra, line);)
        if (!line.empty() && line.front() != '#')
            texts.push_back({"font_extra_chars.txt", line});
    return texts;
}

std::string toUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A glyph's coverage as drawn by SDL_ttf.
struct GlyphImage {
    std::vector<unsigned char> alpha;
    int inked = 0;
};

GlyphImage renderGlyph(TTF_Font* face, char32_t c) {
    GlyphImage image;
    SDL_Surface* glyph =
        TTF_RenderGlyph32_Blended(face, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (!glyph)
        return image;
    SDL_LockSurface(glyph);
    for (int y = 0; y < glyph->h; ++y) {
        const auto* row = static_cast<const Uint32*>(glyph->pixels) + y * glyph->pitch / 4;
        for (int x = 0; x < glyph->w; ++x) {
            auto a = static_cast<unsigned char>(row[x] >> 24);  // ARGB8888
            image.alpha.push_back(a);
            image.inked += a > 128 ? 1 : 0;
        }
    }
    SDL_UnlockSurface(glyph);
    SDL_FreeSurface(glyph);
    return image;
}

// Every character of `s` has a glyph, none is drawn as the missing-glyph `box`, and the whole
// line renders.
void expectEveryGlyphDrawn(TTF_Font* face, const GlyphImage& box, Font& font,
                           const std::string& s) {
    EXPECT_TRUE(font.missingGlyphs(s).empty()) << s;
    engine::forEachCodePoint(s, [&](char32_t c) {
        if (c == U' ')
            return;
        GlyphImage glyph = renderGlyph(face, c);
        EXPECT_GT(glyph.inked, 4) << toUtf8(c) << " in " << s;
        EXPECT_FALSE(glyph.alpha == box.alpha) << toUtf8(c) << " is drawn as the box";
    });
    SDL_Surface* line = TTF_RenderUTF8_Blended(face, s.c_str(), SDL_Color{255, 255, 255, 255});
    ASSERT_NE(line, nullptr) << s;
    EXPECT_GT(line->w, 0) << s;
    SDL_FreeSurface(line);
}

class TextCoverageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        font_ = Font::fromFile(kFontFile, "Fonts/WenQuanYiMicroHei");
        ASSERT_NE(font_, nullptr) << "no font at " << kFontFile;
    }
    void TearDown() override { engine::Log::setEcho(true); }
    std::shared_ptr<Font> font_;
};

TEST_F(TextCoverageTest, EveryCharacterOfTheGamesTextHasAGlyph) {
    std::vector<GameText> texts = gameTexts();
    ASSERT_FALSE(texts.empty());
    std::set<std::string> reported;
    for (const GameText& t : texts) {
        for (char32_t c : font_->missingGlyphs(t.text)) {
            if (c < 0x20)
                continue;  // tabs and other controls are never drawn
            std::string line = t.where + ": '" + toUtf8(c) + "'";
            if (reported.insert(line).second)
                ADD_FAILURE() << "no glyph for " << line << " (U+" << std::hex
                              << static_cast<unsigned>(c) << "); run tools/make_font.sh";
        }
    }
}

TEST_F(TextCoverageTest, TheListedUiStringsRenderWithEveryGlyph) {
    const char* const strings[] = {"关卡 7", "-3 米/秒", "可选择", "再次按下返回键退出游戏"};
    TTF_Font* face = engine::detail::fontFace(*font_, 32);
    ASSERT_NE(face, nullptr);
    // What a character without a glyph looks like: the face's missing-glyph box.
    const GlyphImage box = renderGlyph(face, 0xE000);
    ASSERT_FALSE(font_->hasGlyph(0xE000));
    for (const char* s : strings)
        expectEveryGlyphDrawn(face, box, *font_, s);
    EXPECT_EQ(font_->missingGlyphs("A\uE000"), std::u32string(U"\uE000"));
}

// The menus' texts file is one flat object of non-empty strings (the scene generator reads it
// by key), and each of them draws with real glyphs at the size the panels use.
TEST_F(TextCoverageTest, EveryMenuTextIsAStringThatDrawsWithEveryGlyph) {
    nlohmann::json texts = nlohmann::json::parse(readFile(kMenuTexts), nullptr, false);
    ASSERT_FALSE(texts.is_discarded()) << kMenuTexts << " is not valid JSON";
    ASSERT_TRUE(texts.is_object()) << kMenuTexts;
    TTF_Font* face = engine::detail::fontFace(*font_, 48);
    ASSERT_NE(face, nullptr);
    const GlyphImage box = renderGlyph(face, 0xE000);
    ASSERT_FALSE(font_->hasGlyph(0xE000));
    for (const char* key : {"outOfBounds", "timeIsUp", "holeInOne", "chipIn", "tapToStart",
                            "tutorialRotate1", "tutorialRotate2", "tutorialPull1",
                            "tutorialPull2", "rateUsQuestion", "rateUsYes", "rateUsNo",
                            "reviveQuestion", "gameOver", "best", "earnedCoins"})
        EXPECT_TRUE(texts.contains(key)) << "menu_texts.json has no \"" << key << "\"";
    for (const auto& [key, value] : texts.items()) {
        ASSERT_TRUE(value.is_string()) << key << " is not a string";
        std::string text = value.get<std::string>();
        EXPECT_FALSE(text.empty()) << key << " is empty";
        SCOPED_TRACE(key);
        expectEveryGlyphDrawn(face, box, *font_, text);
    }
}

}  // namespace
