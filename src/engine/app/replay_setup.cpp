/*
 * Combines a parsed replay header with the command line's options, and builds the header for a new
 * recording. For a replay, applyReplayHeader fills the options the command line left unset and
 * returns where each value came from; that record then feeds the version message and the report
 * section. Recorded preferences go into the store separately, skipping keys the command line
 * gives. In the other direction, headerOfRun gathers a run's settings and preferences into a
 * header. ReplayFolder owns a temporary folder for as long as the object lives.
 */
#include "engine/app/replay_setup.h"

#include <stdlib.h>

#include <algorithm>
#include <system_error>

#include "engine/app/command_line.h"
#include "engine/app/report_writer.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/pref_store.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The command line is tested first, so a setting given in both places is reported as "command
// line", matching which value is used.
const char* sourceOf(bool onCommandLine, bool inFile) {
    return onCommandLine ? "command line" : inFile ? "file" : "default";
}

// Copies only into an empty option, so a value from the command line is never overwritten and an
// unrecorded one stays unset.
template <class T>
void takeFromFile(std::optional<T>& option, const std::optional<T>& recorded) {
    if (!option && recorded)
        option = recorded;
}

bool givenOnCommandLine(const Options& options, const std::string& key) {
    return std::any_of(options.prefs.begin(), options.prefs.end(),
                       [&](const auto& p) { return p.first == key; });
}

}  // namespace

ReplaySources applyReplayHeader(Options& options, const ReplayHeader& header) {
    ReplaySources s;
    // The sources must be noted before the options are filled in below; afterwards a value taken
    // from the file would look as if the command line had given it.
    s.used.emplace_back("seed", sourceOf(options.seed.has_value(), header.seed.has_value()));
    s.used.emplace_back("size", sourceOf(options.sizeGiven, header.width.has_value()));
    s.used.emplace_back("fixedDt",
                        sourceOf(options.fixedDt.has_value(), header.fixedDt.has_value()));
    s.used.emplace_back("frames", sourceOf(options.frames.has_value(), header.frames.has_value()));
    s.used.emplace_back("control",
                        sourceOf(options.control.has_value(), header.control.has_value()));
    takeFromFile(options.seed, header.seed);
    takeFromFile(options.fixedDt, header.fixedDt);
    takeFromFile(options.frames, header.frames);
    takeFromFile(options.control, header.control);
    // Width and height are plain numbers with no unset state, so sizeGiven tells whether the
    // command line chose them.
    if (!options.sizeGiven && header.width && header.height) {
        options.width = *header.width;
        options.height = *header.height;
        options.sizeGiven = true;  // the recorded size wins over the remembered window
    }
    // Each recorded key is listed in header order, with "file" as its source unless the command
    // line gives it again.
    for (const ReplayHeader::Pref& p : header.prefs)
        s.prefsUsed.emplace_back(p.key, sourceOf(givenOnCommandLine(options, p.key), true));
    for (const auto& given : options.prefs) {
        const auto& key = given.first;
        // Searching the list as it grows also catches a key given twice on the command line, which
        // is then listed once.
        const bool listed = std::any_of(s.prefsUsed.begin(), s.prefsUsed.end(),
                                        [&](const auto& u) { return u.first == key; });
        if (!listed)
            s.prefsUsed.emplace_back(key, "command line");
    }
    s.recordedVersion = header.version;
    // A header without a version counts as not matching, and versionMismatchLine then speaks of an
    // unnamed version.
    s.versionMatches = header.version && *header.version == applicationVersion();
    s.ownStore = !options.dataDir;
    return s;
}

std::string versionMismatchLine(const std::string& file, const ReplaySources& sources) {
    if (sources.versionMatches)
        return {};
    const std::string by =
        sources.recordedVersion ? "version " + *sources.recordedVersion : "an unnamed version";
    return file + ": recorded by " + by + " of the game, this is " + applicationVersion() +
           "; playing it all the same";
}

// Each value is stored under the type it was recorded with, so a text "25" does not turn into the
// integer 25.
void seedRecordedPrefs(PrefStore& prefs, const ReplayHeader& header, const Options& options) {
    for (const ReplayHeader::Pref& p : header.prefs) {
        if (givenOnCommandLine(options, p.key))
            continue;
        if (p.isInt)
            prefs.setInt(p.key, p.intValue);
        else
            prefs.setString(p.key, p.stringValue);
    }
}

void writeReplaySection(ReportWriter& writer, const ReplaySources& sources) {
    writer.beginObject("replay");
    writer.field("header", true);
    writer.beginObject("used");
    for (const auto& [name, source] : sources.used)
        writer.field(name, source);
    writer.endObject();
    writer.beginObject("prefs");
    for (const auto& [key, source] : sources.prefsUsed)
        writer.field(key, source);
    writer.endObject();
    writer.field("store", sources.ownStore ? "memory" : "data folder");
    if (sources.recordedVersion)
        writer.field("recordedVersion", *sources.recordedVersion);
    else
        writer.field("recordedVersion", nullptr);
    writer.field("versionMatches", sources.versionMatches);
    writer.endObject();
}

// Takes seed and size as arguments because the values actually used may not be in the options,
// while frames and control are copied from the options and stay empty when unset there.
ReplayHeader headerOfRun(const Options& options, std::uint64_t seed, int width, int height,
                         std::optional<double> fixedDt, const PrefStore& prefs) {
    ReplayHeader h;
    h.version = applicationVersion();
    h.seed = seed;
    h.width = width;
    h.height = height;
    h.fixedDt = fixedDt;
    h.frames = options.frames;
    h.control = options.control;
    for (const PrefStore::Entry& e : prefs.entries()) {
        // replayHeaderText would drop such an entry silently, so it is caught here, where an error
        // line can name the key. The other preferences are still recorded.
        if (!replayableText(e.key) || (!e.isInt && !replayableText(e.stringValue))) {
            Log::error("Cannot record preference " + e.key +
                       " in the input recording's header: it holds a NUL byte");
            continue;
        }
        h.prefs.push_back({e.key, e.isInt, e.intValue, e.stringValue});
    }
    // An autoplay run without a jitter setting records 0, so the presence of the line still tells
    // that the run was played automatically.
    if (options.autoplay)
        h.autoplayJitterMs = options.autoplayJitterMs.value_or(0);
    return h;
}

ReplayFolder::ReplayFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "vantry-golf-replay-XXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the six X's in place, so pattern
    // holds the real path afterwards. When the temporary folder is not known, ec stops the test
    // before mkdtemp can create anything under a relative path.
    if (ec || mkdtemp(pattern.data()) == nullptr) {
        Log::error("Cannot make a folder for the replay's files in " + pattern +
                   "; they are not kept");
        return;
    }
    // Set only on success; an empty path_ tells both callers and the destructor that there is no
    // folder.
    path_ = pattern;
}

// The error_code overload keeps a failed removal from throwing out of the destructor. Copying is
// deleted, so two objects cannot both remove the same folder.
ReplayFolder::~ReplayFolder() {
    std::error_code ignored;
    if (!path_.empty())
        fs::remove_all(path_, ignored);
}

}  // namespace engine
