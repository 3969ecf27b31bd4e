#include "engine/app/run_report.h"

#include <fstream>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

nlohmann::json buildRunReport(const Engine& engine) {
    nlohmann::json report = nlohmann::json::object();
    report["frame"] = Time::clock().frame;
    report["time"] = Time::clock().time;
    nlohmann::json prefs = nlohmann::json::object();
    for (const PrefStore::Entry& entry : engine.prefs().entries()) {
        if (entry.isInt)
            prefs[entry.key] = entry.intValue;
        else
            prefs[entry.key] = entry.stringValue;
    }
    report["prefs"] = std::move(prefs);
    report["log"] = {{"errors", Log::errors()}};
    engine.fillReport(report);
    return report;
}

bool writeRunReport(const Engine& engine, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out << buildRunReport(engine).dump(2) << '\n';
    if (!out) {
        Log::error("Cannot write report " + path);
        return false;
    }
    return true;
}

}  // namespace engine
