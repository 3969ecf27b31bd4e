/*
 * Reads measured aiming windows from text resources and picks the one that suits a hole, a shot
 * control and a wind. Load yields the default record, LoadForTheme yields a theme's own record or
 * the fallback passed in, and Find searches whichever record it is called on.
 */
#include "game/flow/autoplay/course_windows.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace Vantry {

// The result points into this record's vectors, so it must not outlive the record.
const ShotWindow* CourseWindows::Find(std::string_view hole, bool pull, int wind) const {
    for (const HoleShotWindows& h : holes) {
        if (h.name != hole)
            continue;
        const ShotWindow* best = nullptr;
        for (const ShotWindow& w : pull ? h.pull : h.rotateAndPower) {
            if (w.to < w.from)
                continue;  // no window at this wind
            const int d = std::abs(w.wind - wind);
            const int bestD = best ? std::abs(best->wind - wind) : 0;
            // Asked for wind 1 with windows at 0 and 2, both are 1 away and the calmer 0 wins. At
            // -3 and 3 for wind 0, the one listed first stays.
            if (!best || d < bestD || (d == bestD && std::abs(w.wind) < std::abs(best->wind)))
                best = &w;
        }
        return best;
    }
    return nullptr;
}

std::shared_ptr<CourseWindows> CourseWindows::Load(engine::Resources& resources) {
    auto windows = std::make_shared<CourseWindows>();
    auto text = resources.load<engine::TextAsset>(kResourceName);
    if (!text) {
        engine::Log::error(std::string("Autoplay: cannot load ") + kResourceName +
                           ".json; it has no windows to aim from");
        return windows;
    }
    // A failed read could leave some fields filled, so the record is reset whole.
    if (!engine::readRecordText(text->text(), *windows, text->fileName()))
        *windows = CourseWindows{};
    return windows;
}

std::shared_ptr<CourseWindows> CourseWindows::LoadForTheme(engine::Resources& resources,
                                                           std::string_view theme,
                                                           std::shared_ptr<CourseWindows> fallback) {
    const std::string name = std::string(kThemeFolder) + "/" + std::string(theme);
    if (theme.empty() || !engine::isPlainResourceName(theme) || !resources.exists(name))
        return fallback;
    auto text = resources.load<engine::TextAsset>(name);
    // Reading into a fresh record keeps the fallback untouched if the read fails.
    auto windows = std::make_shared<CourseWindows>();
    if (!text || !engine::readRecordText(text->text(), *windows, text->fileName())) {
        engine::Log::error("Autoplay: " + name + ".json does not read; it aims from " +
                           kResourceName + ".json");
        return fallback;
    }
    return windows;
}

}  // namespace Vantry
