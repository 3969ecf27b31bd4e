#include "engine/app/run_report.h"

#include "engine/app/engine.h"
#include "engine/app/output_file.h"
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

std::string runReportText(const Engine& engine) {
    return dumpJson(buildRunReport(engine)) + '\n';
}

bool writeRunReport(const Engine& engine, const std::string& path) {
    if (std::string error = writeOutputFile(path, runReportText(engine)); !error.empty()) {
        Log::error("Cannot write report " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace engine
