/*
 * Reads the theme list straight from the source tree's resources and turns each theme's ball
 * settings into bench physics. A theme whose material fails still gets an entry, so the result
 * matches the list in length and order.
 */
#include "theme_physics.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/physics/physics_material.h"
#include "engine/resources/resources.h"
#include "game/flow/constants.h"
#include "game/themes/theme_list.h"
#include "game/util/tools.h"

namespace course_solver {

std::vector<ThemePhysics> shippedThemePhysics() {
    const std::filesystem::path root =
        std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources";
    engine::Resources resources(root);
    std::vector<ThemePhysics> out;
    for (const Vantry::Theme& theme :
         Vantry::LoadThemeList(resources, Vantry::Constants::_themesSettings)) {
        ThemePhysics t;
        t.name = theme.name;
        t.material = Vantry::Tools::ResourceNameOf(theme.ballSettings.pathBallPh2dMat);
        // An empty name skips the load and falls through to the error below; the cast likewise
        // leaves null for an asset of another type.
        if (!t.material.empty())
            t.physics.material = std::dynamic_pointer_cast<engine::PhysicsMaterial>(
                engine::loadPhysicsMaterial(root / (t.material + ".physmat"), t.material));
        if (!t.physics.material)
            engine::Log::error("Theme " + theme.name + ": no ball material at \"" +
                               theme.ballSettings.pathBallPh2dMat + "\"");
        // Set even when the material is missing, so the theme's gravity replaces the shipped
        // scale.
        t.physics.gravityScale = theme.ballSettings.Gravity;
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace course_solver
