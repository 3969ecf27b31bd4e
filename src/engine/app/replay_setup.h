#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/replay_header.h"

namespace engine {

struct Options;
class PrefStore;
class ReportWriter;

// Where each setting of a replay came from: "file" (its header), "command line", or
// "default" when neither gave it.
struct ReplaySources {
    std::vector<std::pair<std::string, std::string>> used;       // seed, size, fixedDt, ...
    std::vector<std::pair<std::string, std::string>> prefsUsed;  // by key, in header order
    std::optional<std::string> recordedVersion;
    bool versionMatches = false;
    bool ownStore = false;  // the store lives in memory, not in a --data-dir
};

// Takes each setting the command line left unset from the header (the command line wins).
ReplaySources applyReplayHeader(Options& options, const ReplayHeader& header);

// The one line a replay recorded by another version of the game gets; empty when it matches.
std::string versionMismatchLine(const std::string& file, const ReplaySources& sources);

// Stores the recorded preferences the command line does not give again (its --pref values
// follow, as in any run).
void seedRecordedPrefs(PrefStore& prefs, const ReplayHeader& header, const Options& options);

// The "replay" report section: {"header": true, "used": {...}, "prefs": {key: source},
// "store": "memory" or "data folder", "recordedVersion", "versionMatches"}.
void writeReplaySection(ReportWriter& writer, const ReplaySources& sources);

// What this run depends on, for the header of its recording: the run's settings as used and
// every preference it starts with. fixedDt only when every frame has that step.
ReplayHeader headerOfRun(const Options& options, std::uint64_t seed, int width, int height,
                         std::optional<double> fixedDt, const PrefStore& prefs);

// A fresh folder of a replay's own, for the files a run writes beside its preferences (the
// social file, the shared picture, the window's size); removed with what it holds when the
// object goes. Empty path, with an error line, when none could be made.
class ReplayFolder {
  public:
    ReplayFolder();
    ~ReplayFolder();
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace engine
