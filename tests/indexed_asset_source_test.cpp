// The data read from an asset index: kinds and listings from the index alone, files opened
// through SDL_RWops, and the built-in index true to the resources folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/texture.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources/file_asset_source.h"
#include "engine/resources/indexed_asset_source.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace {

namespace fs = std::filesystem;
using engine::IndexedAssetSource;
using engine::Log;
using engine::Resources;
using engine::TextAsset;

// The real data folder, found through a macro that the build has to define. The BuiltInAssetIndex
// tests read it, so they need the source tree at that place when they run.
const fs::path kResourcesRoot = fs::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources";

// Gives each test an empty folder of its own and an empty log, so a test can compare the whole of
// Log::errors() with the lines it expects.
class IndexedAssetSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/vantry-indexed-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        fs::remove_all(root_);
        Log::clear();
    }
    // Makes the parent folders first, since ofstream does not create them. Binary mode keeps the
    // bytes as given, so a size in an index can be counted from the text.
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

    fs::path root_;
};

TEST_F(IndexedAssetSourceTest, KindsComeFromTheIndexAlone) {
    // On the disk only a folder that the index calls a file, and a file it does not list.
    write("Unlisted.json", "{}");
    fs::create_directories(root_ / "Notes" / "Deep.txt");
    // Folders are never listed themselves: "Notes" and "Notes/Sub" exist only because listed files
    // lie below them.
    const IndexedAssetSource source(root_, "2 Notes/Deep.txt\n5 Notes/Sub/Leaf.json\n3 Top.txt\n");
    struct Case {
        const char* name;
        const char* what;
    };
    const Case cases[] = {
        {"Notes/Deep.txt", ""},             // listed: a file, whatever the disk holds
        {"Notes/Sub/Leaf.json", ""},
        {"Top.txt", ""},
        {"", "a directory"},                // the root
        {"Notes", "a directory"},
        {"Notes/Sub", "a directory"},
        {"Notes/Su", "a missing file"},     // a prefix of a folder's name is no folder
        {"Notes/Deep", "a missing file"},   // nor is a file's name without its extension
        {"Top.txt/x", "a missing file"},
        {"Unlisted.json", "a missing file"},  // on the disk, not in the index
        {"Other", "a missing file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(source.describe(c.name), c.what) << c.name;
    // A listing goes down into subfolders and gives names relative to the root, extension
    // included, not relative to the folder asked for.
    EXPECT_EQ(source.list("Notes"), (std::vector<std::string>{"Notes/Deep.txt", "Notes/Sub/Leaf.json"}));
    EXPECT_EQ(source.list(""),
              (std::vector<std::string>{"Notes/Deep.txt", "Notes/Sub/Leaf.json", "Top.txt"}));
    // "Not" is only the start of "Notes". Matching must stop at a slash, or this would list the
    // files of Notes.
    EXPECT_TRUE(source.list("Not").empty());
    // Asking about missing names is an ordinary question and logs nothing.
    EXPECT_TRUE(Log::errors().empty());
}

TEST_F(IndexedAssetSourceTest, MalformedIndexLinesAreSkippedWithALineEach) {
    const IndexedAssetSource source(root_,
                                    "4 Good.json\nx Bad.json\n12\n5 ../Up.json\n5 /Abs.json\n"
                                    "7  \n8 Crlf.json\r\n\n9 Also Good.txt");
    EXPECT_EQ(source.list(""), (std::vector<std::string>{"Also Good.txt", "Good.json"}));
    // Only the first space separates the two fields, so "9 Also Good.txt" is size 9 and a name
    // that holds a space.
    EXPECT_EQ(source.listedSize("Also Good.txt"), 9u);
    const std::vector<std::string> expected = {
        "Asset index line 2 should be \"<size> <file>\", with a plain file name; it is skipped",
        "Asset index line 3 should be \"<size> <file>\", with a plain file name; it is skipped",
        "Asset index line 4 should be \"<size> <file>\", with a plain file name; it is skipped",
        "Asset index line 5 should be \"<size> <file>\", with a plain file name; it is skipped",
        "Asset index line 6 should be \"<size> <file>\", with a plain file name; it is skipped",
        "Asset index line 7 should be \"<size> <file>\", with a plain file name; it is skipped",
    };
    EXPECT_EQ(Log::errors(), expected);
}

TEST_F(IndexedAssetSourceTest, ResourcesReadOnlyWhatTheIndexListsAndAMissingFileIsOneLine) {
    write("Notes/Listed.json", R"({"a": 1})");
    write("Notes/Unlisted.json", "{}");
    // The index and the disk disagree on purpose: Gone.json is listed but absent, Unlisted.json is
    // present but not listed. The 8 given for Listed.json is the true length of {"a": 1}.
    Resources resources(std::make_shared<IndexedAssetSource>(
        root_, "8 Notes/Gone.json\n8 Notes/Listed.json\n"));

    auto listed = resources.load<TextAsset>("Notes/Listed");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->text(), R"({"a": 1})");
    EXPECT_TRUE(Log::errors().empty());

    // Existence is decided by the index, so the file on the disk does not help, and the load fails
    // as for a name that was never there.
    EXPECT_FALSE(resources.exists("Notes/Unlisted"));
    EXPECT_EQ(resources.load<TextAsset>("Notes/Unlisted"), nullptr);
    EXPECT_EQ(Log::errors(), std::vector<std::string>{"Resource not found: Notes/Unlisted"});

    // The index names a file the data lacks: one line, however often it is asked for.
    Log::clear();
    // The folder lists two files, but the unreadable one is left out of the result instead of
    // appearing as a null entry.
    const auto all = resources.loadAll<TextAsset>("Notes");
    ASSERT_EQ(all.size(), 1u);
    // Compares pointers: loadAll hands out the very object that load returned earlier, not a
    // second copy.
    EXPECT_EQ(all[0], listed);
    // This second attempt at Gone.json must fail quietly, because the log is expected to hold just
    // the line from loadAll.
    EXPECT_EQ(resources.load<TextAsset>("Notes/Gone"), nullptr);
    EXPECT_EQ(Log::errors(),
              std::vector<std::string>{"Cannot read " + (root_ / "Notes/Gone.json").string()});
    EXPECT_TRUE(resources.folderExists("Notes"));
    EXPECT_FALSE(resources.folderExists("Notes/Listed.json"));
}

// Compares the built-in index with a walk over the folder, in both directions. Adding, removing or
// resizing a resource without updating the index makes this fail.
TEST(BuiltInAssetIndex, ListsEveryResourceFileWithItsSizeAndNothingElse) {
    std::map<std::string, std::uint64_t> onDisk;
    for (const auto& entry : fs::recursive_directory_iterator(kResourcesRoot)) {
        // generic_string joins with forward slashes, the form index names use. Files whose name
        // starts with a dot are left out and so must not be in the index either.
        const std::string relative = entry.path().lexically_relative(kResourcesRoot).generic_string();
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            onDisk.emplace(relative, entry.file_size());
    }
    // Guards against a wrong or nearly empty folder, where the comparisons below would have little
    // to compare.
    ASSERT_GT(onDisk.size(), 100u);
    Log::clear();
    const IndexedAssetSource source(kResourcesRoot, engine::builtInAssetIndex());
    EXPECT_TRUE(Log::errors().empty());
    const std::vector<std::string> listed = source.list("");
    EXPECT_EQ(listed.size(), onDisk.size());
    // count is asked first because onDisk[name] would insert a missing name and so change the map
    // that the next loop walks.
    for (const std::string& name : listed)
        EXPECT_EQ(source.listedSize(name), onDisk.count(name) ? onDisk[name] : 0u) << name;
    for (const auto& [name, size] : onDisk)
        EXPECT_EQ(source.listedSize(name), size) << name;
}

// Every file of the game's data, through every loader, reads through the index as it does
// from the disk.
TEST(BuiltInAssetIndex, EveryResourceLoadsAsFromTheDisk) {
    Log::setEcho(false);
    Log::clear();
    auto indexed = std::make_shared<IndexedAssetSource>(kResourcesRoot, engine::builtInAssetIndex());
    // Both engines keep their preferences in memory, so neither touches stored ones and they start
    // alike. The source is shared with the test, which uses it for the list of files.
    engine::Engine fromIndex(indexed, engine::PrefStore::inMemory());
    engine::Engine fromDisk(kResourcesRoot, engine::PrefStore::inMemory());
    std::map<std::string, int> loadedByType;
    for (const std::string& file : indexed->list("")) {
        const std::string extension = fs::path(file).extension().string();
        // Resources are asked for without their extension, so it is cut off the end:
        // "Notes/Listed.json" becomes "Notes/Listed".
        const std::string name = file.substr(0, file.size() - extension.size());
        if (!fromDisk.resources().exists(name))
            continue;  // a file no loader takes (a licence, a .sprite side file)
        auto disk = fromDisk.resources().loadAny(name);
        auto index = fromIndex.resources().loadAny(name);
        ASSERT_NE(disk, nullptr) << name;
        ASSERT_NE(index, nullptr) << name;
        // Compares the characters of the names, not the pointers.
        EXPECT_STREQ(index->typeName(), disk->typeName()) << name;
        // Counted so that the end of the test can tell that each kind was really met.
        ++loadedByType[index->typeName()];
        if (auto text = std::dynamic_pointer_cast<TextAsset>(index)) {
            EXPECT_EQ(text->text(), std::dynamic_pointer_cast<TextAsset>(disk)->text()) << name;
        }
        if (auto texture = std::dynamic_pointer_cast<engine::Texture>(index)) {
            auto other = std::dynamic_pointer_cast<engine::Texture>(disk);
            EXPECT_EQ(texture->width(), other->width()) << name;
            EXPECT_EQ(texture->spritePivot().x, other->spritePivot().x) << name;  // the .sprite file
            EXPECT_EQ(texture->spritePivot().y, other->spritePivot().y) << name;
        }
        if (auto clip = std::dynamic_pointer_cast<engine::AudioClip>(index)) {
            auto other = std::dynamic_pointer_cast<engine::AudioClip>(disk);
            EXPECT_EQ(clip->duration(), other->duration()) << name;
        }
    }
    // The log is shared by both engines, so an error from either one fails here.
    EXPECT_EQ(Log::errors(), std::vector<std::string>{});
    // For a type that was never loaded, operator[] gives 0 and the check fails. Prefabs, fonts and
    // physics materials are compared by type name only.
    for (const char* type : {"TextAsset", "Prefab", "Texture", "AudioClip", "Font", "PhysicsMaterial"})
        EXPECT_GT(loadedByType[type], 0) << type;
}

}  // namespace
