#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/field_visitor.h"

namespace engine {

// A small record the game keeps by itself in the player's data folder, as a JSON file read
// and written through the record's visitFields (ints, floats, bools, strings, nested records
// and lists of them). Saving replaces the file atomically (writeOutputFile): the bytes go to a
// temporary file that is flushed and then renamed over the old one, so a crash or a full disk
// mid-write never costs what was there.
//
// Opening a file that is there but cannot be used gives one error line:
// - Not JSON, not an object, a value of the wrong kind, larger than kMaxBytes, or refused by
//   the owner's check: the file is moved aside to `<path>.corrupt-<N>` (kept, never deleted)
//   and the record starts fresh; later saves write a new file.
// - The file cannot be read (no permission, a folder in its place), or cannot be moved aside:
//   it is left exactly as it is, the record starts fresh and lives in memory for this run, and
//   save() writes nothing.
// An absent key leaves its field at the fresh record's value; unknown keys are ignored, so a
// record may grow fields without making old files unreadable.
class RecordFile {
  public:
    static constexpr std::size_t kMaxBytes = 1 << 20;

    enum class Opened { Fresh, Loaded, MovedAside, Kept };

    // `label` starts every error line ("social: ..."). An empty path keeps the record in
    // memory only (save() writes nothing and says nothing).
    RecordFile(std::filesystem::path path, std::string label);

    // Reads the file into `record` (reset to R{} first). `check` may refuse a record that was
    // read well (a wrong format number, say) by returning why; "" accepts it.
    template <class R, class Check>
    Opened load(R& record, Check check) {
        R fresh{};
        Opened state = readInto([&](FieldVisitor& v) { fresh.visitFields(v); },
                                [&]() -> std::string { return check(fresh); });
        record = state == Opened::Loaded ? std::move(fresh) : R{};
        return state;
    }
    template <class R>
    Opened load(R& record) {
        return load(record, [](const R&) { return std::string(); });
    }

    // Writes the record; false, with one error line, when it could not (the old file, if any,
    // is then unchanged). Does nothing and returns false when the file was kept aside for this
    // run or the path is empty.
    template <class R>
    bool save(R& record) {
        return writeFrom([&](FieldVisitor& v) { record.visitFields(v); });
    }

    // False when saves go nowhere (memory only, or the file was kept as it was).
    bool writable() const { return writable_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    using Visit = std::function<void(FieldVisitor&)>;
    Opened readInto(const Visit& visit, const std::function<std::string()>& check);
    bool writeFrom(const Visit& visit);
    Opened setAside(const std::string& problem);
    Opened keep(const std::string& problem);

    std::filesystem::path path_;
    std::string label_;
    bool writable_ = true;
};

}  // namespace engine
