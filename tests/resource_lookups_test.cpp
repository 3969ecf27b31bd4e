// How often loading a resource looks at the files: a name already loaded is answered from the
// cache without probing the files of other extensions, and a data file is opened once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/render_loaders.h"
#include "engine/resources/file_asset_source.h"
#include "engine/resources/file_text.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;

// The files on the disk, counting what is asked of them.
class CountingSource final : public engine::AssetSource {
  public:
    explicit CountingSource(fs::path root) : files_(std::move(root)) {}

    const fs::path& root() const override { return files_.root(); }
    std::string describe(std::string_view relative) const override {
        ++described;
        return files_.describe(relative);
    }
    bool admits(std::string_view relative) const override { return files_.admits(relative); }
    std::vector<std::string> list(std::string_view folder) const override {
        return files_.list(folder);
    }
    SDL_RWops* open(std::string_view relative) const override {
        opened.push_back(std::string(relative));
        return files_.open(relative);
    }

    mutable int described = 0;
    mutable std::vector<std::string> opened;

  private:
    engine::FileAssetSource files_;
};

class ResourceLookupsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        char pattern[] = "/tmp/vantry-lookups-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        write("Settings/Plain.json", R"({"price": 3})");
        write("Meshes/Tri.mesh", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                                     "triangles": [0, 1, 2]})");
        write("Prefabs/Empty.prefab", R"({"name": "Empty"})");
        source_ = std::make_shared<CountingSource>(root_);
        resources_ = std::make_unique<engine::Resources>(source_);
        engine::registerRenderLoaders(*resources_);
    }
    void TearDown() override {
        resources_.reset();
        fs::remove_all(root_);
    }
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }

    fs::path root_;
    std::shared_ptr<CountingSource> source_;
    std::unique_ptr<engine::Resources> resources_;
};

// Each kind sits at a different place in the loader order (text first, meshes late), so a
// second look-up that probed the disk would show as looks at missing files.
TEST_F(ResourceLookupsTest, ALoadedNameIsAnsweredWithoutLookingAtTheFilesAgain) {
    auto text = resources_->load<engine::TextAsset>("Settings/Plain");
    auto mesh = resources_->load<engine::Mesh>("Meshes/Tri");
    auto prefab = resources_->load<engine::Prefab>("Prefabs/Empty");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(prefab, nullptr);

    const int before = source_->described;
    const std::size_t opensBefore = source_->opened.size();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(resources_->load<engine::TextAsset>("Settings/Plain"), text);
        EXPECT_EQ(resources_->load<engine::Mesh>("Meshes/Tri"), mesh);
        EXPECT_EQ(resources_->load<engine::Prefab>("Prefabs/Empty"), prefab);
        EXPECT_EQ(resources_->loadAny("Meshes/Tri"), mesh);
    }
    EXPECT_EQ(source_->described, before);
    EXPECT_EQ(source_->opened.size(), opensBefore);
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

// A name loaded as one type and asked for as another still gets the mistyped line, and a name
// that is missing is still looked for on the disk (it may have been written since).
TEST_F(ResourceLookupsTest, MistypedAndMissingNamesAreStillJudgedByTheFiles) {
    ASSERT_NE(resources_->load<engine::Mesh>("Meshes/Tri"), nullptr);
    EXPECT_EQ(resources_->load<engine::TextAsset>("Meshes/Tri"), nullptr);
    EXPECT_TRUE(Log::contains("'Meshes/Tri' is a Mesh, not a TextAsset"));

    Log::clear();
    EXPECT_EQ(resources_->load<engine::TextAsset>("Settings/Later"), nullptr);
    EXPECT_TRUE(Log::contains("Resource not found: Settings/Later"));
    write("Settings/Later.json", "{}");
    EXPECT_NE(resources_->load<engine::TextAsset>("Settings/Later"), nullptr);
}

// A data file's size is checked and its bytes read through one opening.
TEST_F(ResourceLookupsTest, ADataFileIsOpenedOnce) {
    ASSERT_NE(resources_->load<engine::TextAsset>("Settings/Plain"), nullptr);
    ASSERT_NE(resources_->load<engine::Mesh>("Meshes/Tri"), nullptr);
    EXPECT_EQ(source_->opened, (std::vector<std::string>{"Settings/Plain.json", "Meshes/Tri.mesh"}));

    // The limit still holds without reading the file.
    write("Settings/Huge.json", std::string(engine::kMaxDataFileBytes + 1, ' '));
    Log::clear();
    EXPECT_EQ(resources_->load<engine::TextAsset>("Settings/Huge"), nullptr);
    EXPECT_TRUE(Log::contains("more than the " + std::to_string(engine::kMaxDataFileBytes) +
                              " a data file may hold"));
}

}  // namespace
