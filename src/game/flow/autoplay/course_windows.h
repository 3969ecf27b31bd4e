#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace Vantry {

// The course's measured windows (Settings/CourseWindows.json, written by the course solver):
// per hole and wind, the aim angles that hole at one power step (rotate-and-power) or the
// throw angles that hole at one pull length (pull). Degrees, both ends holing.
struct ShotWindow {
    int wind = 0;
    int power = 0;       // rotate-and-power
    float length = 0.0f;  // pull
    float from = 0.0f;
    float to = -1.0f;
    float width = 0.0f;
    float holed = 0.0f;

    float Centre() const { return (from + to) * 0.5f; }

    template <class V>
    void visitFields(V& v) {
        v.field("wind", wind);
        v.field("power", power);
        v.field("length", length);
        v.field("from", from);
        v.field("to", to);
        v.field("width", width);
        v.field("holed", holed);
    }
};

struct HoleShotWindows {
    std::string name;
    std::vector<ShotWindow> rotateAndPower;
    std::vector<ShotWindow> pull;

    template <class V>
    void visitFields(V& v) {
        v.field("name", name);
        v.field("rotateAndPower", rotateAndPower);
        v.field("pull", pull);
    }
};

// The default theme's windows are Settings/CourseWindows.json; a theme whose ball plays
// otherwise has its own, Settings/ThemeWindows/<theme name>.json.
struct CourseWindows {
    static inline const char* const kResourceName = "Settings/CourseWindows";
    static inline const char* const kThemeFolder = "Settings/ThemeWindows";

    float aimStep = 0.0f;
    float throwStep = 0.0f;
    float lengthStep = 0.0f;
    std::vector<int> winds;
    std::vector<HoleShotWindows> holes;

    template <class V>
    void visitFields(V& v) {
        v.field("aimStep", aimStep);
        v.field("throwStep", throwStep);
        v.field("lengthStep", lengthStep);
        v.field("winds", winds);
        v.field("holes", holes);
    }

    // The window measured at the wind nearest `wind` (the calmer one of two as near) for the
    // hole of that name; nullptr when the hole has none.
    const ShotWindow* Find(std::string_view hole, bool pull, int wind) const;

    // Loads the file; an empty record (and an error line) when it is missing or malformed.
    static std::shared_ptr<CourseWindows> Load(engine::Resources& resources);
    // The theme's own windows file; `fallback` (the default theme's) when it has none, or, with
    // an error line, when its file does not read.
    static std::shared_ptr<CourseWindows> LoadForTheme(engine::Resources& resources,
                                                       std::string_view theme,
                                                       std::shared_ptr<CourseWindows> fallback);
};

}  // namespace Vantry
