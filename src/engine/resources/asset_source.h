#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_RWops;

namespace engine {

// Where the game's read-only data comes from: a folder on the disk, or the files an asset index
// lists (inside an Android APK, say). Names are relative to the resources root, with '/' and
// with their extension; callers check them with isPlainResourceName first.
class AssetSource {
  public:
    virtual ~AssetSource() = default;

    // The root as shown in messages (and the base files are opened from).
    virtual const std::filesystem::path& root() const = 0;
    // What stands at `relative` when it is not a regular file: "a directory", "a FIFO", "a
    // symlink loop", "a missing file", ...; empty for a file. Nothing is opened.
    virtual std::string describe(std::string_view relative) const = 0;
    // False when `relative` leads out of the root (through a link).
    virtual bool admits(std::string_view relative) const = 0;
    // Every entry in the folder ("" is the root) and below, named relative to the root, in no
    // particular order; entries other than files may be among them.
    virtual std::vector<std::string> list(std::string_view folder) const = 0;
    // The file opened for reading; nullptr when it cannot be (SDL_GetError says why).
    virtual SDL_RWops* open(std::string_view relative) const = 0;
    // The file's bytes; nothing when it cannot be read.
    std::optional<std::string> read(std::string_view relative) const;
    // The same, opening the file once, unless its size (known before a byte is read, and
    // written to `size` when the file opens; -1 when unknown) is above `maxBytes`: then nothing.
    std::optional<std::string> read(std::string_view relative, std::int64_t maxBytes,
                                    std::int64_t& size) const;

    bool isFile(std::string_view relative) const { return describe(relative).empty(); }
    bool isFolder(std::string_view relative) const { return describe(relative) == "a directory"; }
};

// One file of a source, as a loader gets it.
class AssetFile {
  public:
    AssetFile(std::shared_ptr<const AssetSource> source, std::string relative)
        : source_(std::move(source)), relative_(std::move(relative)) {}
    // A file on the disk read as it stands, outside any resources (tools and tests load
    // single files this way).
    AssetFile(const std::filesystem::path& file);  // NOLINT(google-explicit-constructor)

    const std::string& relative() const { return relative_; }
    // The file's path under the source's root, for messages.
    std::string string() const { return (source_->root() / relative_).string(); }
    std::filesystem::path extension() const { return std::filesystem::path(relative_).extension(); }
    // The file of the same name with another extension (".sprite"), from the same source.
    AssetFile withExtension(std::string_view extension) const;

    const AssetSource& source() const { return *source_; }
    std::optional<std::string> read() const { return source_->read(relative_); }
    std::optional<std::string> read(std::int64_t maxBytes, std::int64_t& size) const {
        return source_->read(relative_, maxBytes, size);
    }
    SDL_RWops* open() const { return source_->open(relative_); }

  private:
    std::shared_ptr<const AssetSource> source_;
    std::string relative_;
};

}  // namespace engine
