/*
 * Loads and saves a record by running its own field visit against one of two visitors, a strict
 * JSON reader or a JSON writer. Each keeps a stack of the open containers and remembers only the
 * first problem, which is looked at once the visit is over. A load passes through a bounded read,
 * the parse, the visit and the owner's check; a failure either renames the file in setAside or
 * ends in keep, which turns saving off for the life of the object. A save builds the whole tree in
 * memory and goes to the disk only if the visit found no problem.
 */
#include "engine/platform/record_file.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "engine/app/detail/json_output.h"
#include "engine/app/output_file.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Bounds the search for a free name; when all of them are taken the file stays where it is.
constexpr int kMaxAsideAttempts = 1000;

// Reads a record strictly: the first value of the wrong kind stops the reading, and the
// problem names its key path. Absent keys leave their fields alone.
class StrictReader final : public FieldVisitor {
  public:
    // The root frame has an empty path, so top-level keys are reported without a leading dot. The
    // reader keeps pointers into root, which must outlive it.
    explicit StrictReader(const json& root) { frames_.push_back({&root, false, 0, ""}); }

    const std::string& problem() const { return problem_; }

    using FieldVisitor::field;
    void field(const char* key, int& value) override {
        const json* v = valueAt(key);
        if (!v)
            return;
        // The JSON library stores parsed integers from 0 up as unsigned and negative ones as
        // signed, so each kind has its own range test. 3000000000 is unsigned and above
        // 2147483647, so it is refused; -5 takes the second branch; 3.0 is a floating-point value
        // and fails both.
        if (v->is_number_unsigned() && v->get<std::uint64_t>() <= INT_MAX) {
            value = static_cast<int>(v->get<std::uint64_t>());
        } else if (v->is_number_integer() && !v->is_number_unsigned() &&
                   v->get<std::int64_t>() >= INT_MIN && v->get<std::int64_t>() <= INT_MAX) {
            value = static_cast<int>(v->get<std::int64_t>());
        } else {
            fail(key, "should be an integer from -2147483648 to 2147483647");
        }
    }
    void field(const char* key, float& value) override {
        const json* v = valueAt(key);
        if (!v)
            return;
        // Whole numbers are accepted too. The range is tested as a double before the cast: 1e39 is
        // finite there but beyond the largest float, and converting it would be undefined.
        if (!v->is_number() || !std::isfinite(v->get<double>()) ||
            std::fabs(v->get<double>()) > static_cast<double>(FLT_MAX)) {
            fail(key, "should be a number");
            return;
        }
        value = static_cast<float>(v->get<double>());
    }
    void field(const char* key, bool& value) override {
        const json* v = valueAt(key);
        if (!v)
            return;
        if (!v->is_boolean()) {
            fail(key, "should be true or false");
            return;
        }
        value = v->get<bool>();
    }
    void field(const char* key, std::string& value) override {
        const json* v = valueAt(key);
        if (!v)
            return;
        if (!v->is_string()) {
            fail(key, "should be a string");
            return;
        }
        value = v->get<std::string>();
    }
    void field(const char* key, Vec2&) override { unsupported(key); }
    void field(const char* key, Vec3&) override { unsupported(key); }
    void field(const char* key, Color&) override { unsupported(key); }
    void field(const char* key, Color32&) override { unsupported(key); }
    void field(const char* key, RefBase&) override { unsupported(key); }

  protected:
    bool enterRecord(const char* key) override {
        const json* v = valueAt(key);
        if (!v)
            return false;
        if (!v->is_object()) {
            fail(key, "should be an object");
            return false;
        }
        // pathOf runs while the parent is still on top, so the new frame gets its full path. A
        // false return pushes nothing, so leaveRecord may only follow a true one.
        frames_.push_back({v, false, 0, pathOf(key)});
        return true;
    }
    void leaveRecord() override { frames_.pop_back(); }
    bool enterList(const char* key, std::size_t& count) override {
        const json* v = valueAt(key);
        if (!v)
            return false;
        if (!v->is_array()) {
            fail(key, "should be a list");
            return false;
        }
        frames_.push_back({v, true, 0, pathOf(key)});
        // Tells the visiting code how many items the file holds; it is left untouched when the
        // list is absent or of the wrong kind.
        count = v->size();
        return true;
    }
    // Only selects the element: valueAt and pathOf use this index in place of a key while a list
    // is on top.
    void enterItem(std::size_t index) override { frames_.back().item = index; }
    void leaveItem() override {}
    void leaveList() override { frames_.pop_back(); }

  private:
    // One open container. value points into the parsed tree, item counts only for lists, and path
    // is the text used in problems.
    struct Frame {
        const json* value;
        bool list;
        std::size_t item;
        std::string path;
    };
    // Nothing more is read once a problem was found.
    const json* valueAt(const char* key) const {
        if (!problem_.empty())
            return nullptr;
        const Frame& top = frames_.back();
        // Keys are ignored inside a list, and an index past its end reads as absent.
        if (top.list)
            return top.item < top.value->size() ? &(*top.value)[top.item] : nullptr;
        // Frames that are not lists are always objects, as readInto and enterRecord check that
        // first. A key holding null counts as present, so it fails the kind tests instead of
        // keeping the default.
        auto it = top.value->find(key ? key : "");
        return it == top.value->end() ? nullptr : &*it;
    }
    // For the key "name" in the second record of the list "scores", the frames hold "scores" and
    // then "scores[1]", and the result is "scores[1].name".
    std::string pathOf(const char* key) const {
        const Frame& top = frames_.back();
        if (top.list)
            return top.path + "[" + std::to_string(top.item) + "]";
        std::string k = key ? key : "";
        return top.path.empty() ? k : top.path + "." + k;
    }
    void fail(const char* key, std::string_view what) {
        if (problem_.empty())
            problem_ = "key \"" + pathOf(key) + "\" " + std::string(what);
    }
    void unsupported(const char* key) {
        // Absent keys pass, so such a field is a problem only when the file has a value for it.
        if (valueAt(key))
            fail(key, "is of a kind record files do not keep");
    }

    std::vector<Frame> frames_;
    std::string problem_;
};

// Writes a record as a JSON object.
class Writer final : public FieldVisitor {
  public:
    explicit Writer(json& root) { frames_.push_back(&root); }

    const std::string& problem() const { return problem_; }

    using FieldVisitor::field;
    void field(const char* key, int& value) override { put(key, value); }
    void field(const char* key, float& value) override {
        // JSON has no infinity or NaN; the library would write null, which StrictReader refuses at
        // the next load.
        if (!std::isfinite(value)) {
            fail(key, "is not a finite number");
            return;
        }
        put(key, static_cast<double>(value));
    }
    void field(const char* key, bool& value) override { put(key, value); }
    void field(const char* key, std::string& value) override { put(key, value); }
    void field(const char* key, Vec2&) override {
        // The visit goes on after a problem, but writeFrom then writes nothing at all.
        fail(key, "is of a kind record files do not keep");
    }
    void field(const char* key, Vec3&) override {
        fail(key, "is of a kind record files do not keep");
    }
    void field(const char* key, Color&) override {
        fail(key, "is of a kind record files do not keep");
    }
    void field(const char* key, Color32&) override {
        fail(key, "is of a kind record files do not keep");
    }
    void field(const char* key, RefBase&) override {
        fail(key, "is of a kind record files do not keep");
    }

  protected:
    bool enterRecord(const char* key) override {
        frames_.push_back(&slot(key, json::object()));
        return true;
    }
    void leaveRecord() override { frames_.pop_back(); }
    bool enterList(const char* key, std::size_t&) override {
        // The count is left as the caller set it, since here the record and not the file decides
        // the length.
        frames_.push_back(&slot(key, json::array()));
        return true;
    }
    // No index is needed: slot appends the values of a list in the order they are visited.
    void enterItem(std::size_t) override {}
    void leaveItem() override {}
    void leaveList() override { frames_.pop_back(); }

  private:
    // The new value's place: a key of the current object, or the next item of the current
    // list. Only the innermost container grows while a child is open, so outer pointers hold.
    json& slot(const char* key, json value) {
        json& top = *frames_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return top.back();
        }
        // Creates the key if it is new; visiting the same key twice keeps the later value.
        json& placed = top[key ? key : ""];
        placed = std::move(value);
        return placed;
    }
    template <class V>
    void put(const char* key, const V& value) {
        slot(key, json(value));
    }
    void fail(const char* key, std::string_view what) {
        if (problem_.empty())
            problem_ = "key \"" + std::string(key ? key : "[item]") + "\" " + std::string(what);
    }

    std::vector<json*> frames_;
    std::string problem_;
};

bool pathExists(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as a name
    // in use.
    return fs::exists(fs::symlink_status(path, ec));
}

// Reads at most limit + 1 bytes; "" on success, else why not.
std::string readBounded(const fs::path& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::strerror(errno);
    char buffer[16384];
    std::size_t n = 0;
    // The size is tested between chunks. A file of exactly 1048576 bytes fills 64 chunks and the
    // next read finds its end, so it is accepted; one byte more takes the size past the limit,
    // which the caller tests.
    while (bytes.size() <= limit && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    // fread returns 0 both at the end and on an error, and ferror tells them apart. The message is
    // taken before fclose, which may change errno.
    std::string error = std::ferror(file) ? std::strerror(errno) : "";
    std::fclose(file);
    return error;
}

}  // namespace

RecordFile::RecordFile(fs::path path, std::string label)
    : path_(std::move(path)), label_(std::move(label)), writable_(!path_.empty()) {}

RecordFile::Opened RecordFile::readInto(const Visit& visit,
                                        const std::function<std::string()>& check) {
    if (path_.empty() || !pathExists(path_))
        return Opened::Fresh;
    std::string bytes;
    std::string error = readBounded(path_, kMaxBytes, bytes);
    // A file that could not be read may still be good, so it is kept in place and not renamed.
    if (!error.empty())
        return keep("cannot read '" + path_.string() + "': " + error);
    if (bytes.size() > kMaxBytes)
        return setAside("it is larger than " + std::to_string(kMaxBytes) + " bytes");
    // With exceptions turned off, bad input gives a discarded value instead of a throw.
    json root = json::parse(bytes, nullptr, false);
    if (root.is_discarded())
        return setAside("it is not valid JSON");
    if (!root.is_object())
        return setAside("it is not a JSON object");
    StrictReader reader(root);
    visit(reader);
    std::string problem = reader.problem();
    // The owner's check sees only a record that was read without a problem.
    if (problem.empty())
        problem = check();
    if (!problem.empty())
        return setAside(problem);
    return Opened::Loaded;
}

RecordFile::Opened RecordFile::setAside(const std::string& problem) {
    std::string aside;
    for (int n = 1; n <= kMaxAsideAttempts && aside.empty(); ++n) {
        std::string candidate = path_.string() + ".corrupt-" + std::to_string(n);
        // The name must be free because a rename can replace an existing file. With .corrupt-1 and
        // .corrupt-2 taken, n stops at 3.
        if (!pathExists(candidate))
            aside = candidate;
    }
    if (aside.empty())
        return keep("'" + path_.string() + "' cannot be used (" + problem +
                    ") and there is no free name to move it aside");
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec)
        return keep("'" + path_.string() + "' cannot be used (" + problem +
                    ") and cannot be moved aside: " + ec.message());
    Log::error(label_ + ": '" + path_.string() + "' cannot be used (" + problem +
               "); moved it aside to '" + aside + "' and started afresh");
    // writable_ stays true and the old path is now free, so the next save makes a new file there.
    return Opened::MovedAside;
}

RecordFile::Opened RecordFile::keep(const std::string& problem) {
    // Nothing sets this back to true, so each later save returns false without another error line.
    writable_ = false;
    Log::error(label_ + ": " + problem + "; leaving the file as it is and keeping " + label_ +
               " in memory for this run");
    return Opened::Kept;
}

bool RecordFile::writeFrom(const Visit& visit) {
    if (!writable_)
        return false;
    json root = json::object();
    Writer writer(root);
    visit(writer);
    std::string error = writer.problem();
    // A bare file name has no folder to create. Folders that exist already are not an error.
    if (error.empty() && path_.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path_.parent_path(), ec);
        if (ec)
            error = "cannot create its folder: " + ec.message();
    }
    // Reached with an error already set, this step is skipped, so a failed visit or folder leaves
    // the old file alone.
    if (error.empty())
        error = writeOutputFile(path_.string(), dumpJson(root) + "\n");
    if (!error.empty()) {
        Log::error(label_ + ": cannot save '" + path_.string() + "': " + error);
        return false;
    }
    return true;
}

}  // namespace engine
