#pragma once

#include <string>
#include <utility>

#include "engine/math/color.h"

namespace Vantry {

// One theme file's records: plain data read by key name (see docs/game.md, "Themes"). A key
// missing from a file leaves its field empty (0, "", transparent black).

// A texture by asset path and the colour its material takes with it.
struct SavedTexture {
    SavedTexture() = default;
    SavedTexture(std::string path, engine::Color col) : pathTexture(std::move(path)), color(col) {}

    std::string pathTexture;
    engine::Color color{0, 0, 0, 0};

    template <class V>
    void visitFields(V& v) {
        v.field("pathTexture", pathTexture);
        v.field("color", color);
    }
};

// The same shape for a sprite; no theme field uses it.
struct SavedSprite {
    SavedSprite() = default;
    SavedSprite(std::string path, engine::Color col) : pathSprite(std::move(path)), color(col) {}

    std::string pathSprite;
    engine::Color color{0, 0, 0, 0};

    template <class V>
    void visitFields(V& v) {
        v.field("pathSprite", pathSprite);
        v.field("color", color);
    }
};

struct FieldColorsEditor {
    engine::Color colUp{0, 0, 0, 0};
    engine::Color colMiddle{0, 0, 0, 0};
    engine::Color colShadow{0, 0, 0, 0};
    engine::Color colGround{0, 0, 0, 0};

    template <class V>
    void visitFields(V& v) {
        v.field("colUp", colUp);
        v.field("colMiddle", colMiddle);
        v.field("colShadow", colShadow);
        v.field("colGround", colGround);
    }
};

struct ThemesTexturesEditor {
    SavedTexture backG;
    SavedTexture themeObj;
    SavedTexture environ;
    SavedTexture flag;
    SavedTexture holeAbove;
    SavedTexture holeUnder;

    template <class V>
    void visitFields(V& v) {
        v.field("backG", backG);
        v.field("themeObj", themeObj);
        v.field("environ", environ);
        v.field("flag", flag);
        v.field("holeAbove", holeAbove);
        v.field("holeUnder", holeUnder);
    }
};

struct MenuEditorSettings {
    std::string pathThemeLogo;
    // Shop order; equal keys keep the files' load order.
    int orderInMenu = 0;
    engine::Color colTxtGameState{0, 0, 0, 0};
    engine::Color colTxtLevelHUD{0, 0, 0, 0};
    engine::Color colClockHUD{0, 0, 0, 0};
    engine::Color colTapToStart{0, 0, 0, 0};

    template <class V>
    void visitFields(V& v) {
        v.field("pathThemeLogo", pathThemeLogo);
        v.field("orderInMenu", orderInMenu);
        v.field("colTxtGameState", colTxtGameState);
        v.field("colTxtLevelHUD", colTxtLevelHUD);
        v.field("colClockHUD", colClockHUD);
        v.field("colTapToStart", colTapToStart);
    }
};

struct CoinEditorSettings {
    // Course coins are worth min (included) to max (excluded); max == min gives min.
    int min = 0;
    int max = 0;
    int chipIn = 0;
    int themeCost = 0;

    template <class V>
    void visitFields(V& v) {
        v.field("min", min);
        v.field("max", max);
        v.field("chipIn", chipIn);
        v.field("themeCost", themeCost);
    }
};

struct BallEditorSettings {
    // Its colour goes on without alpha: the ball material keeps its own.
    SavedTexture ballPic;
    // Applied without alpha: each dot keeps its own opacity.
    engine::Color colDotsPunchCursor{0, 0, 0, 0};
    engine::Color colPullTrajectStartColor{0, 0, 0, 0};
    engine::Color colPullTrajectEndColor{0, 0, 0, 0};
    std::string trailPicPath;
    std::string pathBallPh2dMat;
    // The ball body's gravity scale.
    float Gravity = 0.0f;

    template <class V>
    void visitFields(V& v) {
        v.field("ballPic", ballPic);
        v.field("colDotsPunchCursor", colDotsPunchCursor);
        v.field("colPullTrajectStartColor", colPullTrajectStartColor);
        v.field("colPullTrajectEndColor", colPullTrajectEndColor);
        v.field("trailPicPath", trailPicPath);
        v.field("pathBallPh2dMat", pathBallPh2dMat);
        v.field("Gravity", Gravity);
    }
};

struct Theme {
    // Compared without regard to case; stored in lower case in the preferences.
    std::string name;
    FieldColorsEditor fieldsColors;
    ThemesTexturesEditor textures;
    MenuEditorSettings menuSettings;
    CoinEditorSettings coinSetting;
    BallEditorSettings ballSettings;

    template <class V>
    void visitFields(V& v) {
        v.field("name", name);
        v.field("fieldsColors", fieldsColors);
        v.field("textures", textures);
        v.field("menuSettings", menuSettings);
        v.field("coinSetting", coinSetting);
        v.field("ballSettings", ballSettings);
    }
};

}  // namespace Vantry
