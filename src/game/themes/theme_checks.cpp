#include "game/themes/theme_checks.h"

#include <cmath>
#include <cstdio>

#include "engine/resources/json_reader.h"

namespace Vantry {
namespace {

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The coin keys with a value no file can hold (JSON has no NaN), so that an absent key shows.
struct CoinKeys {
    struct Coins {
        float min = NAN;
        float max = NAN;
        float chipIn = NAN;
        float themeCost = NAN;

        template <class V>
        void visitFields(V& v) {
            v.field("min", min);
            v.field("max", max);
            v.field("chipIn", chipIn);
            v.field("themeCost", themeCost);
        }
    } coinSetting;

    template <class V>
    void visitFields(V& v) {
        v.field("coinSetting", coinSetting);
    }
};

}  // namespace

std::string ThemeValueProblem(const Theme& theme) {
    const CoinEditorSettings& coins = theme.coinSetting;
    const std::pair<const char*, int> counts[] = {{"coinSetting.themeCost", coins.themeCost},
                                                  {"coinSetting.min", coins.min},
                                                  {"coinSetting.max", coins.max},
                                                  {"coinSetting.chipIn", coins.chipIn}};
    for (const auto& [key, value] : counts)
        if (value < 0)
            return std::string(key) + " is " + std::to_string(value) + ", below 0";
    if (coins.min > coins.max)
        return "coinSetting.min is " + std::to_string(coins.min) + ", above coinSetting.max " +
               std::to_string(coins.max);
    const float gravity = theme.ballSettings.Gravity;
    if (!(std::isfinite(gravity) && gravity > 0.0f))
        return "ballSettings.Gravity is " + number(gravity) + ", not a positive number";
    // Colour channels outside 0..1 and numbers that are not finite do not read at all: the
    // record reader refuses them with a line of its own.
    return {};
}

std::string MissingCoinKey(std::string_view text) {
    CoinKeys keys;
    // Only called on text the theme itself read from without a fault, so no line comes here.
    if (!engine::readRecordText(text, keys, "theme"))
        return {};
    const std::pair<const char*, float> values[] = {{"min", keys.coinSetting.min},
                                                  {"max", keys.coinSetting.max},
                                                  {"chipIn", keys.coinSetting.chipIn},
                                                  {"themeCost", keys.coinSetting.themeCost}};
    for (const auto& [key, value] : values)
        if (std::isnan(value))
            return std::string("coinSetting.") + key + " is missing";
    return {};
}

}  // namespace Vantry
