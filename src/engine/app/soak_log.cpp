/*
 * Gathers per-frame samples and turns them into one JSON line per stretch of holes. Each frame
 * adds its times and its tween and routine counts first; when the hole count reaches the next
 * threshold, a note sums them up, is flushed to the file and empties the samples. The first
 * failure to open, write or close is kept and handed back by close().
 */
#include "engine/app/soak_log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/run_report.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Room for the frames of a few hundred holes, so that a steady frame allocates nothing.
constexpr std::size_t kFramesReserved = 1 << 17;

// Reorders the samples, which is fine because note() clears them right after. With an even count
// it takes the upper of the two middle values: for 4 samples that is index 2, the third smallest.
double median(std::vector<double>& samples) {
    if (samples.empty())
        return 0.0;
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// A "Vm...:" line of /proc/self/status, in kB; 0 where there is none.
long statusKb(const std::string& field) {
    // The colon makes the match cover the whole field name. strtol skips the blanks after it and
    // stops at the unit, so "VmRSS:   5120 kB" gives 5120.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return 0;
}

}  // namespace

SoakLog::SoakLog(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
    if (!file_)
        error_ = std::strerror(errno);
    updateMs_.reserve(kFramesReserved);
    drawMs_.reserve(kFramesReserved);
}

SoakLog::~SoakLog() {
    close();
}

std::string SoakLog::close() {
    // fclose runs even after an earlier error, which then stays the one reported. Clearing the
    // pointer lets the destructor call this again after an explicit close.
    if (file_ && std::fclose(file_) != 0 && error_.empty())
        error_ = std::strerror(errno);
    file_ = nullptr;
    return error_;
}

void SoakLog::addFrame(const Engine& engine, std::uint64_t frame, int holed, double updateMs,
                       double drawMs) {
    updateMs_.push_back(updateMs);
    drawMs_.push_back(drawMs);
    // Runs every frame, so it leaves out the scene walk; only note() pays for that.
    const EngineCounts counts = engineCounts(engine, false);
    tweens_.add(counts.tweens);
    routines_.add(counts.routines);
    if (holed >= nextNoteAt_) {
        note(engine, frame, holed);
        // Moves to the next multiple above the present count, even if some were jumped over: 100
        // gives 200, and 250 gives 300.
        nextNoteAt_ = (holed / kHolesApart + 1) * kHolesApart;
    }
}

void SoakLog::note(const Engine& engine, std::uint64_t frame, int holed) {
    const EngineCounts counts = engineCounts(engine);
    nlohmann::json line = {
        {"holes", holed},
        {"frame", frame},
        {"objects", counts.objects},
        {"tweens", counts.tweens},
        {"routines", counts.routines},
        {"tweens_least", tweens_.least},
        {"tweens_most", tweens_.most},
        {"routines_least", routines_.least},
        {"routines_most", routines_.most},
        {"errors", Log::errorCount()},
        {"vm_hwm_kb", statusKb("VmHWM")},
        {"vm_rss_kb", statusKb("VmRSS")},
        {"update_ms_median", median(updateMs_)},
        {"draw_ms_median", median(drawMs_)},
    };
    const std::string text = line.dump() + '\n';
    if (file_ && error_.empty() &&
        (std::fputs(text.c_str(), file_) == EOF || std::fflush(file_) != 0))
        error_ = std::strerror(errno);
    // clear() keeps the reserved capacity, so the next stretch fills the same memory.
    updateMs_.clear();
    drawMs_.clear();
    tweens_ = {};
    routines_ = {};
}

}  // namespace engine
