/*
 * Runs one of five loaders for each fuzz input, chosen by the remainder of the first byte. Each
 * branch writes its file through writeFresh, which empties the scratch folder first, so the loader
 * finds no file from an earlier input. The four settings branches only need the reader to return,
 * while the material branch also requires an error line when loading fails.
 */
#pragma once

// The tuning assets: the first byte picks the file the rest of the input becomes, in a
// resources folder of its own, and the game's reader of that file takes it.
#include "../fuzz_support.h"
#include "engine/physics/physics_material.h"
#include "engine/resources/resources.h"
#include "game/flow/autoplay/course_windows.h"
#include "game/flow/vantry_settings_installer.h"
#include "game/menus/menu_settings_installer.h"

namespace fuzz {

inline void tuningEntry(std::string_view input) {
    // An empty input has no selector byte, so input[0] below would read out of range.
    if (input.empty())
        return;
    beginInput();
    const std::string_view bytes = input.substr(1);
    // The cast keeps the remainder in 0 to 4 where char is signed: byte 0xFF gives 255 % 5 = 0,
    // not -1.
    switch (static_cast<unsigned char>(input[0]) % 5) {
        case 0: {
            writeFresh("Settings/VantrySettings.json", bytes);
            engine::Resources resources(scratch());
            Vantry::VantrySettingsInstaller::Load(resources);
            break;
        }
        case 1: {
            writeFresh("Settings/MenuSettings.json", bytes);
            engine::Resources resources(scratch());
            Vantry::MenuSettingsInstaller::Load(resources);
            break;
        }
        case 2: {
            writeFresh("Settings/CourseWindows.json", bytes);
            engine::Resources resources(scratch());
            auto windows = Vantry::CourseWindows::Load(resources);
            // Only CourseWindows.json exists here, so this call runs without a theme file for
            // "Fuzz".
            Vantry::CourseWindows::LoadForTheme(resources, "Fuzz", windows);
            break;
        }
        case 3: {
            writeFresh("Settings/ThemeWindows/Fuzz.json", bytes);
            engine::Resources resources(scratch());
            Vantry::CourseWindows::LoadForTheme(resources, "Fuzz",
                                                std::make_shared<Vantry::CourseWindows>());
            break;
        }
        default: {
            auto file = writeFresh("Physics/Fuzz.physmat", bytes);
            if (!engine::loadPhysicsMaterial(file, "Physics/Fuzz"))
                requireErrorLine();
            break;
        }
    }
}

}  // namespace fuzz
