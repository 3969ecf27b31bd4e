// The aim arrow and its power dots as a player sees them on a 1920x1080 television, in every
// shipped theme, mid-gauge: each dot is big enough to make out from a sofa, and a lit dot
// stands out from an unlit one in the drawn frame (not only in its alpha), while the dots keep
// the theme's colour and the gauge's lit/unlit alphas.
#include <gtest/gtest.h>

#include <SDL_render.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_state_power.h"
#include "game/themes/themes_controller.h"
#include "sized_game_fixture.h"

namespace {

using namespace Vantry;

constexpr ScreenShape kTv{1920, 1080};

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

float luminance(const SDL_Color& c) {
    return (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) / 255.0f;
}

class AimCursorOnTv : public SizedGameBase<const char*> {
  protected:
    ScreenShape screen() const override { return kTv; }
    void beforeStart(engine::PrefStore& prefs) override {
        prefs.setInt(PrefsCenter::kIsTutorialPassed, 1);
        prefs.setString(PrefsCenter::kCurrentTheme, GetParam());
    }

    // Starts play and holds the press until the gauge stands part way up.
    void holdTheGaugeHalfWay() {
        runFrames(3);
        tapAt({kTv.width * 0.5f, kTv.height * 0.85f});
        runFrames(30);
        ASSERT_EQ(get<PunchCursor>()->CurrentState(), PunchStates::Rotate);
        frameWith([] {
            engine::Input::movePointer({kTv.width * 0.5f, kTv.height * 0.85f});
            engine::Input::pressPointer();
        });
        runFrames(16);
        ASSERT_EQ(get<PunchCursor>()->CurrentState(), PunchStates::Power);
    }

    // The drawn colour around a world point: the mean of a 3x3 block of pixels.
    static SDL_Color drawnAt(engine::Vec3 world) {
        engine::Vec2 p = engine::Camera::main()->worldToScreen(world);
        SDL_Rect block{static_cast<int>(p.x) - 1, static_cast<int>(p.y) - 1, 3, 3};
        Uint8 rgba[9 * 4] = {};
        SDL_RenderReadPixels(engine::RenderDevice::current()->renderer(), &block,
                             SDL_PIXELFORMAT_RGBA32, rgba, 3 * 4);
        int sum[3] = {};
        for (int i = 0; i < 9; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += rgba[i * 4 + c];
        return {static_cast<Uint8>(sum[0] / 9), static_cast<Uint8>(sum[1] / 9),
                static_cast<Uint8>(sum[2] / 9), 255};
    }
    static float widthInPixels(const engine::SpriteRenderer& r) {
        return r.worldBounds().width * engine::Camera::main()->pixelsPerUnit();
    }
};

TEST_P(AimCursorOnTv, DotsAreLargeAndLitOnesStandOutFromUnlitOnes) {
    holdTheGaugeHalfWay();
    ASSERT_TRUE(savePng(std::string("aim_cursor_1920x1080_") + GetParam() + ".png"));
    auto cursor = get<PunchCursor>();
    const auto& dots = cursor->CursorDots();
    ASSERT_GE(dots.size(), 4u);
    const float lit = get<PunchStatePower::Settings>()->AlphaSelectedCursorDot();
    const float unlit = cursor->DotOpacity();

    const Theme* theme = nullptr;
    for (const Theme& t : get<ThemesController>()->ListThemes())
        if (lower(t.name) == GetParam())
            theme = &t;
    ASSERT_NE(theme, nullptr);
    ASSERT_EQ(PrefsCenter::CurrentTheme(), GetParam()) << "the theme was not applied";
    const engine::Color themeColour = theme->ballSettings.colDotsPunchCursor;

    std::vector<float> litLum, unlitLum;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        SCOPED_TRACE("dot " + std::to_string(i + 1));
        const engine::SpriteRenderer& dot = *dots[i].get();
        // The gauge's rules: the lit dots are the first ones, with exactly the two alphas.
        const float a = dot.color().a;
        ASSERT_TRUE(a == lit || a == unlit) << a;
        if (a == unlit) {
            for (std::size_t j = i + 1; j < dots.size(); ++j)
                EXPECT_EQ(dots[j].get()->color().a, unlit) << "a lit dot after an unlit one";
        }
        // The theme's colour.
        EXPECT_FLOAT_EQ(dot.color().r, themeColour.r);
        EXPECT_FLOAT_EQ(dot.color().g, themeColour.g);
        EXPECT_FLOAT_EQ(dot.color().b, themeColour.b);

        // Big enough to see from three metres: a dot's picture at least 34 px across (its
        // disc 23), the tip (the last dot) at least 56; and apart from the dot before it, so the
        // rings (0.93 of a picture) do not run together.
        const bool tip = i + 1 == dots.size();
        EXPECT_GE(widthInPixels(dot), tip ? 56.0f : 34.0f);
        if (i > 0 && !tip) {
            const engine::SpriteRenderer& before = *dots[i - 1].get();
            const float apart = engine::Vec3::distance(dot.transform().position(), before.transform().position()) *
                                engine::Camera::main()->pixelsPerUnit();
            EXPECT_GE(apart, 0.93f * 0.5f * (widthInPixels(dot) + widthInPixels(before)) + 2.0f);
        }

        if (!tip)
            (a == lit ? litLum : unlitLum).push_back(luminance(drawnAt(dot.transform().position())));
    }
    ASSERT_FALSE(litLum.empty());
    ASSERT_FALSE(unlitLum.empty());
    // Every lit dot is clearly brighter than every unlit one, whatever lies behind them.
    const float dimmestLit = *std::min_element(litLum.begin(), litLum.end());
    const float brightestUnlit = *std::max_element(unlitLum.begin(), unlitLum.end());
    EXPECT_GE(dimmestLit - brightestUnlit, 0.25f)
        << "lit " << dimmestLit << " against unlit " << brightestUnlit;
}

INSTANTIATE_TEST_SUITE_P(Themes, AimCursorOnTv,
                         testing::Values("normal", "desert", "winter", "space", "maya", "harbor"),
                         [](const testing::TestParamInfo<const char*>& theme) {
                             return std::string(theme.param);
                         });

}  // namespace
