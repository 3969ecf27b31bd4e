/*
 * Copies a screenshot and its share text into a numbered pair of files under the pictures folder,
 * then tells the player where the picture went. Share reads the image into memory, scans the
 * folder for the highest number, and tries the numbers after it until both files can be created.
 * The scan is only a starting guess: exclusive creation decides whether a number is free. Failures
 * are logged and answered with nullopt, while success returns the full path.
 */
#include "game/services/pictures_share.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/app/output_file.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "game/services/toast.h"

namespace Vantry {
namespace {

namespace fs = std::filesystem;

// Bounds the retries when names keep being taken between the scan and the creation, so Share
// always comes to an end.
constexpr int kMaxNumberAttempts = 100;
constexpr std::size_t kMaxDigits = 9;  // keeps every number inside an int

// The number in "vantry-golf-<digits>.png" or ".txt"; -1 for any other name.
int numberIn(const std::string& name) {
    const std::string& prefix = PicturesShare::kFilePrefix;
    if (!name.starts_with(prefix) || !(name.ends_with(".png") || name.ends_with(".txt")))
        return -1;
    // The 4 is the length of either extension. For "vantry-golf-0012.png" that is 20 - 12 - 4 = 4
    // characters, "0012", read as 12. The prefix ends in "-", so it cannot overlap the extension
    // and the subtraction cannot go below zero.
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (digits.empty() || digits.size() > kMaxDigits)
        return -1;
    for (char c : digits)
        if (c < '0' || c > '9')
            return -1;
    return std::atoi(digits.c_str());
}

// Pictures and texts both count, so a text left without its picture still holds its number. Other
// names give -1 and never raise the result. An empty or unreadable folder gives 0, which makes 1
// the first number tried, and an error during the scan keeps the highest number found so far.
int highestNumber(const fs::path& folder) {
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        highest = std::max(highest, numberIn(it->path().filename().string()));
    return highest;
}

// Four digits are a minimum width: 7 becomes "vantry-golf-0007", while 12345 keeps all five
// digits.
std::string numbered(int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", n);
    return PicturesShare::kFilePrefix + digits;
}

enum class Created { Written, Exists, Failed };

// Creates path only if nothing is there, and writes the bytes into it. A failed write takes
// the half-written file away again.
Created createNew(const fs::path& path, std::string_view bytes, std::string& error) {
    // The "x" makes the existence check and the creation one step, so a file that appears after
    // the folder scan is reported as EEXIST instead of being overwritten.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file) {
        if (errno == EEXIST)
            return Created::Exists;
        error = "cannot create '" + path.string() + "': " + std::strerror(errno);
        return Created::Failed;
    }
    std::string why;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        why = std::strerror(errno);
    // Buffered bytes may fail to reach the disk only at the flush or the close, so both are
    // checked. Both also run after an earlier error, which closes the file on every path, and the
    // first reason is the one reported.
    if (std::fflush(file) != 0 && why.empty())
        why = std::strerror(errno);
    if (std::fclose(file) != 0 && why.empty())
        why = std::strerror(errno);
    if (!why.empty()) {
        error = "cannot write '" + path.string() + "': " + why;
        std::error_code ec;
        fs::remove(path, ec);
        return Created::Failed;
    }
    return Created::Written;
}

// The path as the player knows it: the home folder written as "~".
std::string shownPath(const fs::path& path) {
    const char* home = std::getenv("HOME");
    if (!home || !*home || !fs::path(home).is_absolute())
        return path.string();
    // This compares path text only and does not touch the disk. With HOME as /home/player,
    // /home/player/Pictures/a.png is shown as ~/Pictures/a.png, while a path outside the home
    // folder starts with ".." and is shown in full.
    const fs::path relative = path.lexically_relative(fs::path(home));
    if (relative.empty() || *relative.begin() == "..")
        return path.string();
    return (fs::path("~") / relative).string();
}

}  // namespace

PicturesShare::PicturesShare()
    : pictures_(engine::picturesFolder().empty() ? PicturesFolderFromEnvironment()
                                                 : engine::picturesFolder()) {}

fs::path PicturesShare::PicturesFolderFromEnvironment() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR");
        xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg);
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return fs::path(home) / "Pictures";
    return {};
}

std::optional<std::string> PicturesShare::Share(const std::string& text,
                                                const std::string& imagePath, const std::string&) {
    if (pictures_.empty()) {
        engine::Log::error(
            "Cannot share the screenshot: there is no pictures folder "
            "(neither XDG_PICTURES_DIR nor HOME is set)");
        return std::nullopt;
    }
    std::string image;
    // Reading comes before any folder is made, so an unreadable screenshot leaves nothing behind.
    if (!engine::readWholeFile(imagePath, image)) {
        engine::Log::error("Cannot share the screenshot: cannot read '" + imagePath + "'");
        return std::nullopt;
    }
    const fs::path folder = pictures_ / kFolderName;
    std::error_code ec;
    // A folder that already exists is no error here, so later shares pass through the same call.
    fs::create_directories(folder, ec);
    if (ec) {
        engine::Log::error("Cannot share the screenshot: cannot create '" + folder.string() +
                           "': " + ec.message());
        return std::nullopt;
    }
    const std::string note = text + "\n";
    int n = highestNumber(folder);
    for (int attempt = 0; attempt < kMaxNumberAttempts; ++attempt) {
        // Stops before a tenth digit: 1000000000 would be a name that numberIn rejects, and later
        // scans would not see it.
        if (n >= 999999999)
            break;
        ++n;
        const fs::path picture = folder / (numbered(n) + ".png");
        const fs::path words = folder / (numbered(n) + ".txt");
        std::string error;
        Created made = createNew(picture, image, error);
        if (made == Created::Exists)
            continue;
        if (made == Created::Written) {
            // The text must take the same number as the picture. If 0008.txt appears after a scan
            // that found 7, picture 0008 is created, removed again, and 0009 is tried, so the pair
            // never mixes with another share's text.
            made = createNew(words, note, error);
            if (made != Created::Written)
                fs::remove(picture, ec);
            if (made == Created::Exists)
                continue;
        }
        // Only a taken name is worth another number. Other errors, such as a full disk, end the
        // share at once.
        if (made == Created::Failed) {
            engine::Log::error("Cannot share the screenshot: " + error);
            return std::nullopt;
        }
        engine::Log::info("Shared the screenshot as " + picture.string());
        Toast::Current().Show(kToastPrefix + shownPath(picture));
        return picture.string();
    }
    engine::Log::error("Cannot share the screenshot: no free number in '" + folder.string() + "'");
    return std::nullopt;
}

}  // namespace Vantry
