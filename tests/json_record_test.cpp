// Reading JSON into records through their field descriptions: value rules, key paths in the
// error lines, and what a bad value leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/detail/json_reader.h"
#include "engine/scene/scene_object.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Log;
using engine::Vec2;
using engine::Vec3;

// The values skip 1, and JSON gives a shape by number: 2 reads as Square, while the string
// "Square" is refused. Round is 0, so a missing or refused shape ends up as Round.
enum class Shape { Round = 0, Square = 2 };

// A record inside a record. Sample holds it both alone and in a list, which is what produces
// nested key paths such as swatches[1].color.g.
struct Swatch {
    std::string label;
    Color color;
    template <class V>
    void visitFields(V& v) {
        // The quoted names are the JSON keys and appear in the error lines, so renaming one means
        // changing the JSON and the expected errors of the cases too.
        v.field("label", label);
        v.field("color", color);
    }
};

// One field for each kind of value the cases read. The initialisers matter: a missing or refused
// value is expected to read as what Sample{} holds, for example price 0 and shape Round.
struct Sample {
    int price = 0;
    float weight = 0.0f;
    bool on = false;
    std::string title;
    Vec2 at;
    Vec3 offset;
    Color tint;
    Color32 badge;
    Shape shape = Shape::Round;
    std::vector<int> counts;
    std::vector<Color> colors;
    std::vector<Swatch> swatches;
    std::vector<std::vector<int>> grid;
    Swatch inner;
    engine::Ref<engine::SceneObject> target;

    template <class V>
    void visitFields(V& v) {
        // A template, so that the same list serves whichever visitor is passed in. Fields are
        // visited in this order, which is also the order in which their error lines come out.
        v.field("price", price);
        v.field("weight", weight);
        v.field("on", on);
        v.field("title", title);
        v.field("at", at);
        v.field("offset", offset);
        v.field("tint", tint);
        v.field("badge", badge);
        v.field("shape", shape);
        v.field("counts", counts);
        v.field("colors", colors);
        v.field("swatches", swatches);
        v.field("grid", grid);
        v.field("inner", inner);
        v.field("target", target);
    }
};

// Just a label here: the JSON comes from literals in the cases, and this name is expected at the
// front of each error line.
constexpr const char* kFile = "Settings/Themes/Desert";

// Builds the full line the log should hold. err("price", "should be an integer") gives:
// Settings/Themes/Desert: key "price" should be an integer.
std::string err(const std::string& key, const std::string& problem) {
    return std::string(kFile) + ": key \"" + key + "\" " + problem;
}

// A record full of values that no case sets, to show that reading starts from R{}.
Sample stale() {
    Sample s;
    s.price = 99;
    s.weight = 9.0f;
    s.on = true;
    s.title = "stale";
    s.at = {9, 9};
    s.tint = Color::white();
    s.counts = {9, 9};
    s.inner.label = "stale";
    return s;
}

// The log is shared by the whole process, so it is emptied on both sides of a test. Otherwise
// error lines from one test would be counted in the next.
class JsonRecord : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Log::clear();
        // Undoes the switch made in SetUp, so that tests run later in this process get their echo
        // back.
        Log::setEcho(true);
    }
};

// One row of the table. The errors may be listed in any order, since both sides are sorted before
// comparing. An empty list also means that readRecord must return true. The check looks at the
// record after reading, whether or not there were errors.
struct Case {
    const char* what;
    const char* json;
    std::vector<std::string> errors;
    std::function<void(const Sample&)> check;
};

TEST_F(JsonRecord, ValuesAndErrorsTable) {
    const std::vector<Case> cases = {
        {"every kind of field",
         R"({"price": 12, "weight": 2.5, "on": true, "title": "Dunes", "at": {"x": 1, "y": -2},
             "offset": [1, 2, 3], "tint": {"r": 1, "g": 0.5, "b": 0.25, "a": 0.75},
             "badge": [10, 20, 30, 40], "shape": 2, "counts": [3, 1, 2],
             "colors": [[1, 0, 0, 1], {"g": 1}], "grid": [[1, 2], [], [3]],
             "swatches": [{"label": "sand", "color": [0.9, 0.8, 0.5]}, {"label": "sky"}],
             "inner": {"label": "in", "color": {"b": 1, "a": 1}}})",
         {},
         [](const Sample& s) {
             EXPECT_EQ(s.price, 12);
             EXPECT_FLOAT_EQ(s.weight, 2.5f);
             EXPECT_TRUE(s.on);
             EXPECT_EQ(s.title, "Dunes");
             EXPECT_EQ(s.at, Vec2(1, -2));
             EXPECT_EQ(s.offset, Vec3(1, 2, 3));
             EXPECT_EQ(s.tint, Color(1, 0.5f, 0.25f, 0.75f));
             EXPECT_EQ(s.badge, Color32(10, 20, 30, 40));
             EXPECT_EQ(s.shape, Shape::Square);
             EXPECT_EQ(s.counts, (std::vector<int>{3, 1, 2}));
             ASSERT_EQ(s.colors.size(), 2u);
             EXPECT_EQ(s.colors[0], Color(1, 0, 0, 1));
             // The item is {"g": 1}: in the object form a channel left out is 0, and that includes
             // alpha.
             EXPECT_EQ(s.colors[1], Color(0, 1, 0, 0));
             EXPECT_EQ(s.grid, (std::vector<std::vector<int>>{{1, 2}, {}, {3}}));
             ASSERT_EQ(s.swatches.size(), 2u);
             EXPECT_EQ(s.swatches[0].label, "sand");
             // In the array form three items are enough, and the missing alpha becomes 1. The same
             // colour written as an object without "a" would have alpha 0.
             EXPECT_EQ(s.swatches[0].color, Color(0.9f, 0.8f, 0.5f, 1.0f));
             EXPECT_EQ(s.swatches[1].label, "sky");
             // The "sky" item has no colour at all, so it keeps the empty one.
             EXPECT_EQ(s.swatches[1].color, Color{});
             EXPECT_EQ(s.inner.label, "in");
             EXPECT_EQ(s.inner.color, Color(0, 0, 1, 1));
         }},
        {"missing keys read as empty values",
         "{}",
         {},
         [](const Sample& s) {
             // The record held 99 before the read, so 0 shows that an absent key resets its field
             // and does not just leave it alone.
             EXPECT_EQ(s.price, 0);
             EXPECT_EQ(s.weight, 0.0f);
             EXPECT_FALSE(s.on);
             EXPECT_EQ(s.title, "");
             EXPECT_EQ(s.at, Vec2{});
             EXPECT_EQ(s.tint, Color{});
             // Spelled out because the empty colour is fully transparent, while the stale tint was
             // white.
             EXPECT_EQ(s.tint.a, 0.0f);
             EXPECT_TRUE(s.counts.empty());
             EXPECT_EQ(s.inner.label, "");
         }},
        {"unknown keys are ignored",
         R"({"price": 3, "Price": "x", "extra": {"deep": [1]}})",
         {},
         [](const Sample& s) { EXPECT_EQ(s.price, 3); }},
        {"integral number written with a point is an integer",
         R"({"price": 3.0, "weight": 4})",
         {},
         [](const Sample& s) {
             // 3.0 has no fraction, so it passes as an integer. The next case has 2.5, which is
             // refused and not rounded.
             EXPECT_EQ(s.price, 3);
             EXPECT_FLOAT_EQ(s.weight, 4.0f);
         }},
        {"wrong scalar types",
         R"({"price": 2.5, "weight": "heavy", "on": 1, "title": 7, "shape": "Square"})",
         {err("on", "should be true or false"), err("price", "should be an integer"),
          err("shape", "should be an integer"), err("title", "should be a string"),
          err("weight", "should be a number")},
         [](const Sample& s) {
             // A refused value falls back to the empty one, neither the stale 99 nor a truncated
             // 2.
             EXPECT_EQ(s.price, 0);
             EXPECT_EQ(s.weight, 0.0f);
             // The JSON has 1 here. Numbers are not taken as booleans, so it is an error and not
             // true.
             EXPECT_FALSE(s.on);
             EXPECT_EQ(s.title, "");
             EXPECT_EQ(s.shape, Shape::Round);
         }},
        {"string digits and null are not integers",
         R"({"price": "3"})",
         {err("price", "should be an integer")},
         [](const Sample& s) { EXPECT_EQ(s.price, 0); }},
        {"integer out of range",
         R"({"price": 3000000000})",
         {err("price", "should be an integer from -2147483648 to 2147483647")},
         [](const Sample& s) { EXPECT_EQ(s.price, 0); }},
        {"vectors: short array, bad member, wrong shape",
         R"({"at": [1], "offset": {"x": 1, "y": "up"}, "colors": [[0, 0, 0], {"r": "red"}]})",
         {err("at", R"(should be {"x", "y"} or [x, y])"), err("offset.y", "should be a number"),
          err("colors[1].r", "should be a number from 0 to 1")},
         [](const Sample& s) {
             // An array of one item is refused as a whole: the result is (0, 0), not (1, 0).
             EXPECT_EQ(s.at, Vec2{});
             // The x of 1 was good, but y was not. A vector is taken whole or not at all, so x is
             // dropped as well.
             EXPECT_EQ(s.offset, Vec3{});
             ASSERT_EQ(s.colors.size(), 2u);
             // [0, 0, 0] is a valid opaque black, which differs from the empty colour that the
             // refused second item leaves.
             EXPECT_EQ(s.colors[0], Color::black());
             EXPECT_EQ(s.colors[1], Color{});
         }},
        {"two-item Vec3 array leaves z at 0",
         R"({"offset": [4, 5]})",
         {},
         [](const Sample& s) { EXPECT_EQ(s.offset, Vec3(4, 5, 0)); }},
        {"colour channels out of range",
         R"({"tint": [1, 2, 0], "badge": {"r": 256, "g": -1, "b": 1.5}})",
         {err("badge.b", "should be an integer from 0 to 255"),
          err("badge.g", "should be an integer from 0 to 255"),
          err("badge.r", "should be an integer from 0 to 255"),
          err("tint[1]", "should be a number from 0 to 1")},
         [](const Sample& s) {
             // Only the 2 at index 1 is out of range, yet the valid red of 1 is not kept either.
             EXPECT_EQ(s.tint, Color{});
             // All three channels are bad and each has its own error line: reading goes on after
             // the first problem.
             EXPECT_EQ(s.badge, Color32{});
         }},
        {"Color32 in both forms; three items are opaque",
         R"({"badge": {"r": 255, "b": 7}})",
         {},
         [](const Sample& s) { EXPECT_EQ(s.badge, Color32(255, 0, 7, 0)); }},
        {"Color32 array of three",
         R"({"badge": [1, 2, 3]})",
         {},
         [](const Sample& s) { EXPECT_EQ(s.badge, Color32(1, 2, 3, 255)); }},
        {"lists and records of the wrong kind",
         R"({"counts": {"a": 1}, "inner": 5, "swatches": [3]})",
         {err("counts", "should be an array"), err("inner", "should be an object"),
          err("swatches[0]", "should be an object")},
         [](const Sample& s) {
             // The stale list {9, 9} is gone too: a value of the wrong kind empties the list.
             EXPECT_TRUE(s.counts.empty());
             EXPECT_EQ(s.inner.label, "");
             // The bad item still takes its slot, as an empty Swatch, so that indexes in the
             // record match those in the JSON.
             ASSERT_EQ(s.swatches.size(), 1u);
             EXPECT_EQ(s.swatches[0].label, "");
         }},
        {"a bad list item is left empty, the others are read",
         R"({"counts": [1, "x", 3], "grid": [[1], [true]],
             "swatches": [{"label": "a"}, {"label": "b", "color": {"g": 7}}]})",
         {err("counts[1]", "should be an integer"), err("grid[1][0]", "should be an integer"),
          err("swatches[1].color.g", "should be a number from 0 to 1")},
         [](const Sample& s) {
             // The "x" in the middle becomes 0 and 3 stays at index 2. Dropping the bad item would
             // have moved it to index 1.
             EXPECT_EQ(s.counts, (std::vector<int>{1, 0, 3}));
             EXPECT_EQ(s.grid, (std::vector<std::vector<int>>{{1}, {0}}));
             ASSERT_EQ(s.swatches.size(), 2u);
             // Refusal stops at the field: the colour of this item is bad, but its label is still
             // read.
             EXPECT_EQ(s.swatches[1].label, "b");
         }},
        {"reference fields are left to the prefab loader",
         R"({"target": {"ref": "x"}})",
         {},
         [](const Sample& s) { EXPECT_EQ(s.target.get(), nullptr); }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each row has to empty the log itself or it would
        // see the errors of the rows before it.
        Log::clear();
        // Starting from stale values makes a field that the reader forgot to reset show up, for
        // instance as a price of 99.
        Sample record = stale();
        // This parse throws on malformed text, so the rows must hold valid JSON. Broken text goes
        // through readRecordText in the tests below.
        bool ok = engine::readRecord(nlohmann::json::parse(c.json), record, kFile);
        // One line per problem; the order follows the record's fields, not the case's list.
        std::vector<std::string> errors = Log::errors();
        std::vector<std::string> expected = c.errors;
        std::sort(errors.begin(), errors.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(errors, expected);
        // The return value and the log must agree: true exactly when no line is expected.
        EXPECT_EQ(ok, c.errors.empty());
        c.check(record);
    }
}

TEST_F(JsonRecord, MalformedTextGivesOneLineAndEmptyRecord) {
    Sample record = stale();
    // The comma before the closing brace is what makes this text invalid.
    EXPECT_FALSE(engine::readRecordText(R"({"price": 3,})", record, kFile));
    ASSERT_EQ(Log::errors().size(), 1u);
    const std::string line = Log::errors()[0];
    // rfind from position 0 is a "starts with" test. The rest of the message comes from the JSON
    // library, so only its words "parse error" are checked.
    EXPECT_EQ(line.rfind(std::string(kFile) + ": malformed JSON: ", 0), 0u) << line;
    EXPECT_NE(line.find("parse error"), std::string::npos) << line;
    // The 3 in the text is never taken, and the stale 99 is gone as well: the record is emptied
    // even when nothing can be parsed.
    EXPECT_EQ(record.price, 0);
    EXPECT_EQ(record.title, "");
}

TEST_F(JsonRecord, NestingIsLimitedCountingOnlyBracketsOutsideStrings) {
    // The outer object is one level, hence depth - 1 arrays inside it: a depth of 100 is one
    // object and 99 arrays. The depth must be at least 1, as the count is unsigned in std::string.
    auto arrays = [](int depth) {
        return "{\"title\": \"t\", \"list\": " + std::string(depth - 1, '[') +
               std::string(depth - 1, ']') + "}";
    };
    // Well past the limit of 100, so a count that included brackets within strings would refuse
    // the text.
    const std::string brackets(300, '[');
    struct Nesting {
        const char* name;
        std::string text;
        bool reads;
    };
    const Nesting cases[] = {
        {"at the limit", arrays(engine::kMaxJsonDepth), true},
        {"one past the limit", arrays(engine::kMaxJsonDepth + 1), false},
        {"brackets inside a string", "{\"title\": \"" + brackets + "\"}", true},
        {"brackets after an escaped quote", "{\"title\": \"\\\"" + brackets + "\"}", true},
        {"brackets after an escaped backslash", "{\"title\": \"\\\\\", \"x\": " + brackets + "}", false},
    };
    for (const Nesting& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        Sample record;
        EXPECT_EQ(engine::readRecordText(c.text, record, kFile), c.reads) << Log::errors().size();
        if (c.reads) {
            // "list" is not a field of Sample, so the deep arrays are skipped as an unknown key
            // and leave no error.
            EXPECT_EQ(Log::errorCount(), 0u);
        } else {
            ASSERT_EQ(Log::errors().size(), 1u);
            // The text of the last row also never closes its brackets, yet the depth is what must
            // be reported. The 100 is written out, so changing kMaxJsonDepth means changing this
            // text.
            EXPECT_EQ(Log::errors()[0], std::string(kFile) +
                                            ": malformed JSON: arrays and objects nested deeper "
                                            "than 100 levels");
        }
    }
}

TEST_F(JsonRecord, TopLevelMustBeAnObject) {
    Sample record = stale();
    EXPECT_FALSE(engine::readRecordText("[1, 2]", record, kFile));
    // Well-formed JSON of the wrong kind: the line names the file but no key, since no field was
    // reached.
    EXPECT_EQ(Log::errors(),
              std::vector<std::string>{std::string(kFile) + ": should be a JSON object"});
    EXPECT_EQ(record.price, 0);
}

TEST_F(JsonRecord, TextEntryPointReadsValues) {
    Sample record;
    EXPECT_TRUE(engine::readRecordText(R"({"price": 5, "colors": [[0, 1, 0, 1]]})", record, kFile));
    EXPECT_EQ(record.price, 5);
    ASSERT_EQ(record.colors.size(), 1u);
    EXPECT_EQ(record.colors[0], Color(0, 1, 0, 1));
    EXPECT_TRUE(Log::errors().empty());
}

// A reader given a base path (a component inside a bigger file) prefixes its key paths, and
// leaves absent fields at whatever they held.
TEST_F(JsonRecord, ReaderWithBasePathKeepsAbsentFields) {
    Sample record = stale();
    nlohmann::json j =
        nlohmann::json::parse(R"({"weight": 1, "swatches": [{"color": [0, 0, 9]}]})");
    engine::JsonReader reader(j, "Course.prefab", "children[2].components[0]");
    // Without the cast V would be JsonReader. With it the fields go through the FieldVisitor
    // interface, the way code that knows only the base type would call them. Nothing here resets
    // the record to Sample{} first, unlike readRecord.
    record.visitFields(static_cast<engine::FieldVisitor&>(reader));
    EXPECT_FALSE(reader.ok());
    // The base path and the reader's own path are joined with a dot. The 9 is the third item of
    // the colour, hence color[2].
    EXPECT_EQ(
        Log::errors(),
        std::vector<std::string>{
            R"(Course.prefab: key "children[2].components[0].swatches[0].color[2]" should be a number from 0 to 1)"});
    // Not in the JSON, so the stale 99 stays, while weight goes from 9 to the 1 it was given.
    EXPECT_EQ(record.price, 99);
    EXPECT_EQ(record.title, "stale");
    EXPECT_FLOAT_EQ(record.weight, 1.0f);
}

}  // namespace
