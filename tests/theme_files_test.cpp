// The shipped theme files (Settings/Themes): each is a complete restyle that the themes
// controller can apply without checking anything. The controller reads every nested record
// as it is, a misspelt key is ignored without a word, and a picture of another size than the
// default theme's moves the pole, the cup or the decoration off its place, so these checks
// stand in for what the game would only show as a wrong look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_material.h"
#include "engine/render/render_loaders.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "game/util/tools.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The later paths are built from earlier ones, and objects at namespace scope in one source file
// are initialised in the order they are declared, so kSource must stay above kResources and
// kResources above kThemes.
const fs::path kSource = VANTRY_SOURCE_DIR;
const fs::path kResources = kSource / "Assets/Vantry/Resources";
const fs::path kThemes = kResources / "Settings/Themes";
// The trailing slash matters: resourceName cuts exactly this many characters (24) off a path, and
// what is left must be relative. A remainder starting with '/' would replace kResources when
// joined to it instead of extending it.
const std::string kAssetPrefix = "Assets/Vantry/Resources/";
// Compared with the "name" value inside a file, case included, not with the file's name. The theme
// found this way is the yardstick for picture sizes, prices, ball physics and the scene's colours.
const std::string kDefaultTheme = "Normal";

// What a key holds. The pictures are split by what they are drawn as, so that a path to a
// physics material in a texture slot (or the other way round) is caught.
enum class Kind { Text, Int, Number, Colour, Texture, PhysicsMaterial, Object };

// The path does two jobs: at() follows it down the document, and the search for unknown keys
// rebuilds the same string from the names it meets. Both depend on the same separator and exact
// spelling.
struct Key {
    std::string path;  // from the file's top, '/'-separated
    Kind kind;
};

// Every key of a theme file, nested records included. Keys of a SavedTexture record
// (pathTexture, color) are listed under each entry.
std::vector<Key> themeKeys() {
    // A parent record needs its own Object entry: without one it is reported as an unknown key and
    // its contents are not visited. A new theme field needs a line here too, and from then on
    // every theme file must hold it.
    std::vector<Key> keys = {
        {"name", Kind::Text},
        {"fieldsColors", Kind::Object},
        {"fieldsColors/colUp", Kind::Colour},
        {"fieldsColors/colMiddle", Kind::Colour},
        {"fieldsColors/colShadow", Kind::Colour},
        {"fieldsColors/colGround", Kind::Colour},
        {"textures", Kind::Object},
        {"menuSettings", Kind::Object},
        {"menuSettings/pathThemeLogo", Kind::Texture},
        {"menuSettings/orderInMenu", Kind::Int},
        {"menuSettings/colTxtGameState", Kind::Colour},
        {"menuSettings/colTxtLevelHUD", Kind::Colour},
        {"menuSettings/colClockHUD", Kind::Colour},
        {"menuSettings/colTapToStart", Kind::Colour},
        {"coinSetting", Kind::Object},
        {"coinSetting/min", Kind::Int},
        {"coinSetting/max", Kind::Int},
        {"coinSetting/chipIn", Kind::Int},
        {"coinSetting/themeCost", Kind::Int},
        {"ballSettings", Kind::Object},
        {"ballSettings/colDotsPunchCursor", Kind::Colour},
        {"ballSettings/colPullTrajectStartColor", Kind::Colour},
        {"ballSettings/colPullTrajectEndColor", Kind::Colour},
        {"ballSettings/trailPicPath", Kind::Texture},
        {"ballSettings/pathBallPh2dMat", Kind::PhysicsMaterial},
        {"ballSettings/Gravity", Kind::Number},
    };
    // Records with the same two fields, expanded below. Their parents, textures and ballSettings,
    // are already listed above.
    const std::vector<std::string> savedTextures = {
        "textures/backG",     "textures/themeObj",  "textures/environ",     "textures/flag",
        "textures/holeAbove", "textures/holeUnder", "ballSettings/ballPic",
    };
    // Each entry gives three keys: "textures/flag" adds itself, "textures/flag/pathTexture" and
    // "textures/flag/color". Seven entries make 21 keys, on top of the 26 written out above, 47 in
    // all.
    for (const std::string& entry : savedTextures) {
        keys.push_back({entry, Kind::Object});
        keys.push_back({entry + "/pathTexture", Kind::Texture});
        keys.push_back({entry + "/color", Kind::Colour});
    }
    return keys;
}

// Works byte by byte on its own copy of the text. The lambda takes an unsigned char because
// std::tolower is undefined for the negative values a plain char can have.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A file that cannot be opened gives an empty string, not an error. The JSON callers still notice,
// since empty text does not parse.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value at a '/'-separated path, or nullptr when a step is missing.
const json* at(const json& root, const std::string& path) {
    const json* node = &root;
    size_t start = 0;
    // For "menuSettings/orderInMenu" the first pass finds '/' at 12, steps into "menuSettings" and
    // moves start to 13; the second finds no '/', takes "orderInMenu" and leaves the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::string step =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Both checks must come before the indexing below: on a const json, operator[] does not
        // insert a missing key but requires it to exist, and it throws on a value that is neither
        // object nor array.
        if (!node->is_object() || !node->contains(step))
            return nullptr;
        node = &(*node)[step];
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return node;
}

// The path is kept beside the document so that failures can name the file and the tests can tell
// two themes apart.
struct ThemeFile {
    fs::path file;
    json doc;
};

// Every file of the themes folder, parsed; a file that does not parse fails the test here.
std::vector<ThemeFile> shippedThemes() {
    std::vector<ThemeFile> out;
    // Directory order is unspecified, so the paths are gathered and sorted first; reports then
    // come in the same order on every machine. Extensions are not looked at: a stray text file in
    // the folder is parsed as a theme and fails.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kThemes))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        json doc = json::parse(readFile(file), nullptr, false);
        // EXPECT, because ASSERT cannot be used in a function that returns a value, and because
        // the remaining files are still worth reading. The broken one is left out, so no test
        // works on a discarded document.
        EXPECT_FALSE(doc.is_discarded()) << file.filename() << " is not valid JSON";
        if (!doc.is_discarded())
            out.push_back({file, std::move(doc)});
    }
    return out;
}

// GoogleTest builds a new fixture for each test, so every test parses the themes again and starts
// with its own Resources. The theme list is not changed after SetUp, which keeps the pointers from
// theme() valid for the whole test.
class ShippedThemes : public ::testing::Test {
  protected:
    void SetUp() override {
        // Errors logged earlier in the process would otherwise be counted by the test that expects
        // an empty error log.
        engine::Log::clear();
        resources_ = std::make_unique<engine::Resources>(kResources);
        engine::registerRenderLoaders(*resources_);
        // Registered before any test asks for a PhysicsMaterial; the tests then load by resource
        // name, without the extension.
        resources_->registerLoader("physmat", engine::loadPhysicsMaterial);
        themes_ = shippedThemes();
        // A fatal failure in SetUp keeps the test body from running. Without it, the loops over
        // the themes would pass with nothing to look at.
        ASSERT_FALSE(themes_.empty()) << "no theme files in " << kThemes;
    }
    void TearDown() override { engine::Log::clear(); }

    // Returns the first match in file order, or nullptr when no theme has that name, so callers
    // assert on the result before using it.
    const ThemeFile* theme(const std::string& name) const {
        for (const ThemeFile& t : themes_)
            if (t.doc.value("name", "") == name)
                return &t;
        return nullptr;
    }

    // The resource name an asset path stands for, after checking that the path is a full
    // asset path to a file of `extension` inside the resources folder; "" (with a failure)
    // when it is not.
    std::string resourceName(const std::string& where, const std::string& path,
                             const std::string& extension) {
        const std::string what = where + " \"" + path + "\"";
        // rfind with position 0 can match only at the start, which makes it a "starts with" test.
        // It has to come before the substr below, which throws when the path is shorter than the
        // prefix.
        if (path.rfind(kAssetPrefix, 0) != 0) {
            ADD_FAILURE() << what << " does not start with " << kAssetPrefix;
            return "";
        }
        if (path.find("..") != std::string::npos || path.find('\\') != std::string::npos) {
            ADD_FAILURE() << what << " may leave the resources folder";
            return "";
        }
        // "Assets/Vantry/Resources/Balls/red.png" becomes "Balls/red.png". The extension is then
        // compared with its dot and with case, so "red.PNG" is refused where ".png" is asked for.
        const fs::path relative = path.substr(kAssetPrefix.size());
        if (relative.extension() != extension) {
            ADD_FAILURE() << what << " should name a " << extension << " file";
            return "";
        }
        if (!fs::is_regular_file(kResources / relative)) {
            ADD_FAILURE() << what << " names no file";
            return "";
        }
        // The game loads what lies between the resources folder and the last dot.
        std::string name = Vantry::Tools::ResourceNameOf(path);
        // The name is worked out a second way, folder plus stem, to check the game's own helper:
        // "Balls/red.png" must give "Balls/red". A mismatch is reported, but the helper's name is
        // still returned and loaded.
        EXPECT_EQ(name, relative.parent_path() / relative.stem()) << what;
        return name;
    }

    std::unique_ptr<engine::Resources> resources_;
    std::vector<ThemeFile> themes_;
};

TEST_F(ShippedThemes, EveryFileHasEveryKeyOfTheRightKindAndNoOther) {
    const std::vector<Key> keys = themeKeys();
    for (const ThemeFile& t : themes_) {
        SCOPED_TRACE(t.file.filename().string());
        // Fatal, since the walk below reads the top level as named members.
        ASSERT_TRUE(t.doc.is_object());
        std::map<std::string, Kind> known;
        for (const Key& key : keys) {
            // Recorded before the value is looked up and whatever its type, so a key of the wrong
            // kind is reported for its kind and not as unknown too.
            known.emplace(key.path, key.kind);
            const json* value = at(t.doc, key.path);
            if (!value) {
                ADD_FAILURE() << "missing key " << key.path;
                continue;
            }
            switch (key.kind) {
                case Kind::Text:
                case Kind::Texture:
                case Kind::PhysicsMaterial:
                    EXPECT_TRUE(value->is_string()) << key.path << " should be a string";
                    break;
                // A number written as 3.0 is stored as floating point and fails here, while
                // Kind::Number takes both 3 and 3.0.
                case Kind::Int:
                    EXPECT_TRUE(value->is_number_integer()) << key.path << " should be an integer";
                    break;
                case Kind::Number:
                    EXPECT_TRUE(value->is_number()) << key.path << " should be a number";
                    break;
                case Kind::Object:
                    EXPECT_TRUE(value->is_object()) << key.path << " should be an object";
                    break;
                case Kind::Colour: {
                    ASSERT_TRUE(value->is_object()) << key.path << " should be a colour";
                    // Exactly four members, together with the four lookups below, leaves no room
                    // for an extra or misspelt channel. That is why the walk for unknown keys does
                    // not need to enter colours.
                    EXPECT_EQ(value->size(), 4u) << key.path << " should hold r, g, b, a only";
                    for (const char* channel : {"r", "g", "b", "a"}) {
                        const json* c = at(*value, channel);
                        if (!c || !c->is_number()) {
                            ADD_FAILURE() << key.path << "." << channel << " should be a number";
                            continue;
                        }
                        // Channels are fractions, so a colour written on a 0 to 255 scale fails
                        // here.
                        EXPECT_GE(c->get<double>(), 0.0) << key.path << "." << channel;
                        EXPECT_LE(c->get<double>(), 1.0) << key.path << "." << channel;
                    }
                    break;
                }
            }
        }
        // A key the reader does not know is dropped quietly: a misspelt one (say "gravity")
        // would leave its field empty.
        std::vector<std::string> stack = {""};
        // Depth-first walk over the records still to visit, with "" standing for the top level.
        // Inside "ballSettings", a key "gravity" becomes "ballSettings/gravity", which is not in
        // the map because the known key is "ballSettings/Gravity".
        while (!stack.empty()) {
            std::string prefix = stack.back();
            stack.pop_back();
            // at() cannot be asked for the top level, hence the special case. For other prefixes
            // it finds a node, because a path is pushed only after its value was seen to be an
            // object.
            const json* node = prefix.empty() ? &t.doc : at(t.doc, prefix);
            for (const auto& [name, value] : node->items()) {
                std::string path = prefix.empty() ? name : prefix + "/" + name;
                auto found = known.find(path);
                if (found == known.end())
                    ADD_FAILURE() << "unknown key " << path;
                else if (found->second == Kind::Object && value.is_object())
                    stack.push_back(path);
            }
        }
    }
}

TEST_F(ShippedThemes, AssetsExistInsideTheResourcesAndLoadAsTheirType) {
    // Pictures of one slot share the default theme's size: the course and scene sprites take
    // their size and pivot from the texture the material holds.
    const ThemeFile* normal = theme(kDefaultTheme);
    ASSERT_NE(normal, nullptr);
    for (const ThemeFile& t : themes_) {
        SCOPED_TRACE(t.file.filename().string());
        for (const Key& key : themeKeys()) {
            // A missing or mistyped value is passed over here; the key test above reports it.
            const json* value = at(t.doc, key.path);
            if (!value || !value->is_string())
                continue;
            if (key.kind == Kind::Texture) {
                std::string name = resourceName(key.path, value->get<std::string>(), ".png");
                if (name.empty())
                    continue;
                auto texture = resources_->load<engine::Texture>(name);
                // Fatal, because the size comparison below reads through the pointer.
                ASSERT_NE(texture, nullptr) << key.path << " " << name;
                auto reference = resources_->load<engine::Texture>(
                    Vantry::Tools::ResourceNameOf(at(normal->doc, key.path)->get<std::string>()));
                ASSERT_NE(reference, nullptr);
                // Sizes must match exactly, to the pixel. The default theme goes through the same
                // loop and is compared with itself.
                EXPECT_EQ(texture->width(), reference->width()) << key.path << " " << name;
                EXPECT_EQ(texture->height(), reference->height()) << key.path << " " << name;
            } else if (key.kind == Kind::PhysicsMaterial) {
                std::string name = resourceName(key.path, value->get<std::string>(), ".physmat");
                if (!name.empty()) {
                    EXPECT_NE(resources_->load<engine::PhysicsMaterial>(name), nullptr) << name;
                }
            }
        }
    }
    // Each theme has its own pictures: no picture is named by two themes.
    std::map<std::string, std::string> owner;
    // A second pass, with one map shared by all themes. Pictures are compared as written in the
    // files, by path, not by their contents.
    for (const ThemeFile& t : themes_) {
        for (const Key& key : themeKeys()) {
            const json* value = at(t.doc, key.path);
            if (key.kind != Kind::Texture || !value || !value->is_string())
                continue;
            // emplace keeps an existing entry, so the first theme in file order stays the owner
            // and each later one is reported against it. One theme may use the same picture in
            // several of its own slots.
            auto [it, added] = owner.emplace(value->get<std::string>(), t.file.filename());
            if (!added && it->second != t.file.filename()) {
                ADD_FAILURE() << t.file.filename() << " " << key.path << " reuses " << it->first
                              << " of " << it->second;
            }
        }
    }
    // Kept last so that it covers every load above, including one that returned an object but
    // still logged an error.
    EXPECT_EQ(engine::Log::errors(), std::vector<std::string>{});
}

TEST_F(ShippedThemes, NamesAreTheSixExpectedAndDifferIgnoringCase) {
    std::map<std::string, std::string> byLowerName;
    for (const ThemeFile& t : themes_) {
        const std::string name = t.doc.value("name", "");
        EXPECT_EQ(name, t.file.stem().string()) << "a theme file is named after its theme";
        // "Space" and "space" both become "space"; the second insertion fails and `it` then points
        // at the file that came first.
        auto [it, added] = byLowerName.emplace(lower(name), t.file.filename().string());
        EXPECT_TRUE(added) << t.file.filename() << " and " << it->second
                           << " name one theme ignoring case";
    }
    for (const char* expected : {"Normal", "Desert", "Winter", "Space", "Maya", "Harbor"})
        EXPECT_NE(theme(expected), nullptr) << "no theme " << expected;
    // With the six names above all found, a count of six rules out a seventh theme. Adding a theme
    // means changing both the list and this number.
    EXPECT_EQ(byLowerName.size(), 6u);
}

TEST_F(ShippedThemes, CoinsAndPricesSuitTheShop) {
    const ThemeFile* normal = theme(kDefaultTheme);
    ASSERT_NE(normal, nullptr);
    const int normalOrder = normal->doc["menuSettings"].value("orderInMenu", -1);
    // The fallback is -1 and not 0, so that a missing price fails instead of passing as free.
    EXPECT_EQ(normal->doc["coinSetting"].value("themeCost", -1), 0) << "the default theme is free";

    // Shop order, as the controller sorts (stable, by orderInMenu).
    std::vector<const ThemeFile*> shop;
    // Pointers are sorted, not the themes, so the fixture's list keeps its order and `normal` can
    // be recognised by address below.
    for (const ThemeFile& t : themes_)
        shop.push_back(&t);
    std::stable_sort(shop.begin(), shop.end(), [](const ThemeFile* a, const ThemeFile* b) {
        return a->doc["menuSettings"].value("orderInMenu", 0) <
               b->doc["menuSettings"].value("orderInMenu", 0);
    });
    // Fatal, because the price check relies on the default theme being visited first and setting
    // the starting cost.
    ASSERT_EQ(shop.front(), normal) << "the default theme comes first in the shop";

    int lastCost = -1;
    for (const ThemeFile* t : shop) {
        SCOPED_TRACE(t->file.filename().string());
        const json& coins = t->doc["coinSetting"];
        // The fallback 0 is below the smallest allowed value, so a missing amount fails too. Equal
        // min and max are accepted.
        const int min = coins.value("min", 0);
        const int max = coins.value("max", 0);
        EXPECT_GE(min, 1) << "a coin is worth something";
        EXPECT_LE(min, max);
        EXPECT_GE(coins.value("chipIn", 0), 1);
        const int cost = coins.value("themeCost", -1);
        // The default theme is left out because its order cannot exceed itself. For the others the
        // comparison is strict: a tie with the default fails even if the stable sort happened to
        // put the default first.
        if (t != normal) {
            EXPECT_GT(t->doc["menuSettings"].value("orderInMenu", 0), normalOrder)
                << "only the default theme may open the shop";
            EXPECT_GT(cost, lastCost) << "prices rise along the shop";
        }
        // Updated for the default theme as well, so its 0 is the first price to beat. Costs of 0,
        // 100, 250 pass, while 0, 100, 100 fail at the third theme.
        lastCost = cost;
    }
}

TEST_F(ShippedThemes, BallPhysicsStaysNearTheDefaultTheme) {
    // The holes are tuned on the default theme's ball; a theme may change the feel, not
    // whether a hole can be made.
    auto physics = [this](const ThemeFile& t) {
        std::string name =
            Vantry::Tools::ResourceNameOf(t.doc["ballSettings"].value("pathBallPh2dMat", ""));
        return resources_->load<engine::PhysicsMaterial>(name);
    };
    const ThemeFile* normal = theme(kDefaultTheme);
    ASSERT_NE(normal, nullptr);
    auto reference = physics(*normal);
    ASSERT_NE(reference, nullptr);
    const double gravity = normal->doc["ballSettings"].value("Gravity", 0.0);
    // The limits below are multiples of this value: with 0 they would shrink to a single point,
    // and with a negative number the lower limit would lie above the upper one.
    ASSERT_GT(gravity, 0.0);
    for (const ThemeFile& t : themes_) {
        SCOPED_TRACE(t.file.filename().string());
        auto material = physics(t);
        ASSERT_NE(material, nullptr);
        // Bounciness and friction may differ by a fixed amount, gravity by a share. Against a
        // default bounciness of 0.5, 0.35 to 0.65 is accepted; against a default gravity of 2.5,
        // 2.0 to 3.0.
        EXPECT_NEAR(material->bounciness(), reference->bounciness(), 0.15);
        EXPECT_NEAR(material->friction(), reference->friction(), 0.3);
        const double g = t.doc["ballSettings"].value("Gravity", 0.0);
        EXPECT_GE(g, 0.8 * gravity);
        EXPECT_LE(g, 1.2 * gravity);
    }
}

// The scene and the shared materials are authored in the default theme's look, and the
// controller applies the default theme at a first start: a value changed on one side only
// would restyle the game the moment it starts.
class DefaultTheme : public ShippedThemes {
  protected:
    static json readJson(const fs::path& file) {
        json doc = json::parse(readFile(file), nullptr, false);
        EXPECT_FALSE(doc.is_discarded()) << file;
        return doc;
    }
    // Brings the two ways of writing a colour to one form: [1, 0.5, 0, 1] becomes r 1, g 0.5, b 0,
    // a 1. Other values pass through unchanged, and expectColour fails if channels are missing
    // from them.
    static json colourOf(const json& rgba) {
        if (rgba.is_array() && rgba.size() == 4)
            return json{{"r", rgba[0]}, {"g", rgba[1]}, {"b", rgba[2]}, {"a", rgba[3]}};
        return rgba;
    }
    // A missing channel ends this helper but not the calling test, which goes on to its next
    // colour. The tolerance absorbs small differences in how decimals are written.
    static void expectColour(const json& actual, const json& expected, const std::string& what,
                             bool withAlpha = true) {
        for (const char* channel : {"r", "g", "b", "a"}) {
            if (!withAlpha && std::string(channel) == "a")
                continue;
            ASSERT_TRUE(actual.contains(channel) && expected.contains(channel)) << what;
            EXPECT_NEAR(actual[channel].get<double>(), expected[channel].get<double>(), 1e-6)
                << what << "." << channel;
        }
    }
    // The scene's components of `type` on the object with `id` and, with `subtree`, below it.
    static void componentsOf(const json& object, const std::string& id, const std::string& type,
                             bool subtree, std::vector<json>& out, bool inside = false) {
        // Children are searched whether or not this object matches, so an id is found at any
        // depth. With `subtree`, a match sets `inside` for its children, and they hand it on to
        // theirs; without it, `inside` stays false and only the object itself contributes.
        const bool here = object.value("id", "") == id;
        if (here || inside)
            for (const json& c : object.value("components", json::array()))
                if (c.value("type", "") == type)
                    out.push_back(c);
        for (const json& child : object.value("children", json::array()))
            componentsOf(child, id, type, subtree, out, subtree && (here || inside));
    }
    std::vector<json> sceneComponents(const std::string& id, const std::string& type,
                                      bool subtree = false) {
        // Static, so the scene is parsed at the first call and shared by the later ones.
        static const json scene = readJson(kResources / "Scenes/Main.prefab");
        std::vector<json> out;
        for (const json& object : scene["objects"])
            componentsOf(object, id, type, subtree, out);
        // Callers loop over the result, and a loop over nothing would pass; this makes a renamed
        // object or a changed component type show up.
        EXPECT_FALSE(out.empty()) << "no " << type << " on " << id << " in the scene";
        return out;
    }
};

TEST_F(DefaultTheme, IsTheLookTheSceneAndMaterialsAreAuthoredIn) {
    const ThemeFile* normal = theme(kDefaultTheme);
    ASSERT_NE(normal, nullptr);
    const json& t = normal->doc;
    auto material = [](const std::string& name) {
        return readJson(kResources / "Materials" / (name + ".mat"));
    };
    const std::vector<std::pair<std::string, std::string>> colours = {{"colUp", "GrassUp"},
                                                                      {"colMiddle", "GrassMiddle"},
                                                                      {"colShadow", "Shadow"},
                                                                      {"colGround", "Ground"}};
    // A material without a "color" does not slip through: expectColour finds no channels in it and
    // fails.
    for (const auto& [key, mat] : colours)
        expectColour(material(mat)["color"], t["fieldsColors"][key], mat);
    const std::vector<std::pair<std::string, std::string>> pictures = {
        {"textures/backG", "BackG"},         {"textures/themeObj", "ThemeObj"},
        {"textures/environ", "Environ"},     {"textures/flag", "Flag"},
        {"textures/holeAbove", "HoleAbove"}, {"textures/holeUnder", "HoleUnder"},
        {"ballSettings/ballPic", "Ball"}};
    for (const auto& [key, mat] : pictures) {
        const json m = material(mat);
        const json& entry = *at(t, key);
        // The two sides write the picture differently: the material holds a resource name, the
        // theme a full asset path, so the path is converted before comparing.
        EXPECT_EQ(m.value("texture", ""),
                  Vantry::Tools::ResourceNameOf(entry.value("pathTexture", "")))
            << mat;
        // The ball's alpha stays the material's own.
        expectColour(m["color"], entry["color"], mat, mat != "Ball");
    }
    // The trail is compared by picture alone, since its theme entry is a plain path with no colour
    // beside it.
    EXPECT_EQ(material("Trail").value("texture", ""),
              Vantry::Tools::ResourceNameOf(t["ballSettings"].value("trailPicPath", "")));

    const json& menu = t["menuSettings"];
    // Object id, component type and the menuSettings key that colours it. Two pairs of objects
    // share a key: both level texts use colTxtLevelHUD, and indicator and clock use colClockHUD.
    const std::vector<std::tuple<std::string, std::string, std::string>> hud = {
        {"txtGameState", "UiText", "colTxtGameState"},
        {"txtLevelNumb", "UiText", "colTxtLevelHUD"},
        {"txtLevel", "UiText", "colTxtLevelHUD"},
        {"indicator", "UiImage", "colClockHUD"},
        {"clock", "UiImage", "colClockHUD"},
        {"txtTapToStart", "UiText", "colTapToStart"}};
    for (const auto& [id, type, key] : hud)
        for (const json& c : sceneComponents(id, type))
            expectColour(colourOf(c["color"]), menu[key], id);

    const json& ball = t["ballSettings"];
    // The dots (on the shared dots material) take the theme's colour; the sockets drawn under
    // them are never tinted.
    for (const json& dot : sceneComponents("punchDirHolder", "SpriteRenderer", true))
        if (dot.value("material", "") == "Materials/Dots")
            expectColour(colourOf(dot["color"]), ball["colDotsPunchCursor"], "cursor dot", false);
    for (const json& line : sceneComponents("pullTrajectory", "LineRenderer")) {
        expectColour(colourOf(line["startColor"]), ball["colPullTrajectStartColor"], "trajectory");
        expectColour(colourOf(line["endColor"]), ball["colPullTrajectEndColor"], "trajectory");
    }
    // A body that leaves out gravityScale counts as 1, so it matches only a theme whose Gravity is
    // 1.
    for (const json& body : sceneComponents("ball", "Rigidbody"))
        EXPECT_DOUBLE_EQ(body.value("gravityScale", 1.0), ball.value("Gravity", 0.0));
    for (const json& collider : sceneComponents("ball", "CircleCollider"))
        EXPECT_EQ(collider.value("material", ""),
                  Vantry::Tools::ResourceNameOf(ball.value("pathBallPh2dMat", "")));
}

}  // namespace
