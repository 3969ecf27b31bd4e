#pragma once

// The rate and ads data: the input is written as both Settings/RateData.json and
// Settings/AdsData.json, and the game's start-up reader takes them.
#include "../fuzz_support.h"
#include "engine/resources/resources.h"
#include "game/services/init_data.h"

namespace fuzz {

inline void initDataEntry(std::string_view input) {
    beginInput();
    writeFresh("Settings/RateData.json", input);
    std::ofstream(scratch() / "Settings" / "AdsData.json", std::ios::binary)
        .write(input.data(), static_cast<std::streamsize>(input.size()));
    engine::Resources resources(scratch());
    Vantry::InitData init(resources);
    if (!init.Rate() || !init.Ads())
        requireErrorLine();
    if (init.Rate())
        init.Rate()->Url();
    init.InterstitialsEnabled();
}

}  // namespace fuzz
