// Pictures decode their pixels when first drawn (or ahead of that on another thread): loading
// one costs only its header, the first frame that draws it shows its pixels, and one whose
// pixels cannot be decoded says so once and draws nothing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/material.h"
#include "engine/render/render_loaders.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

constexpr int kSize = 32;

class LatePicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        char pattern[] = "/tmp/vantry-late-pictures-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "Pictures");
        savePng("Pictures/Blue", 0, 0, 255);
        savePng("Pictures/Yellow", 255, 255, 0);
        // A picture cut short after its header: it loads, but its pixels cannot be decoded.
        std::ifstream in(root_ / "Pictures/Blue.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 40u);
        std::ofstream(root_ / "Pictures/Cut.png", std::ios::binary) << bytes.substr(0, 40);

        display_ = Display::openOffscreen(kSize, kSize);
        ASSERT_NE(display_, nullptr);
        device_ = std::make_unique<RenderDevice>(display_->renderer(), kSize, kSize);
        resources_ = std::make_unique<Resources>(root_);
        registerRenderLoaders(*resources_);
    }
    void TearDown() override {
        resources_.reset();
        device_.reset();
        display_.reset();
        fs::remove_all(root_);
    }
    void savePng(const std::string& name, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        ASSERT_EQ(IMG_SavePNG(s, (root_ / (name + ".png")).c_str()), 0);
        SDL_FreeSurface(s);
    }
    // One frame: a red clear, the picture over the whole target; the middle pixel read back.
    SDL_Color drawFrame(Texture& texture) {
        display_->clear(Color(1.0f, 0.0f, 0.0f));
        DrawBatch batch;
        batch.begin(display_->renderer());
        const Vec2 corners[4] = {{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        batch.addQuad(detail::sdlTexture(texture), corners, uvs, SDL_Color{255, 255, 255, 255});
        batch.end();
        Uint8 rgba[4] = {};
        SDL_Rect middle{kSize / 2, kSize / 2, 1, 1};
        SDL_RenderReadPixels(display_->renderer(), &middle, SDL_PIXELFORMAT_RGBA32, rgba, 4);
        return SDL_Color{rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    fs::path root_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<Resources> resources_;
};

void expectColour(SDL_Color got, Uint8 r, Uint8 g, Uint8 b) {
    EXPECT_EQ(got.r, r);
    EXPECT_EQ(got.g, g);
    EXPECT_EQ(got.b, b);
}

// Loading reads the header alone: the size and sprite are known, nothing is decoded until the
// first frame that draws the picture, and that frame already shows it.
TEST_F(LatePicturesTest, APictureIsDecodedByTheFirstFrameThatDrawsIt) {
    auto blue = resources_->load<Texture>("Pictures/Blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->width(), 8);
    EXPECT_EQ(blue->height(), 6);
    EXPECT_EQ(blue->sprite().rect.width, 8.0f);
    EXPECT_FALSE(blue->decoded());

    expectColour(drawFrame(*blue), 0, 0, 255);
    EXPECT_TRUE(blue->decoded());
    expectColour(drawFrame(*blue), 0, 0, 255);
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

// Decoding ahead on another thread and drawing at once (before it can have finished, or
// long after): the frame waits for the pixels rather than showing the clear.
TEST_F(LatePicturesTest, APictureWantedBeforeItsDecodeAheadIsDoneWaitsForIt) {
    auto blue = resources_->load<Texture>("Pictures/Blue");
    auto yellow = resources_->load<Texture>("Pictures/Yellow");
    ASSERT_NE(blue, nullptr);
    ASSERT_NE(yellow, nullptr);
    blue->decodeAhead();
    blue->decodeAhead();  // a second call starts nothing more
    expectColour(drawFrame(*blue), 0, 0, 255);

    yellow->decodeAhead();
    SDL_Delay(50);
    expectColour(drawFrame(*yellow), 255, 255, 0);
    yellow->decodeAhead();  // decoded already: nothing to do
    expectColour(drawFrame(*yellow), 255, 255, 0);

    // A picture dropped while its decode is under way frees what the decode made (the
    // sanitised build sees a leak otherwise).
    resources_.reset();
    auto again = Texture::loadPng(AssetFile(root_ / "Pictures/Blue.png"), "Blue");
    ASSERT_NE(again, nullptr);
    again->decodeAhead();
    again.reset();
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

// A material's picture belongs to the scene (the course, the backdrop): it starts decoding on
// another thread when the material loads, so the first frame finds its pixels ready. A picture
// loaded alone waits for its first drawing.
TEST_F(LatePicturesTest, AMaterialsPictureIsDecodedAheadWhenTheMaterialLoads) {
    std::ofstream(root_ / "Pictures/Ground.mat") << R"({"texture": "Pictures/Blue"})";
    auto material = resources_->load<Material>("Pictures/Ground");
    ASSERT_NE(material, nullptr);
    const auto& blue = material->mainTexture();
    ASSERT_NE(blue, nullptr);
    for (int waited = 0; !blue->ready() && waited < 5000; ++waited)
        SDL_Delay(1);
    EXPECT_TRUE(blue->ready());
    expectColour(drawFrame(*blue), 0, 0, 255);

    auto yellow = resources_->load<Texture>("Pictures/Yellow");
    ASSERT_NE(yellow, nullptr);
    SDL_Delay(20);
    EXPECT_FALSE(yellow->ready());
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

// A picture whose pixels turn out broken when decoded (on first draw, or ahead): one clear line
// naming the file, no SDL texture (each renderer then draws as it does without a picture), and
// later frames do not try again.
TEST_F(LatePicturesTest, APictureThatFailsToDecodeLateSaysSoOnceAndDrawsNothing) {
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded when drawn");
        Log::clear();
        auto cut = Texture::loadPng(AssetFile(root_ / "Pictures/Cut.png"), "Cut");
        ASSERT_NE(cut, nullptr);  // the header is whole
        EXPECT_EQ(cut->width(), 8);
        EXPECT_TRUE(Log::errors().empty());
        if (ahead)
            cut->decodeAhead();
        EXPECT_EQ(detail::sdlTexture(*cut), nullptr);
        ASSERT_EQ(Log::errors().size(), 1u) << ::testing::PrintToString(Log::errors());
        EXPECT_NE(Log::errors()[0].find("Cannot read image " + (root_ / "Pictures/Cut.png").string()),
                  std::string::npos)
            << Log::errors()[0];
        EXPECT_TRUE(cut->decoded());
        EXPECT_EQ(detail::sdlTexture(*cut), nullptr);
        EXPECT_EQ(Log::errors().size(), 1u);
    }
}

// A file removed between loading and the first draw is a late failure like any other.
TEST_F(LatePicturesTest, APictureWhoseFileGoesBeforeItIsDrawnSaysSo) {
    auto yellow = resources_->load<Texture>("Pictures/Yellow");
    ASSERT_NE(yellow, nullptr);
    fs::remove(root_ / "Pictures/Yellow.png");
    EXPECT_EQ(detail::sdlTexture(*yellow), nullptr);
    ASSERT_EQ(Log::errors().size(), 1u);
    EXPECT_NE(Log::errors()[0].find("Cannot read image"), std::string::npos) << Log::errors()[0];
}

}  // namespace
