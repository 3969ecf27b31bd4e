/*
 * Finds resources by a name without extension, trying each registered extension in turn against
 * the cache, the set of failed files and finally the asset source. What loads goes into the cache
 * and what fails into failed_, so later look-ups do not run the loader again while the entry is
 * there. A name is checked as text before the source sees it, and for links leading out of the
 * root before its file is loaded. The queries for existence, folders and listings share the source
 * and the loader list but load nothing.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"
#include "engine/resources/file_text.h"
#include "engine/resources/file_asset_source.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/text_asset.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The name as it can be printed: a NUL byte would cut the line short.
std::string printable(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out;
}

// Logs the one line for a refused name, whether its text is not plain or a link leads out of the
// root. Callers return straight after it, so a refusal is not also reported as a missing resource.
void refuse(std::string_view name) {
    if (name.find('\0') != std::string_view::npos)
        Log::error("Refused resource path holding a NUL byte: " + printable(name));
    else
        Log::error("Refused resource path outside the resources root: " + std::string(name));
}

std::shared_ptr<Resource> loadTextAsset(const AssetFile& file, const std::string& name) {
    std::optional<std::string> text = readDataFile(file, name + file.extension().string());
    // readDataFile has already logged the reason; find() sees that from the error count and adds
    // no line.
    if (!text)
        return nullptr;
    return std::make_shared<TextAsset>(name, file.extension().string(), std::move(*text));
}

}  // namespace

Resources::Resources(std::filesystem::path root)
    : Resources(std::make_shared<FileAssetSource>(std::move(root))) {}

Resources::Resources(std::shared_ptr<const AssetSource> source) : source_(std::move(source)) {
    // The order counts, since find() walks loaders_ from the front: with "a.json" and "a.txt" both
    // present and neither cached, a look-up that accepts any type gives the .json one.
    registerLoader(".json", loadTextAsset);
    registerLoader(".txt", loadTextAsset);
    registerLoader(".prefab", &Prefab::loadFile);
}

void Resources::registerLoader(std::string extension, Loader loader) {
    if (extension.empty() || !loader)
        return;
    if (extension.front() != '.')
        extension.insert(extension.begin(), '.');
    // Replacing a loader keeps the entry's place, and with it the order in which extensions are
    // tried. Files already cached or marked as failed stay so.
    for (LoaderEntry& entry : loaders_) {
        if (entry.extension == extension) {
            entry.loader = std::move(loader);
            return;
        }
    }
    loaders_.push_back({std::move(extension), std::move(loader)});
}

bool Resources::knownExtension(const std::string& extension) const {
    return std::any_of(loaders_.begin(), loaders_.end(),
                       [&](const LoaderEntry& e) { return e.extension == extension; });
}

// Walks the extensions twice: over the cache alone, then with the source as well. The first
// resource that passes test is returned; one that does not is kept only for the message, and the
// search goes on. With "a.json" and "a.prefab" present and nothing cached, a test that accepts
// only prefabs causes both to be loaded and gets the second.
std::shared_ptr<Resource> Resources::find(std::string_view name, TypeTest test,
                                          std::string_view wanted, bool reportMissing) {
    if (!isPlainResourceName(name)) {
        refuse(name);
        return nullptr;
    }
    // A name already loaded as the wanted type answers from the cache without looking at
    // the files of the other extensions again (each look is a failing stat).
    if (!name.empty()) {
        std::string relative(name);
        // Because this pass comes first, a cached match under a later extension wins over an
        // earlier extension that has not been loaded yet.
        for (const LoaderEntry& entry : loaders_) {
            // Cuts the string back to the bare name, so that one buffer serves "a.json", then
            // "a.txt" and so on.
            relative.resize(name.size());
            relative += entry.extension;
            if (auto cached = cache_.find(relative); cached != cache_.end() && test(*cached->second))
                return cached->second;
        }
    }
    std::shared_ptr<Resource> other;
    bool explained = false;  // a file was there but failed to load, and that was logged
    std::string nonFile;     // something other than a file stands where one was looked for
    if (!name.empty()) {
        for (const LoaderEntry& entry : loaders_) {
            std::string relative = std::string(name) + entry.extension;
            std::shared_ptr<Resource> resource;
            if (auto cached = cache_.find(relative); cached != cache_.end()) {
                resource = cached->second;
            } else if (failed_.count(relative)) {
                explained = true;
                continue;
            } else {
                // A missing file is normal while several extensions are tried and is passed over
                // silently. The first other obstacle, such as a directory, is remembered for the
                // final message.
                if (std::string what = source_->describe(relative); !what.empty()) {
                    if (nonFile.empty() && what != "a missing file")
                        nonFile = relative + " is " + what;
                    continue;
                }
                // Has to come before the loader, which reads through the link. A link that leads
                // out ends the whole search instead of moving on to the next extension.
                if (!source_->admits(relative)) {
                    refuse(name);
                    return nullptr;
                }
                const std::size_t errorsBefore = Log::errorCount();
                resource = entry.loader(AssetFile(source_, relative), std::string(name));
                if (!resource) {
                    // A loader that said why it failed has given the one line the file
                    // deserves; "not found" would then be wrong as well as repeated.
                    if (Log::errorCount() == errorsBefore)
                        Log::error("Resource '" + std::string(name) +
                                   "' could not be loaded from " + relative);
                    // Moved only now, since the message above still uses it. From here on the file
                    // is skipped without a second error line.
                    failed_.insert(std::move(relative));
                    explained = true;
                    continue;
                }
                cache_.emplace(std::move(relative), resource);
            }
            if (test(*resource))
                return resource;
            if (!other)
                other = std::move(resource);
        }
    }
    // A failed load has had its line, so nothing is added for it. If another extension gave a
    // resource of the wrong type, that is still reported.
    if (!reportMissing || (explained && !other))
        return nullptr;
    if (other)
        Log::error("Resource '" + std::string(name) + "' is a " + other->typeName() + ", not a " +
                   std::string(wanted));
    else if (!nonFile.empty())
        Log::error("Resource '" + std::string(name) + "' cannot be read: " + nonFile +
                   ", not a file");
    else
        Log::error("Resource not found: " + std::string(name));
    return nullptr;
}

std::shared_ptr<Resource> Resources::loadAny(std::string_view name) {
    return find(name, &isAnything, "Resource", true);
}

// Does not consult failed_: a file that is there but failed to load still counts as existing.
bool Resources::exists(std::string_view name) const {
    if (!isPlainResourceName(name)) {
        refuse(name);
        return false;
    }
    if (name.empty())
        return false;
    for (const LoaderEntry& entry : loaders_) {
        std::string relative = std::string(name) + entry.extension;
        if (cache_.count(relative))
            return true;
        if (!source_->isFile(relative))
            continue;
        if (!source_->admits(relative)) {
            refuse(name);
            return false;
        }
        return true;
    }
    return false;
}

std::string Resources::describeFile(std::string_view relativeFile) const {
    if (!isPlainResourceName(relativeFile))
        return "a refused path";
    return source_->describe(relativeFile);
}

bool Resources::admitsFile(const AssetFile& file) const {
    if (file.source().admits(file.relative()))
        return true;
    refuse(file.relative());
    return false;
}

bool Resources::folderExists(std::string_view folder) const {
    // "ui//" becomes "ui", and "/" becomes the empty name of the root. Without the trimming, "/"
    // would be turned down as absolute.
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    return isPlainResourceName(folder) && source_->isFolder(folder);
}

// An empty text and one that could not be loaded both give an empty string, so the result alone
// does not tell them apart.
std::string Resources::readText(std::string_view name) {
    std::shared_ptr<TextAsset> asset = load<TextAsset>(name);
    return asset ? asset->text() : std::string();
}

std::vector<std::string> Resources::namesIn(std::string_view folder) const {
    while (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    std::vector<std::string> names;
    if (!isPlainResourceName(folder)) {
        refuse(folder);
        return names;
    }
    if (!source_->isFolder(folder)) {
        Log::error("Resource folder not found: " + std::string(folder));
        return names;
    }
    if (!source_->admits(folder)) {
        refuse(folder);
        return names;
    }
    for (std::string& relative : source_->list(folder)) {
        // Entries without a known extension, ordinary subfolders among them, drop out silently.
        // Only something named like a resource, say a folder "x.json", gets as far as the error
        // line below.
        const std::string extension = fs::path(relative).extension().string();
        if (!knownExtension(extension))
            continue;
        // A directory, a FIFO (reading it would block) or a link loop under a resource's name
        // is not read, and says so.
        if (const std::string what = source_->describe(relative); !what.empty()) {
            Log::error("Resource file " + relative + " is " + what + ", not a file; it is skipped");
            continue;
        }
        // "ui/menu.json" becomes "ui/menu", the form in which find() takes a name.
        relative.resize(relative.size() - extension.size());
        names.push_back(std::move(relative));
    }
    std::sort(names.begin(), names.end());
    // "menu.json" and "menu.txt" both give "menu". unique removes only neighbouring duplicates, so
    // the sort has to come first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace engine
