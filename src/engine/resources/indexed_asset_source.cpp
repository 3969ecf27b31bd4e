/*
 * Answers resource look-ups from a text index that the constructor parses once. Each accepted line
 * puts a file name and its size into a sorted map and the folders above it into a set, so
 * describing and listing never touch the disk. Only opening a file goes to SDL, and a name that is
 * not in the map is turned away before that.
 */
#include "engine/resources/indexed_asset_source.h"

#include <SDL_rwops.h>

#include <cctype>
#include <charconv>

#include "engine/core/log.h"
#include "engine/resources/resource_path.h"

namespace engine {

IndexedAssetSource::IndexedAssetSource(std::filesystem::path root, std::string_view index)
    : root_(std::move(root)) {
    int lineNumber = 0;
    while (!index.empty()) {
        const std::size_t end = index.find('\n');
        std::string_view line = index.substr(0, end);
        index.remove_prefix(end == std::string_view::npos ? index.size() : end + 1);
        ++lineNumber;
        if (line.empty())
            continue;
        std::uint64_t size = 0;
        // from_chars takes no sign or leading blank here and stops at the first non-digit: "12
        // a/b.json" gives size 12 and at 2, so the name starts at 3. A number too big for 64 bits
        // sets problem, and the line is dropped.
        const auto [afterSize, problem] = std::from_chars(line.data(), line.data() + line.size(), size);
        const std::size_t at = static_cast<std::size_t>(afterSize - line.data());
        std::string_view name = at < line.size() && line[at] == ' ' ? line.substr(at + 1) : "";
        // Blanks at either end are a damaged line (a stray space, a CR), not part of a name.
        const bool padded = !name.empty() && (std::isspace(static_cast<unsigned char>(name.front())) ||
                                              std::isspace(static_cast<unsigned char>(name.back())));
        // admits() lets every name through for this source, so one with ".." in it has to be
        // stopped before it enters files_.
        if (problem != std::errc() || name.empty() || padded || !isPlainResourceName(name)) {
            Log::error("Asset index line " + std::to_string(lineNumber) +
                       " should be \"<size> <file>\", with a plain file name; it is skipped");
            continue;
        }
        // emplace keeps the first entry: a repeated name does not change the stored size.
        files_.emplace(std::string(name), size);
        // "a/b/c.json" adds "a" and then "a/b".
        for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
             slash = name.find('/', slash + 1))
            folders_.emplace(name.substr(0, slash));
    }
}

std::string IndexedAssetSource::describe(std::string_view relative) const {
    if (files_.find(relative) != files_.end())
        return {};
    if (relative.empty() || folders_.find(relative) != folders_.end())
        return "a directory";
    return "a missing file";
}

std::vector<std::string> IndexedAssetSource::list(std::string_view folder) const {
    std::vector<std::string> entries;
    // The slash keeps neighbours out: "ui/" matches neither "ui.json" nor "uikit/a.json". Names
    // sharing a prefix stand together in the sorted map, so the loop can end at the first
    // mismatch; an empty prefix matches every file.
    const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
    for (auto it = files_.lower_bound(prefix);
         it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        entries.push_back(it->first);
    return entries;
}

SDL_RWops* IndexedAssetSource::open(std::string_view relative) const {
    if (files_.find(relative) == files_.end()) {
        SDL_SetError("%s is not in the asset index", std::string(relative).c_str());
        return nullptr;
    }
    return SDL_RWFromFile((root_ / std::string(relative)).c_str(), "rb");
}

std::optional<std::uint64_t> IndexedAssetSource::listedSize(std::string_view relative) const {
    auto it = files_.find(relative);
    if (it == files_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace engine
