// The resources folder: typed loads by name, the cache, folder listings, custom loaders and
// keeping every look-up inside the root.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/math/vec2.h"
#include "engine/render/render_loaders.h"
#include "engine/render/texture.h"
#include "engine/resources/detail/json_reader.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::Prefab;
using engine::Resources;
using engine::TextAsset;

// Runs resource look-ups against a real folder tree that the fixture builds under /tmp and deletes
// afterwards. A test makes its own Resources over that tree, so no cached object passes from one
// test to another, then loads or lists by name and compares both the result and the exact lines
// logged. The log is shared by the process, so a test clears it between steps whose lines it
// judges separately. Files beside the root, in the same temporary folder, are what look-ups must
// not reach.
const std::string kRefused = "Refused resource path outside the resources root: ";

// A resource type of the test's own. It keeps the file name its loader was given, so the test can
// see which file reached the loader, and its type name appears in the wrong-type line.
class Note final : public engine::Resource {
  public:
    static constexpr const char* kTypeName = "Note";
    Note(std::string name, std::string from) : Resource(std::move(name)), from_(std::move(from)) {}
    const char* typeName() const override { return kTypeName; }
    const std::string& from() const { return from_; }

  private:
    std::string from_;
};

// top_ is the temporary folder and root_ the resources folder inside it. The level between them
// gives a test room for files and link targets outside the root that are still removed with the
// rest.
class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/vantry-resources-XXXXXX";
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with an
        // empty root_.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        top_ = pattern;
        root_ = top_ / "Resources";
        write("Settings/Themes/Desert.json", R"({"price": 3})");
        write("Settings/Themes/Alpine.json", R"({"price": 5})");
        write("Settings/Themes/Sub-x.json", "{}");
        write("Settings/Themes/Sub/Zed.json", "{}");
        write("Settings/Themes/alpha.txt", "plain words");
        // The literal is split because a hex escape takes as many hex digits as follow: joined up,
        // the 'c' of "clair" would be read as part of \x89.
        write(
            "Settings/Themes/\xC3\x89"
            "clair.json",
            "{}");
        write("Settings/Themes/Hut.prefab", R"({"name": "Hut"})");
        // Present so that listings meet a file they have to pass over without logging a line.
        write("Settings/Themes/ignored.md", "not a resource");
        // Two files share the base name "Both", so a look-up has to choose by the type asked for.
        write("Both.json", R"({"kind": "text"})");
        write("Both.prefab", R"({"name": "Both"})");
        write("Broken.json", R"({"price": )");
        write("Broken.prefab", R"({"name": )");
        // Outside the root, reachable only through links or "..".
        writeAt(top_ / "outside.json", R"({"secret": 1})");
        writeAt(top_ / "OutsideDir" / "secret.json", R"({"secret": 2})");
        fs::create_directory_symlink(top_ / "OutsideDir", root_ / "LinkOut");
        fs::create_symlink(top_ / "outside.json", root_ / "LinkFile.json");
        // Links that stay inside are fine.
        fs::create_symlink(root_ / "Settings/Themes/Desert.json", root_ / "Alias.json");
        fs::create_directory_symlink(root_ / "Settings", root_ / "SettingsLink");
    }
    void TearDown() override {
        // remove_all deletes a symlink itself and does not follow it, so links that lead upwards
        // or round to themselves do no harm here.
        fs::remove_all(top_);
        Log::clear();
        Log::setEcho(true);
    }
    void write(const std::string& relative, const std::string& text) {
        writeAt(root_ / relative, text);
    }
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before the caller's next line. Binary mode keeps the bytes as given.
    static void writeAt(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Keeps the order of the list, because the listing tests compare order as well as content.
    template <class T>
    static std::vector<std::string> names(const std::vector<std::shared_ptr<T>>& list) {
        std::vector<std::string> out;
        for (const auto& r : list)
            out.push_back(r->name());
        return out;
    }

    fs::path top_;
    fs::path root_;
};

TEST_F(ResourcesTest, LoadsTextAndParsesJsonByName) {
    Resources resources(root_);
    auto desert = resources.load<TextAsset>("Settings/Themes/Desert");
    ASSERT_NE(desert, nullptr);
    // The name is the path below the root without the extension, just as it was asked for.
    EXPECT_EQ(desert->name(), "Settings/Themes/Desert");
    EXPECT_EQ(desert->text(), R"({"price": 3})");
    // parsedJson gives null when parsing fails, so this has to stop the test before the next line
    // dereferences the result.
    ASSERT_NE(engine::detail::parsedJson(*desert), nullptr);
    EXPECT_EQ(engine::detail::parsedJson(*desert)->value["price"], 3);
    auto alpha = resources.load<TextAsset>("Settings/Themes/alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->text(), "plain words");
    EXPECT_EQ(resources.readText("Settings/Themes/alpha"), "plain words");
    EXPECT_TRUE(resources.exists("Settings/Themes/Desert"));
    // Asking about a missing name is not an error: the log is still empty below. A load of the
    // same name would add a line.
    EXPECT_FALSE(resources.exists("Settings/Themes/Nope"));
    EXPECT_TRUE(Log::errors().empty());
}

TEST_F(ResourcesTest, MalformedJsonNamesTheFileOnce) {
    Resources resources(root_);
    auto broken = resources.load<TextAsset>("Broken");
    // Loading a text asset does not judge its JSON; the mistake shows when parsedJson is called.
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(engine::detail::parsedJson(*broken), nullptr);
    // The second call gives null again but adds no line, so the log still holds one error.
    EXPECT_EQ(engine::detail::parsedJson(*broken), nullptr);
    ASSERT_EQ(Log::errors().size(), 1u);
    // rfind with position 0 can match at the very start only, which makes this a "starts with"
    // test.
    EXPECT_EQ(Log::errors()[0].rfind("Broken.json: malformed JSON: ", 0), 0u) << Log::errors()[0];
    EXPECT_NE(Log::errors()[0].find("parse error"), std::string::npos);

    Log::clear();
    // A prefab is parsed as part of its load, so here bad JSON makes the load itself fail.
    EXPECT_EQ(resources.load<Prefab>("Broken"), nullptr);
    EXPECT_TRUE(Log::contains("Broken.prefab: malformed JSON: "));

    Log::clear();
    // Valid JSON of the wrong shape: an array where an object is needed gets a message of its own.
    write("Listed.prefab", "[1, 2]");
    EXPECT_EQ(resources.load<Prefab>("Listed"), nullptr);
    EXPECT_TRUE(Log::contains("Listed.prefab: should be a JSON object"));
}

TEST_F(ResourcesTest, CacheGivesTheSameObject) {
    Resources resources(root_);
    auto first = resources.load<TextAsset>("Settings/Themes/Desert");
    auto again = resources.load<TextAsset>("Settings/Themes/Desert");
    EXPECT_EQ(first, again);
    // The untyped load must find the object that the typed load cached, not make a second one.
    EXPECT_EQ(resources.loadAny("Settings/Themes/Desert"), first);
    // The cache serves later loads: the file is gone but the resource is still there.
    fs::remove(root_ / "Settings/Themes/Desert.json");
    EXPECT_EQ(resources.load<TextAsset>("Settings/Themes/Desert"), first);
    // Alpine sorts ahead of Desert, so this holds whether or not the listing still gives the
    // deleted file.
    ASSERT_EQ(resources.loadAll<TextAsset>("Settings/Themes").front()->name(),
              "Settings/Themes/Alpine");
}

TEST_F(ResourcesTest, MissingAndWrongTypeAreErrors) {
    Resources resources(root_);
    EXPECT_EQ(resources.load<TextAsset>("Settings/Themes/Nope"), nullptr);
    // The name exists under another type, so the line says what it is instead of "not found".
    EXPECT_EQ(resources.load<Prefab>("Settings/Themes/Desert"), nullptr);
    EXPECT_EQ(resources.load<TextAsset>("Settings/Themes/Hut"), nullptr);
    EXPECT_EQ(resources.loadAny("Nope"), nullptr);
    // A missing text reads as an empty string plus an error line. This and the loadAny above each
    // log "Resource not found: Nope", hence the repeated last line.
    EXPECT_EQ(resources.readText("Nope"), "");
    EXPECT_EQ(Log::errors(), (std::vector<std::string>{
                                 "Resource not found: Settings/Themes/Nope",
                                 "Resource 'Settings/Themes/Desert' is a TextAsset, not a Prefab",
                                 "Resource 'Settings/Themes/Hut' is a Prefab, not a TextAsset",
                                 "Resource not found: Nope",
                                 "Resource not found: Nope",
                             }));
    // A refused or mistyped load does not spoil a later right one.
    EXPECT_NE(resources.load<Prefab>("Settings/Themes/Hut"), nullptr);
}

TEST_F(ResourcesTest, SharedBaseNamePicksTheWantedType) {
    Resources resources(root_);
    // The prefab is loaded first on purpose: its cached entry must not make the text load of the
    // same name fail as a wrong type.
    auto prefab = resources.load<Prefab>("Both");
    auto text = resources.load<TextAsset>("Both");
    ASSERT_NE(prefab, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(prefab->document().value["name"], "Both");
    EXPECT_EQ(text->text(), R"({"kind": "text"})");
    EXPECT_TRUE(Log::errors().empty());
}

TEST_F(ResourcesTest, LoadAllIsByteOrderedAndSkipsOtherTypes) {
    Resources resources(root_);
    // A walk that sorted folder by folder could place Sub/Zed differently. Comparing whole names
    // puts "Sub-x" first, as '-' is 0x2D and '/' is 0x2F.
    auto texts = resources.loadAll<TextAsset>("Settings/Themes");
    // Byte order of the relative name: '-' before '/', capitals before small letters, UTF-8
    // lead bytes last.
    EXPECT_EQ(names(texts),
              (std::vector<std::string>{"Settings/Themes/Alpine", "Settings/Themes/Desert",
                                        "Settings/Themes/Sub-x", "Settings/Themes/Sub/Zed",
                                        "Settings/Themes/alpha",
                                        "Settings/Themes/\xC3\x89"
                                        "clair"}));
    // A trailing slash on the folder is accepted and does not double the slash in the names.
    auto prefabs = resources.loadAll<Prefab>("Settings/Themes/");
    EXPECT_EQ(names(prefabs), std::vector<std::string>{"Settings/Themes/Hut"});
    EXPECT_TRUE(Log::errors().empty());
    // Listed resources are the cached ones.
    EXPECT_EQ(resources.load<TextAsset>("Settings/Themes/Desert"), texts[1]);

    // A folder that does not exist gives an empty list and one error line.
    EXPECT_TRUE(resources.loadAll<TextAsset>("Settings/Nope").empty());
    EXPECT_EQ(Log::errors(), std::vector<std::string>{"Resource folder not found: Settings/Nope"});
}

// Something other than a file under a resource's name: a directory, a FIFO (opening it would
// block), a link that leads round to itself. Each is said for what it is, never opened, and a
// folder listing skips it with its own line.
TEST_F(ResourcesTest, ANameThatIsNotAFileSaysWhatItIs) {
    // The text in "what" is more than a trace label: it is also the wording expected from
    // describeFile and in both log lines.
    struct Case {
        const char* what;
        void (*make)(const fs::path& at);
    };
    // The loop is a link whose target is its own file name, resolved in its own folder. The FIFO's
    // assertion is allowed in the lambda because that returns void.
    const std::vector<Case> cases = {
        {"a directory", [](const fs::path& at) { fs::create_directories(at); }},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a symlink loop", [](const fs::path& at) { fs::create_symlink(at.filename(), at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's Item.json has to go first, since mkfifo and the symlink call fail on
        // a name already taken. The last case's folder stays for the checks after the loop.
        fs::remove_all(root_ / "Odd");
        write("Odd/Good.json", "{}");
        c.make(root_ / "Odd/Item.json");
        // A new object per case, so nothing cached for "Odd/Good" hides what the next listing
        // does.
        Resources resources(root_);
        Log::clear();
        EXPECT_EQ(names(resources.loadAll<TextAsset>("Odd")), std::vector<std::string>{"Odd/Good"});
        EXPECT_EQ(resources.load<TextAsset>("Odd/Item"), nullptr);
        // Neither exists nor describeFile adds a line: the two expected lines come from the
        // listing and the load, in that order.
        EXPECT_FALSE(resources.exists("Odd/Item"));
        EXPECT_EQ(resources.describeFile("Odd/Item.json"), c.what);
        EXPECT_EQ(Log::errors(),
                  (std::vector<std::string>{
                      "Resource file Odd/Item.json is " + std::string(c.what) +
                          ", not a file; it is skipped",
                      "Resource 'Odd/Item' cannot be read: Odd/Item.json is " +
                          std::string(c.what) + ", not a file"}));
    }
    Resources resources(root_);
    // An empty description means an ordinary file.
    EXPECT_EQ(resources.describeFile("Odd/Good.json"), "");
    EXPECT_EQ(resources.describeFile("Odd/Gone.json"), "a missing file");
}

TEST_F(ResourcesTest, RefusesPathsLeavingTheRoot) {
    Resources resources(root_);
    // The outside targets do exist on disk for the first, second, fourth and last two names, so a
    // look-up that got through would return something instead of merely missing.
    const std::vector<std::string> refused = {
        "../outside",
        "Settings/../../outside",
        "..",
        (top_ / "outside").string(),
        "/etc/hostname",
        "Settings\\Themes\\Desert",
        "LinkOut/secret",
        "LinkFile",
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        Log::clear();
        EXPECT_EQ(resources.load<TextAsset>(name), nullptr);
        EXPECT_EQ(resources.loadAny(name), nullptr);
        // For a refused name even exists logs, unlike for a missing one; four calls therefore give
        // four equal lines.
        EXPECT_FALSE(resources.exists(name));
        EXPECT_EQ(resources.readText(name), "");
        EXPECT_EQ(Log::errors(), std::vector<std::string>(4, kRefused + name));
    }
    // A NUL byte would cut the name short wherever it is handed to the system: refused, and
    // the line says so (the byte written out, so the line is whole).
    {
        Log::clear();
        // The length is given because the constructor would otherwise stop at the NUL. It counts
        // 22 characters for "Settings/Themes/Desert", 1 for the NUL and 5 for ".json". Cut short,
        // the name would be that of a real resource.
        const std::string name("Settings/Themes/Desert\0.json", 28);
        EXPECT_EQ(resources.loadAny(name), nullptr);
        EXPECT_FALSE(resources.exists(name));
        // The doubled backslash is a plain backslash followed by a zero in the log line, not the
        // byte itself.
        EXPECT_EQ(Log::errors(),
                  std::vector<std::string>(2, "Refused resource path holding a NUL byte: "
                                              "Settings/Themes/Desert\\0.json"));
    }
    // "../Resources" leads out and straight back to the root, yet is refused: a name may not step
    // above the root even to return.
    for (const std::string folder : {"..", "../Resources", "LinkOut", "/tmp", "Settings\\Themes"}) {
        SCOPED_TRACE(folder);
        Log::clear();
        EXPECT_TRUE(resources.loadAll<TextAsset>(folder).empty());
        EXPECT_EQ(Log::errors(), std::vector<std::string>{kRefused + folder});
    }
    // A whole-root listing does not follow the outward links, and refuses the linked file.
    Log::clear();
    auto all = names(resources.loadAll<TextAsset>(""));
    EXPECT_EQ(std::count(all.begin(), all.end(), "LinkOut/secret"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "LinkFile"), 0);
    // One line in all: the outward folder link is passed over silently, while the linked file is
    // refused by name. The malformed JSON file adds nothing, as its text is not parsed here.
    EXPECT_EQ(Log::errors(), std::vector<std::string>{kRefused + "LinkFile"});
}

TEST_F(ResourcesTest, LinksInsideTheRootAndALinkedRootWork) {
    fs::create_directory_symlink(root_, top_ / "RootLink");
    Resources resources(top_ / "RootLink");
    // The link's target is written with the real root path, not through RootLink. Comparing it
    // with the root as given would refuse it, so both sides must be resolved first.
    auto alias = resources.load<TextAsset>("Alias");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->text(), R"({"price": 3})");
    EXPECT_NE(resources.load<TextAsset>("SettingsLink/Themes/Alpine"), nullptr);
    // The names keep the path that was asked for; they are not rewritten to where the link leads.
    EXPECT_EQ(names(resources.loadAll<TextAsset>("SettingsLink/Themes/Sub")),
              std::vector<std::string>{"SettingsLink/Themes/Sub/Zed"});
    EXPECT_TRUE(Log::errors().empty());
    // Through the linked root, ".." still leads out.
    EXPECT_EQ(resources.load<TextAsset>("../outside"), nullptr);
    EXPECT_EQ(resources.load<TextAsset>("LinkFile"), nullptr);
    EXPECT_EQ(Log::errors(),
              (std::vector<std::string>{kRefused + "../outside", kRefused + "LinkFile"}));
}

// Folder links whose targets sit beside, above or back inside the root, for single loads and
// for listings, through the root as given and with a trailing separator.
TEST_F(ResourcesTest, FolderLinksAreJudgedByWhereTheyLead) {
    // A sibling whose name starts with the root's: a plain prefix test of the text takes it in.
    writeAt(top_ / "Resources2" / "Stolen.json", R"({"secret": 3})");
    // The folder must exist before the loop below places links in it.
    fs::create_directories(root_ / "A");
    // A relative target is resolved from the folder that holds the link, not from the root. For
    // inside cases the folder has to lead to Settings/Themes/Sub, because the checks expect
    // exactly one entry, Zed.
    struct LinkCase {
        const char* link;  // inside the root
        const char* target;
        const char* file;    // a resource name through the link
        const char* folder;  // a folder name through the link
        bool inside;
    };
    // The same target can fall on either side: ".." from the root is the temporary folder, so "Up"
    // is outside, but ".." from A is the root, so "A/Root" is inside. "A/Round" goes out by name
    // and comes back in, and is accepted for where it ends.
    const LinkCase cases[] = {
        {"Up", "..", "Up/outside", "Up", false},
        {"A/B", "../..", "A/B/outside", "A/B", false},
        {"A/Deep", "../../OutsideDir", "A/Deep/secret", "A/Deep", false},
        {"Sibling", "../Resources2", "Sibling/Stolen", "Sibling", false},
        {"A/Sibling", "../../Resources2", "A/Sibling/Stolen", "A/Sibling", false},
        {"A/Root", "..", "A/Root/Both", "A/Root/Settings/Themes/Sub", true},
        {"A/Back", "../Settings", "A/Back/Themes/Desert", "A/Back/Themes/Sub", true},
        {"A/Round", "../../Resources/Settings", "A/Round/Themes/Desert", "A/Round/Themes/Sub",
         true},
    };
    for (const LinkCase& c : cases)
        fs::create_directory_symlink(c.target, root_ / c.link);

    // A trailing separator adds an empty last part to a path, which would upset a part-by-part
    // comparison with the root.
    for (const fs::path& root : {root_, fs::path(root_.string() + "/")}) {
        SCOPED_TRACE("root " + root.string());
        Resources resources(root);
        for (const LinkCase& c : cases) {
            SCOPED_TRACE(std::string(c.link) + " -> " + c.target);
            Log::clear();
            auto loaded = resources.load<TextAsset>(c.file);
            auto listed = names(resources.loadAll<TextAsset>(c.folder));
            if (c.inside) {
                EXPECT_NE(loaded, nullptr);
                EXPECT_TRUE(resources.exists(c.file));
                // The listed name is built on the link's path, for example
                // "A/Back/Themes/Sub/Zed".
                EXPECT_EQ(listed, std::vector<std::string>{std::string(c.folder) + "/Zed"});
                EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
            } else {
                EXPECT_EQ(loaded, nullptr);
                EXPECT_FALSE(resources.exists(c.file));
                EXPECT_TRUE(listed.empty()) << ::testing::PrintToString(listed);
                // The lines follow the calls: the load, then the listing, then exists, which runs
                // inside this branch.
                EXPECT_EQ(Log::errors(),
                          (std::vector<std::string>{kRefused + c.file, kRefused + c.folder,
                                                    kRefused + c.file}));
            }
        }
        // The whole-root listing reaches nothing through any of the links.
        Log::clear();
        // This covers the inside links too. "A/Root" leads back to the root, so a listing that
        // followed it would meet A/Root again below itself, without end.
        for (const std::string& name : names(resources.loadAll<TextAsset>("")))
            for (const LinkCase& c : cases)
                EXPECT_NE(name.rfind(std::string(c.link) + "/", 0), 0u) << name;
    }
}

// Writes an opaque white picture. An ASSERT that fails here leaves this helper only, so callers
// wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void writePng(const fs::path& file, int width = 4, int height = 4) {
    fs::create_directories(file.parent_path());
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

TEST_F(ResourcesTest, SpriteSideFileLinkedOutOfTheRootIsRefused) {
    // Both values differ from what a texture has without a side file, a pivot of 0.5, 0.5 and 100
    // pixels per unit, so the checks can tell whether the file was read.
    const std::string settings = R"({"pivot": [0, 0], "pixelsPerUnit": 20})";
    ASSERT_NO_FATAL_FAILURE(writePng(root_ / "Sprites/Flag.png"));
    ASSERT_NO_FATAL_FAILURE(writePng(root_ / "Sprites/Pole.png"));
    writeAt(top_ / "planted.sprite", settings);
    fs::create_symlink(top_ / "planted.sprite", root_ / "Sprites/Flag.sprite");
    // A link that stays inside is read as usual.
    write("Shared/pole.sprite", settings);
    // The target is relative to the Sprites folder, where the link sits, so it resolves to
    // Shared/pole.sprite inside the root.
    fs::create_symlink("../Shared/pole.sprite", root_ / "Sprites/Pole.sprite");
    Resources resources(root_);
    // Done before the first texture load; the tests that load only text and prefabs do without it.
    engine::registerRenderLoaders(resources);

    auto flag = resources.load<engine::Texture>("Sprites/Flag");
    ASSERT_NE(flag, nullptr) << "the image itself is fine";
    EXPECT_EQ(flag->width(), 4);
    // The refused side file does not fail the image: it loads with the default settings, and the
    // refusal is logged once.
    EXPECT_EQ(flag->spritePivot(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(flag->spritePixelsPerUnit(), 100.0f);
    EXPECT_EQ(Log::errors(), std::vector<std::string>{kRefused + "Sprites/Flag.sprite"});

    Log::clear();
    auto pole = resources.load<engine::Texture>("Sprites/Pole");
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(pole->spritePivot(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(pole->spritePixelsPerUnit(), 20.0f);
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

// A picture's size is read from its header before anything is decoded: one too large for the
// renderers the game runs on is refused with one line, whatever its pixels would cost.
TEST_F(ResourcesTest, APictureLargerThanTheLimitIsRefusedBeforeDecoding) {
    const int limit = static_cast<int>(engine::Texture::kMaxSide);
    // A side exactly at the limit still loads. The other side is one pixel, which keeps these long
    // pictures small in memory and on disk.
    ASSERT_NO_FATAL_FAILURE(writePng(root_ / "Big/Edge.png", limit, 1));
    // One pixel over the limit on one side, then on the other in the next call, so a check of
    // width alone or height alone would fail the test.
    ASSERT_NO_FATAL_FAILURE(writePng(root_ / "Big/Wide.png", limit + 1, 1));
    ASSERT_NO_FATAL_FAILURE(writePng(root_ / "Big/Tall.png", 1, limit + 1));
    // A header claiming 20000x20000 and no pixels: decoding would fail, or first take 1.6 GB.
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                    'I',  'H', 'D', 'R', 0,    0,    0x4E, 0x20, 0, 0, 0x4E, 0x20,
                                    8,    6,   0,   0,   0};
    // The size is passed because the array contains zero bytes; without it the string would end at
    // the first of them.
    writeAt(root_ / "Big/Huge.png", std::string(reinterpret_cast<const char*>(header), sizeof header));
    // The extension says PNG and the content does not, so the message has to come from looking at
    // the bytes.
    write("Big/Fake.png", "GIF89a not a png at all");
    Resources resources(root_);
    engine::registerRenderLoaders(resources);

    auto edge = resources.load<engine::Texture>("Big/Edge");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->width(), limit);
    EXPECT_TRUE(Log::errors().empty());
    // "line" is a part of the expected message, searched for within the logged line, so the text
    // around it is free to differ.
    struct Case {
        const char* name;
        std::string line;
    };
    const std::string most = "; a picture may be at most " + std::to_string(limit) +
                             " px a side, so it is not loaded";
    const std::vector<Case> refused = {
        {"Big/Wide", std::to_string(limit + 1) + "x1 px" + most},
        {"Big/Tall", "1x" + std::to_string(limit + 1) + " px" + most},
        {"Big/Huge", "20000x20000 px" + most},
        {"Big/Fake", "Fake.png: not a PNG file"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        Log::clear();
        EXPECT_EQ(resources.load<engine::Texture>(c.name), nullptr);
        // Stops the test when nothing was logged, since the next line reads the first entry.
        ASSERT_EQ(Log::errors().size(), 1u) << ::testing::PrintToString(Log::errors());
        EXPECT_NE(Log::errors()[0].find(c.line), std::string::npos) << Log::errors()[0];
        // Asked again (a theme applied twice), the file is not read again nor the line repeated.
        EXPECT_EQ(resources.load<engine::Texture>(c.name), nullptr);
        EXPECT_EQ(Log::errors().size(), 1u) << ::testing::PrintToString(Log::errors());
    }
}

TEST_F(ResourcesTest, RegisteredLoadersHandleNewExtensions) {
    write("Sounds/Ping.note", "ping");
    write("Sounds/Pong.note", "pong");
    write("Sounds/Readme.txt", "about the sounds");
    Resources resources(root_);
    // Captured by reference by the loader below, so it counts how often a file is really loaded
    // rather than served from the cache.
    int calls = 0;
    // The loader receives the file with its extension and the resource name without it:
    // "Sounds/Ping.note" and "Sounds/Ping".
    resources.registerLoader("note", [&calls](const engine::AssetFile& file,
                                                const std::string& name) {
        ++calls;
        return std::make_shared<Note>(name, fs::path(file.relative()).filename().string());
    });
    auto ping = resources.load<Note>("Sounds/Ping");
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->name(), "Sounds/Ping");
    EXPECT_EQ(ping->from(), "Ping.note");
    EXPECT_EQ(names(resources.loadAll<Note>("Sounds")),
              (std::vector<std::string>{"Sounds/Ping", "Sounds/Pong"}));
    // Ping was loaded by name and then came from the cache in the listing, and Pong was loaded by
    // the listing. That makes two runs for three results.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(resources.load<Note>("Sounds/Readme"), nullptr);
    EXPECT_EQ(Log::errors(),
              std::vector<std::string>{"Resource 'Sounds/Readme' is a TextAsset, not a Note"});

    // A loader that fails says so and the load gives nothing.
    Log::clear();
    // The extension may be given with or without its dot. Registering it again replaces the
    // earlier loader, as the failing load of "Sounds/Later" shows.
    resources.registerLoader(".note", [](const engine::AssetFile&, const std::string&) {
        return nullptr;
    });
    // Replacing a loader does not drop what the old one made, so Ping is still the same object.
    EXPECT_EQ(resources.load<Note>("Sounds/Ping"), ping);  // already cached
    // A name not seen before is needed to reach the new loader. Its null result becomes a null
    // load and an error line naming both the resource and the file.
    write("Sounds/Later.note", "later");
    EXPECT_EQ(resources.load<Note>("Sounds/Later"), nullptr);
    EXPECT_TRUE(
        Log::contains("Resource 'Sounds/Later' could not be loaded from Sounds/Later.note"));
}

}  // namespace
