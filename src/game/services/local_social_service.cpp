/*
 * Keeps best scores and achievement progress on the player's own device, standing in for an online
 * service. The constructor loads the file and merges it into stored_, which then answers all
 * queries. Reports are refused until Authenticate has run; after that they only ever raise a
 * value, and SaveAndAnswer writes the whole record when something changed. The two screens are
 * left to the callbacks given at construction.
 */
#include "game/services/local_social_service.h"

#include <algorithm>
#include <climits>

namespace Vantry {
namespace {

// A template so that it serves boards and achievements, const or not. A missing id gives the
// list's end(), which callers must test before use.
template <class List>
auto findById(List& list, const std::string& id) {
    return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.id == id; });
}

// Scores arrive in 64 bits but are kept as int: 3000000000 is stored as 2147483647 instead of
// wrapping round to a negative number.
int clampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Brings progress into 0 to 100, so 150 becomes 100. A float holds 100 exactly, so a finished
// achievement still passes a test for 100 or more after being stored.
float clampProgress(double progress) {
    // NaN is no progress.
    if (!(progress > 0.0))
        return 0.0f;
    return static_cast<float>(std::min(progress, 100.0));
}

}  // namespace

LocalSocialService::LocalSocialService(std::filesystem::path file, std::function<void()> showView,
                                       std::function<void()> showBoard)
    : file_(std::move(file), "social"),
      showView_(std::move(showView)),
      showBoard_(std::move(showBoard)) {
    // Loaded into a separate record, so stored_ receives only entries that pass the merging below.
    // A board listed with 12 and then 9 ends as one entry with 12.
    Stored read;
    openedAs_ = file_.load(read, &LocalSocialService::Check);
    // Keep one entry per id, with the best of what a hand-edited file may repeat.
    for (Board& b : read.leaderboards) {
        if (b.id.empty())
            continue;
        auto it = findById(stored_.leaderboards, b.id);
        if (it == stored_.leaderboards.end())
            stored_.leaderboards.push_back(b);
        else
            it->best = std::max(it->best, b.best);
    }
    for (Achievement& a : read.achievements) {
        if (a.id.empty())
            continue;
        // Clamped before comparing, so an edited 250 counts as 100.
        float progress = clampProgress(a.progress);
        auto it = findById(stored_.achievements, a.id);
        if (it == stored_.achievements.end())
            stored_.achievements.push_back({a.id, progress});
        else
            it->progress = std::max(it->progress, progress);
    }
}

// Gives the reason why a record cannot be used, or an empty text when its format matches.
std::string LocalSocialService::Check(const Stored& stored) {
    if (stored.format != kFormat)
        return "its format is " + std::to_string(stored.format) + ", not " +
               std::to_string(kFormat);
    return {};
}

void LocalSocialService::Authenticate(Answer answer) {
    // Set before the answer goes out, so the callback can already report.
    signedIn_ = true;
    if (answer)
        answer(true);
}

void LocalSocialService::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                     Answer answer) {
    if (!signedIn_ || leaderboardId.empty()) {
        if (answer)
            answer(false);
        return;
    }
    // The first report for a board makes its entry whatever the score; later only a higher one
    // replaces it. After 7, a 5 is answered with success and the file is not written.
    int value = clampToInt(score);
    auto it = findById(stored_.leaderboards, leaderboardId);
    if (it == stored_.leaderboards.end())
        stored_.leaderboards.push_back({leaderboardId, value});
    else if (value > it->best)
        it->best = value;
    else {
        // Nothing new to keep.
        if (answer)
            answer(true);
        return;
    }
    SaveAndAnswer(answer);
}

void LocalSocialService::ReportProgress(const std::string& achievementId, double progress,
                                        Answer answer) {
    if (!signedIn_ || achievementId.empty()) {
        if (answer)
            answer(false);
        return;
    }
    // Same rule as for scores: the highest progress stays, so sending the same percentage again
    // costs no write.
    float value = clampProgress(progress);
    auto it = findById(stored_.achievements, achievementId);
    if (it == stored_.achievements.end())
        stored_.achievements.push_back({achievementId, value});
    else if (value > it->progress)
        it->progress = value;
    else {
        if (answer)
            answer(true);
        return;
    }
    SaveAndAnswer(answer);
}

void LocalSocialService::SaveAndAnswer(const Answer& answer) {
    // A file that could not be used this run keeps the values in memory only (already said).
    bool kept = !file_.writable() || file_.save(stored_);
    if (answer)
        answer(kept);
}

void LocalSocialService::ShowAchievementsUI() {
    if (showView_)
        showView_();
}

void LocalSocialService::ShowLeaderboardUI(const std::string&) {
    // The game's view, with the best score and without the achievements list.
    if (showBoard_)
        showBoard_();
}

// An unknown board reads as 0, the same as a recorded best of 0.
std::int64_t LocalSocialService::BestScore(const std::string& leaderboardId) const {
    auto it = findById(stored_.leaderboards, leaderboardId);
    return it == stored_.leaderboards.end() ? 0 : it->best;
}

// An achievement never reported reads as 0 percent, so the achievements view can list it as
// locked.
double LocalSocialService::Progress(const std::string& achievementId) const {
    auto it = findById(stored_.achievements, achievementId);
    return it == stored_.achievements.end() ? 0.0 : it->progress;
}

}  // namespace Vantry
