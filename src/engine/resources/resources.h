#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/resources/asset_source.h"
#include "engine/resources/resource.h"

namespace engine {

// The game's read-only data under one root folder, read from an AssetSource (the files on the
// disk unless told otherwise). Resources are named by their path relative
// to the root, with '/' and without extension ("Settings/Themes/Desert" is
// Settings/Themes/Desert.json); the file's extension picks the loader. Loaded resources are
// kept, so the same name and type always give the same object. Nothing outside the root can be
// reached: names with "..", absolute names, backslashes, NULs and symlinks that lead out are
// refused.
class Resources {
  public:
    // Builds a resource from its file; returns nullptr (after logging why) when it cannot.
    using Loader =
        std::function<std::shared_ptr<Resource>(const AssetFile& file, const std::string& name)>;

    // Knows .json and .txt (TextAsset) and .prefab (Prefab) from the start. The first form
    // reads the files under `root` on the disk.
    explicit Resources(std::filesystem::path root);
    explicit Resources(std::shared_ptr<const AssetSource> source);

    const std::filesystem::path& root() const { return source_->root(); }
    const AssetSource& source() const { return *source_; }

    // The resources of the running game, for fields that name resources in settings files
    // (see ResourceRef). The Engine sets it; nullptr when none is open.
    static Resources* current() { return current_; }
    static void setCurrent(Resources* resources) { current_ = resources; }

    // Adds or replaces the loader for files ending in `extension` ("png" or ".png").
    void registerLoader(std::string extension, Loader loader);

    // The resource of type T with that name; nullptr and an error line when there is none or
    // when the files of that name hold other types.
    template <ResourceType T>
    std::shared_ptr<T> load(std::string_view name) {
        return std::static_pointer_cast<T>(find(name, &isA<T>, T::kTypeName, true));
    }
    // The resource of that name, of whatever type its first file (in loader order) gives.
    std::shared_ptr<Resource> loadAny(std::string_view name);

    // Every resource of type T in the folder and below ("" is the whole root), ordered by name
    // (byte order); files of other types are skipped. Finding the type means loading the file,
    // so keep folders of one kind.
    template <ResourceType T>
    std::vector<std::shared_ptr<T>> loadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& name : namesIn(folder))
            if (auto found = find(name, &isA<T>, T::kTypeName, false))
                out.push_back(std::static_pointer_cast<T>(std::move(found)));
        return out;
    }

    // For loaders that open a file beside their own (a texture's .sprite side file): true when
    // `file` still lies inside the root with every link resolved; otherwise logs the line a
    // refused name gets (naming the file relative to the root).
    bool admitsFile(const AssetFile& file) const;

    // What stands at a file path relative to the root (with its extension) when it is not a
    // regular file: "a directory", "a FIFO", "a symlink loop", "a missing file", ... (see
    // describeNonFile in resource_path.h); empty for a file. Nothing is opened.
    std::string describeFile(std::string_view relativeFile) const;
    // True when a file of that name with a known extension is there (nothing is loaded).
    bool exists(std::string_view name) const;
    // True when the folder ("" is the root) is there.
    bool folderExists(std::string_view folder) const;
    // The text of the TextAsset of that name; empty and an error line when there is none.
    std::string readText(std::string_view name);

  private:
    using TypeTest = bool (*)(const Resource&);
    template <class T>
    static bool isA(const Resource& r) {
        return dynamic_cast<const T*>(&r) != nullptr;
    }
    static bool isAnything(const Resource&) { return true; }

    struct LoaderEntry {
        std::string extension;
        Loader loader;
    };

    // The first resource of that name passing `test`. Missing and mistyped resources are only
    // reported when asked; refused paths and failed loads always are.
    std::shared_ptr<Resource> find(std::string_view name, TypeTest test, std::string_view wanted,
                                   bool reportMissing);
    // Resource names of the files with a known extension in the folder and below, sorted.
    std::vector<std::string> namesIn(std::string_view folder) const;
    bool knownExtension(const std::string& extension) const;

    static inline Resources* current_ = nullptr;
    std::shared_ptr<const AssetSource> source_;
    std::vector<LoaderEntry> loaders_;
    // Keyed by the file's relative name with extension.
    std::unordered_map<std::string, std::shared_ptr<Resource>> cache_;
    // Files whose loader failed (and said why): not tried again, so the line comes once.
    std::unordered_set<std::string> failed_;
};

}  // namespace engine
