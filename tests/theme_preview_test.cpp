// tools/theme_preview.sh run on two themes with the game under test: each row of its sheet
// shows its own theme. (It once restyled copies of the resources, which the themes controller
// overwrote with the default theme at start, so every row showed Normal.)
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_folder.h"
#include "shell_text.h"

namespace {

namespace fs = std::filesystem;

// Mean absolute difference per channel (0..255) between two equal-sized areas of one picture.
double meanDifference(SDL_Surface* sheet, SDL_Rect a, SDL_Rect b) {
    const auto* pixels = static_cast<const Uint8*>(sheet->pixels);
    const int bpp = sheet->format->BytesPerPixel;
    double sum = 0.0;
    long count = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            Uint8 ca[4] = {};
            Uint8 cb[4] = {};
            Uint32 pa = 0;
            Uint32 pb = 0;
            std::memcpy(&pa, pixels + (a.y + y) * sheet->pitch + (a.x + x) * bpp, bpp);
            std::memcpy(&pb, pixels + (b.y + y) * sheet->pitch + (b.x + x) * bpp, bpp);
            SDL_GetRGB(pa, sheet->format, &ca[0], &ca[1], &ca[2]);
            SDL_GetRGB(pb, sheet->format, &cb[0], &cb[1], &cb[2]);
            for (int c = 0; c < 3; ++c)
                sum += std::abs(static_cast<int>(ca[c]) - static_cast<int>(cb[c]));
            count += 3;
        }
    return count ? sum / static_cast<double>(count) : 0.0;
}

TEST(ThemePreview, EachRowOfTheSheetShowsItsOwnTheme) {
    if (std::system("command -v montage > /dev/null 2>&1 && command -v convert > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "imagemagick is not installed";
    TempFolder out("theme-preview");
    const fs::path log = out.path() / "log.txt";
    const std::string command = "VANTRY_GAME=" + quote(VANTRY_GAME_BINARY) +
                                " VANTRY_THEMES='Normal Desert' " +
                                quote(std::string(VANTRY_SOURCE_DIR) + "/tools/theme_preview.sh") +
                                " " + quote(out.path().string()) + " 240x160 > " +
                                quote(log.string()) + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(log);

    SDL_Surface* sheet = IMG_Load((out.path() / "themes_240x160.png").string().c_str());
    ASSERT_NE(sheet, nullptr) << IMG_GetError();
    // Two rows (Normal first in shop order, then Desert), each 8 px of gap over a 320 px row;
    // the three screenshots follow the card (224 px and a gap) at 480 px each.
    constexpr int kRow = 320;
    ASSERT_EQ(sheet->h, 2 * (kRow + 8));
    ASSERT_GE(sheet->w, 224 + 3 * (8 + 480));
    SDL_LockSurface(sheet);
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE("screenshot " + std::to_string(shot + 1));
        const int x = 224 + 8 + shot * (480 + 8);
        const SDL_Rect normal{x, 8, 480, kRow};
        const SDL_Rect desert{x, 8 + kRow + 8, 480, kRow};
        // A different sky, course and ball: far more than a few pixels apart.
        EXPECT_GT(meanDifference(sheet, normal, desert), 25.0);
    }
    SDL_UnlockSurface(sheet);
    SDL_FreeSurface(sheet);
}

}  // namespace
