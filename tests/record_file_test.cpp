// Records kept as JSON files in the data folder: a round trip, files that cannot be used moved
// aside (never overwritten, never deleted) with one error line, unreadable ones left alone,
// and saves that replace the file in one step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/record_file.h"
#include "temp_folder.h"

namespace {

using engine::Log;
using engine::RecordFile;
namespace fs = std::filesystem;

struct Item {
    std::string id;
    float progress = 0.0f;
    template <class V>
    void visitFields(V& v) {
        v.field("id", id);
        v.field("progress", progress);
    }
};

// The initial values matter: a record reset by load() is recognised by the name "fresh", which
// sample() replaces.
struct Record {
    int format = 1;
    bool flag = false;
    std::string name = "fresh";
    std::vector<Item> items;
    std::vector<int> numbers;
    template <class V>
    void visitFields(V& v) {
        // The same list of fields serves saving and loading, so the key names here are those used
        // in the JSON texts of the tests.
        v.field("format", format);
        v.field("flag", flag);
        v.field("name", name);
        v.field("items", items);
        v.field("numbers", numbers);
    }
};

std::string formatOne(const Record& r) {
    // The owner's own check, run on a record that parsed well. The text it returns for another
    // format is what the error line must contain.
    return r.format == 1 ? "" : "its format is " + std::to_string(r.format);
}

class RecordFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Errors are expected in many of these tests, so they are collected without being echoed;
        // TearDown turns the echo back on for the tests that follow.
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Log::clear();
        Log::setEcho(true);
    }
    // The data folder is not created here, so the first save has to make it.
    fs::path file() const { return folder_ / "data" / "record.json"; }
    Record sample() const {
        Record r;
        r.flag = true;
        // Bytes outside ASCII and quotation marks, both of which must survive the round trip; the
        // quotes need escaping in JSON.
        r.name = "\xE5\x85\xB3\xE5\x8D\xA1 \"quoted\"";
        r.items = {{"a", 12.5f}, {"b", 100.0f}};
        // A negative number, zero and the largest 32-bit int.
        r.numbers = {-3, 0, 2147483647};
        return r;
    }

    TempFolder folder_{"record-file"};
};

TEST_F(RecordFileTest, SavesAndReadsBackEveryKind) {
    RecordFile out(file(), "test");
    Record written = sample();
    ASSERT_TRUE(out.save(written));  // makes the missing folder too

    Record read;
    RecordFile in(file(), "test");
    // A second RecordFile reads the file, so the values must come from disk and not from something
    // the writer kept.
    EXPECT_EQ(in.load(read, formatOne), RecordFile::Opened::Loaded);
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.name, written.name);
    ASSERT_EQ(read.items.size(), 2u);
    EXPECT_EQ(read.items[0].id, "a");
    EXPECT_FLOAT_EQ(read.items[0].progress, 12.5f);
    EXPECT_EQ(read.numbers, written.numbers);
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(RecordFileTest, AbsentFileAndAbsentKeysGiveTheFreshRecord) {
    // Starts filled, so the checks below prove that load() resets the record and does not merely
    // leave it alone.
    Record read = sample();
    RecordFile in(file(), "test");
    EXPECT_EQ(in.load(read), RecordFile::Opened::Fresh);
    EXPECT_EQ(read.name, "fresh");
    EXPECT_TRUE(read.items.empty());

    folder_.write("data/record.json", R"({"flag": true, "unknown": [1, 2]})");
    // The key that is present is taken, the unknown one is ignored and the missing ones keep their
    // initial values, all without an error line.
    EXPECT_EQ(in.load(read), RecordFile::Opened::Loaded);
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.name, "fresh");
    EXPECT_EQ(Log::errorCount(), 0u);
}

// The file's content, and a piece of the error line it must cause.
struct Unusable {
    const char* name;
    std::string bytes;
    const char* said;
};
// Test names carry the case; the parameter prints as its name.
void PrintTo(const Unusable& c, std::ostream* os) {
    *os << c.name;
}

class RecordFileUnusableTest : public RecordFileTest,
                               public ::testing::WithParamInterface<Unusable> {};

TEST_P(RecordFileUnusableTest, IsMovedAsideWithOneErrorLineAndTheRecordStartsFresh) {
    folder_.write("data/record.json", GetParam().bytes);
    // An older aside is never overwritten: the next free number is taken.
    folder_.write("data/record.json.corrupt-1", "older");

    // Filled beforehand, so a refused file that left old or half-read values behind would show.
    Record read = sample();
    RecordFile in(file(), "test");
    EXPECT_EQ(in.load(read, formatOne), RecordFile::Opened::MovedAside);
    EXPECT_EQ(read.name, "fresh");
    EXPECT_TRUE(read.items.empty());

    std::vector<std::string> errors = Log::errors();
    // Stops here unless there is exactly one line, since the checks below index it.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("test: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().said), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("record.json.corrupt-2"), std::string::npos) << errors[0];

    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(TempFolder::read(folder_ / "data/record.json.corrupt-1"), "older");
    // The bytes are moved unchanged, so nothing the player had in the file is lost.
    EXPECT_EQ(TempFolder::read(folder_ / "data/record.json.corrupt-2"), GetParam().bytes);

    // Play goes on: the next save makes a new file.
    EXPECT_TRUE(in.writable());
    Record next = sample();
    EXPECT_TRUE(in.save(next));
    EXPECT_EQ(in.load(read, formatOne), RecordFile::Opened::Loaded);
}

// WrongKind fails deep in a list, to check that the message gives the path. 4294967296 is 2^32,
// too large for an int. The refused format is good JSON that is turned down only by formatOne. The
// last text holds kMaxBytes characters plus the JSON around them, so it is just over the limit.
// The lambda supplies the test names, which googletest wants made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, RecordFileUnusableTest,
    ::testing::Values(
        Unusable{"NotJson", R"({"format": 1, "items": [)", "not valid JSON"},
        Unusable{"Empty", "", "not valid JSON"},
        Unusable{"NotAnObject", "[1, 2]", "not a JSON object"},
        Unusable{"WrongKind", R"({"format": 1, "items": [{"id": 5}]})",
                 "key \"items[0].id\" should be a string"},
        Unusable{"WrongKindOfList", R"({"items": {"id": "a"}})", "\"items\" should be a list"},
        Unusable{"IntOutOfRange", R"({"numbers": [1, 4294967296]})", "\"numbers[1]\""},
        Unusable{"RefusedByItsOwner", R"({"format": 2})", "its format is 2"},
        Unusable{"TooLarge", "{\"name\": \"" + std::string(RecordFile::kMaxBytes, 'x') + "\"}",
                 "larger than"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RecordFileTest, AFileThatCannotBeReadIsLeftAsItIsAndNothingIsWritten) {
    // A folder where the file should be: it cannot be read, and must not be replaced.
    fs::create_directories(file());
    // A file inside the folder shows afterwards that the folder was neither emptied nor moved.
    folder_.write("data/record.json/keep.txt", "mine");

    Record read;
    RecordFile in(file(), "test");
    EXPECT_EQ(in.load(read), RecordFile::Opened::Kept);
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("in memory for this run"), std::string::npos);
    // After this outcome the store refuses saves, in contrast to a file moved aside, where the
    // path is free again.
    EXPECT_FALSE(in.writable());

    Record changed = sample();
    EXPECT_FALSE(in.save(changed));
    EXPECT_EQ(Log::errorCount(), 1u) << "a save that goes nowhere says nothing more";
    EXPECT_EQ(TempFolder::read(file() / "keep.txt"), "mine");
    EXPECT_FALSE(fs::exists(folder_ / "data/record.json.corrupt-1"));
}

TEST_F(RecordFileTest, SavesReplaceTheFileInOneStep) {
    RecordFile store(file(), "test");
    Record first = sample();
    ASSERT_TRUE(store.save(first));
    const std::string before = TempFolder::read(file());
    // A second name for the old file's bytes: written in place, it would change too.
    fs::create_hard_link(file(), folder_ / "old-link.json");

    Record second = sample();
    second.name = "second";
    ASSERT_TRUE(store.save(second));
    // The path now names a new file, while the link still holds the old bytes.
    EXPECT_EQ(TempFolder::read(folder_ / "old-link.json"), before);
    EXPECT_NE(TempFolder::read(file()).find("second"), std::string::npos);
    // No temporary file is left beside it.
    EXPECT_EQ(TempFolder::names(folder_ / "data"), std::vector<std::string>{"record.json"});
}

TEST_F(RecordFileTest, AFailedSaveSaysWhyOnce) {
    // A file where the data folder should be.
    folder_.write("data", "not a folder");
    RecordFile store(file(), "test");
    Record r = sample();
    // The folder cannot be made because a plain file has its name; save() reports that by its
    // result and one line, and leaves the plain file untouched.
    EXPECT_FALSE(store.save(r));
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("test: cannot save"), std::string::npos) << Log::errors()[0];
    EXPECT_EQ(TempFolder::read(folder_ / "data"), "not a folder");
}

TEST_F(RecordFileTest, AnEmptyPathKeepsTheRecordInMemoryQuietly) {
    RecordFile store("", "test");
    Record r = sample();
    EXPECT_EQ(store.load(r), RecordFile::Opened::Fresh);
    // Not writable as in the unreadable case, but here that is normal, so neither load nor save
    // logs an error.
    EXPECT_FALSE(store.writable());
    EXPECT_FALSE(store.save(r));
    EXPECT_EQ(Log::errorCount(), 0u);
}

}  // namespace
