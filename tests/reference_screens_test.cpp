// Every screen, at every size in tests/data/screens, looks as it did when its reference was
// made: tools/make_reference_screens.sh is run with the game under test and each screenshot is
// compared with its reference, pixel for pixel. A change meant to alter a screen remakes the
// references (tools/make_reference_screens.sh [NAME...]) in the same commit; one meant only to
// make drawing cheaper keeps them. A failing screen's new shot is kept under the build folder
// (screens-diff/) to look at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "shell_text.h"

namespace {

namespace fs = std::filesystem;

const fs::path kReferences = fs::path(VANTRY_SOURCE_DIR) / "tests/data/screens";

// How two pictures differ: the pixels where any channel is further apart than the tolerance,
// the box around them and the largest channel difference anywhere.
struct Difference {
    bool sameSize = true;
    long pixels = 0;
    int maxChannel = 0;
    SDL_Rect box{0, 0, 0, 0};
};

Difference compare(SDL_Surface* a, SDL_Surface* b, int tolerance) {
    Difference d;
    if (a->w != b->w || a->h != b->h) {
        d.sameSize = false;
        return d;
    }
    SDL_Surface* ra = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* rb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
    int left = a->w, top = a->h, right = -1, bottom = -1;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa = static_cast<const Uint8*>(ra->pixels) + y * ra->pitch;
        const auto* pb = static_cast<const Uint8*>(rb->pixels) + y * rb->pitch;
        for (int x = 0; x < a->w; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(pa[4 * x + c] - pb[4 * x + c]));
            d.maxChannel = std::max(d.maxChannel, worst);
            if (worst <= tolerance)
                continue;
            ++d.pixels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (d.pixels > 0)
        d.box = {left, top, right - left + 1, bottom - top + 1};
    SDL_FreeSurface(ra);
    SDL_FreeSurface(rb);
    return d;
}

std::string describe(const Difference& d) {
    if (!d.sameSize)
        return "the sizes differ";
    std::ostringstream s;
    s << d.pixels << " pixels differ, within " << d.box.w << "x" << d.box.h << " at (" << d.box.x
      << ", " << d.box.y << "); the largest channel difference is " << d.maxChannel;
    return s.str();
}

SDL_Surface* filled(int w, int h, Uint32 rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, rgba);
    return s;
}

void setPixel(SDL_Surface* s, int x, int y, Uint32 rgba) {
    static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = rgba;
}

TEST(ScreenComparison, FindsOneLevelOfOneChannelInOnePixelAndOnlyAboveTheTolerance) {
    SDL_Surface* reference = filled(8, 6, 0x80402010u);
    SDL_Surface* same = filled(8, 6, 0x80402010u);
    SDL_Surface* moved = filled(8, 6, 0x80402010u);
    setPixel(moved, 5, 2, 0x80402011u);  // one level in one channel
    setPixel(moved, 1, 4, 0x81402010u);  // and in another, elsewhere
    SDL_Surface* smaller = filled(8, 5, 0x80402010u);

    const Difference none = compare(reference, same, 0);
    EXPECT_TRUE(none.sameSize);
    EXPECT_EQ(none.pixels, 0);
    EXPECT_EQ(none.maxChannel, 0);

    const Difference exact = compare(reference, moved, 0);
    EXPECT_EQ(exact.pixels, 2);
    EXPECT_EQ(exact.maxChannel, 1);
    EXPECT_EQ(exact.box.x, 1);
    EXPECT_EQ(exact.box.y, 2);
    EXPECT_EQ(exact.box.w, 5);
    EXPECT_EQ(exact.box.h, 3);

    const Difference tolerant = compare(reference, moved, 1);
    EXPECT_EQ(tolerant.pixels, 0);
    EXPECT_EQ(tolerant.maxChannel, 1);

    EXPECT_FALSE(compare(reference, smaller, 255).sameSize);
    for (SDL_Surface* s : {reference, same, moved, smaller})
        SDL_FreeSurface(s);
}

// The largest channel difference a screen may show and still count as unchanged: none on
// every screen.
constexpr int kTolerance = 0;

std::vector<std::string> referenceNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(kReferences, error))
        if (entry.path().extension() == ".png")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ReferenceScreen : public ::testing::TestWithParam<std::string> {};

TEST(ReferenceScreens, EveryScreenHasBothSizes) {
    const std::vector<std::string> names = referenceNames();
    ASSERT_FALSE(names.empty()) << "no reference screens in " << kReferences;
    for (const std::string& name : names) {
        const std::string screen = name.substr(0, name.rfind('_'));
        for (const char* size : {"960x640", "1920x1080"})
            EXPECT_TRUE(std::binary_search(names.begin(), names.end(), screen + "_" + size))
                << screen << " has no reference at " << size;
    }
}

// Makes the screen's shot with tools/make_reference_screens.sh (`environment` before it) and
// compares it with its reference.
void expectAsItsReference(const std::string& name, const std::string& environment) {
    const std::size_t split = name.rfind('_');
    ASSERT_NE(split, std::string::npos) << name;
    const std::string screen = name.substr(0, split);
    const std::string size = name.substr(split + 1);

    TempFolder out("screen-" + name);
    const fs::path log = out.path() / "log.txt";
    const std::string command =
        environment + "GAME=" + quote(VANTRY_GAME_BINARY) + " OUT=" + quote(out.path().string()) +
        " SIZES=" + size + " " +
        quote(std::string(VANTRY_SOURCE_DIR) + "/tools/make_reference_screens.sh") + " " + screen +
        " > " + quote(log.string()) + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(log);

    const fs::path shot = out.path() / (name + ".png");
    SDL_Surface* actual = IMG_Load(shot.string().c_str());
    ASSERT_NE(actual, nullptr) << IMG_GetError();
    SDL_Surface* reference = IMG_Load((kReferences / (name + ".png")).string().c_str());
    ASSERT_NE(reference, nullptr) << IMG_GetError();
    const Difference d = compare(reference, actual, kTolerance);
    SDL_FreeSurface(actual);
    SDL_FreeSurface(reference);
    if (!d.sameSize || d.pixels > 0) {
        const fs::path kept = fs::path(VANTRY_BUILD_DIR) / "screens-diff" / (name + ".png");
        std::error_code ignored;
        fs::create_directories(kept.parent_path(), ignored);
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing, ignored);
        ADD_FAILURE() << name << ": " << describe(d) << "; the new shot is " << kept;
    }
}

TEST_P(ReferenceScreen, LooksAsItsReference) {
    expectAsItsReference(GetParam(), "");
}

// Drawn every frame, as a player sees it: what stayed still over the frames before the shot
// is copied from a layer drawn earlier, and the shot is the same.
TEST_P(ReferenceScreen, LooksAsItsReferenceWhenEveryFrameIsDrawn) {
    expectAsItsReference(GetParam(), "EVERY_FRAME=1 ");
}

INSTANTIATE_TEST_SUITE_P(AllScreens, ReferenceScreen, ::testing::ValuesIn(referenceNames()),
                         [](const ::testing::TestParamInfo<std::string>& screen) {
                             return screen.param;
                         });

}  // namespace
