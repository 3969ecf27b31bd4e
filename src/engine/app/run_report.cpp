/*
 * Builds a JSON report from the engine's live state and can write it to a file. One writer fills a
 * single JSON object step by step, so the order of the calls fixes the layout and each begin needs
 * its matching end before the next group starts. The counting helper is shared with the soak log,
 * which calls it each frame without the scene walk.
 */
#include "engine/app/run_report.h"

#include "engine/app/detail/json_output.h"
#include "engine/app/engine.h"
#include "engine/app/output_file.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

EngineCounts engineCounts(const Engine& engine, bool objects) {
    EngineCounts counts;
    if (objects)
        engine.scene().walk([&](const SceneObject&) { ++counts.objects; });
    counts.tweens = engine.tweens().count();
    counts.routines = engine.routines().count();
    return counts;
}

std::string runReportText(const Engine& engine) {
    nlohmann::json report = nlohmann::json::object();
    detail::JsonReportWriter writer(report);
    writer.field("frame", Time::clock().frame);
    writer.field("time", Time::clock().time);
    writer.beginObject("prefs");
    for (const PrefStore::Entry& entry : engine.prefs().entries()) {
        if (entry.isInt)
            writer.field(entry.key, entry.intValue);
        else
            writer.field(entry.key, entry.stringValue);
    }
    writer.endObject();
    writer.beginObject("log");
    writer.beginArray("errors");
    for (const std::string& line : Log::errors())
        writer.item(line);
    writer.endArray();
    writer.endObject();
    const EngineCounts counts = engineCounts(engine);
    writer.beginObject("engine");
    writer.field("objects", counts.objects);
    writer.field("tweens", counts.tweens);
    writer.field("routines", counts.routines);
    writer.endObject();
    for (const Engine::ReportSection& section : engine.reportSections()) {
        section(writer);
        // Closes whatever the section left open, so that the next one starts at the top level
        // again and not nested inside this one.
        writer.closeAll();
    }
    return dumpJson(report) + '\n';
}

bool writeRunReport(const Engine& engine, const std::string& path) {
    // An empty string from writeOutputFile means success; anything else is the reason, logged here
    // together with the path.
    if (std::string error = writeOutputFile(path, runReportText(engine)); !error.empty()) {
        Log::error("Cannot write report " + path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace engine
