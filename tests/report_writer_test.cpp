// The run report's writer: the JSON each call gives, what a mistake in a section leaves out,
// and the report text as a whole (order, sections that leave things open, bytes that are not
// UTF-8).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/detail/json_output.h"
#include "engine/app/engine.h"
#include "engine/app/report_writer.h"
#include "engine/app/run_report.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

using engine::Log;
using engine::ReportWriter;
using engine::Vec2;
using engine::Vec3;

// Checks the report writer at two levels: short call sequences played straight into the JSON
// writer, and the whole text produced for an engine. A table row's callback gets a fresh writer
// over its own JSON root, and runCases then compares the compact dump, the logged lines and the
// mistake count. The log and the clock are process-wide, so the fixtures reset them around a test.
// The second fixture extends the first: its set-up runs the base step first and its tear-down runs
// it last.
class ReportWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Log::clear();
        Log::setEcho(true);
    }
};

// One table row. The errors list serves twice: its lines must match the log exactly and in order,
// and its size must equal the writer's own mistake count.
struct Case {
    const char* what;
    std::function<void(ReportWriter&)> write;
    const char* json;                 // compact
    std::vector<std::string> errors;  // the lines logged
};

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one log. Without this, a row that expects one error line would hand that
        // line on to the next row, which would then fail.
        Log::clear();
        // Declared before the writer, which fills it, so that it outlives the writer.
        nlohmann::json root;
        engine::detail::JsonReportWriter writer(root);
        c.write(writer);
        // Text is compared instead of JSON values because nlohmann treats 2 and 2.0 as equal; the
        // dump shows the difference, and the key order too.
        EXPECT_EQ(root.dump(), c.json);
        EXPECT_EQ(Log::errors(), c.errors);
        EXPECT_EQ(writer.mistakes(), c.errors.size());
    }
}

// The rows here expect no errors, so the table also proves that correct calls log nothing and
// count no mistake.
TEST_F(ReportWriterTest, EachCallGivesItsJson) {
    runCases({
        {"keys come out in byte order; a key written again keeps the last value",
         [](ReportWriter& w) {
             // In bytes 'B' is 0x42, 'a' 0x61 and 'b' 0x62, which gives the order B, a, b. The
             // second write to "b" also turns a number into a string.
             w.field("b", 1);
             w.field("B", 2);
             w.field("a", true);
             w.field("b", "again");
         },
         R"({"B":2,"a":true,"b":"again"})",
         {}},
        {"integers keep their sign and width; float is the double it is",
         [](ReportWriter& w) {
             w.field("int", -3);
             w.field("size", std::size_t{7});
             // Neither end of the range may pass through a double on the way: 2^64-1 would round
             // up to 2^64 and the digits would differ.
             w.field("low", std::numeric_limits<std::int64_t>::min());
             w.field("high", std::numeric_limits<std::uint64_t>::max());
             // Widening 0.1f to double gives 0.10000000149011612, while the double 0.1 prints as
             // 0.1. A whole 2.0f keeps its ".0", so it still reads as a floating number.
             w.field("float", 0.1f);
             w.field("double", 0.1);
             w.field("whole", 2.0f);
         },
         R"({"double":0.1,"float":0.10000000149011612,"high":18446744073709551615,)"
         R"("int":-3,"low":-9223372036854775808,"size":7,"whole":2.0})",
         {}},
        {"text of every kind, and null",
         [](ReportWriter& w) {
             // A plain pointer converts to bool more readily than to a string or view in overload
             // resolution. If it were taken that way, this key would hold true instead of "p".
             const char* pointer = "p";
             w.field("literal", "l");
             w.field("pointer", pointer);
             w.field("string", std::string("s"));
             // The view covers four characters and no NUL follows them. Reading on to the
             // terminator would give "view text".
             w.field("view", std::string_view("view text").substr(0, 4));
             w.field("none", nullptr);
             w.field("empty", "");
         },
         R"({"empty":"","literal":"l","none":null,"pointer":"p","string":"s","view":"view"})",
         {}},
        {"positions are [x, y]; z is left out",
         [](ReportWriter& w) {
             w.fieldXY("flat", Vec2{1.5f, -2.0f});
             // The 99 must not turn up in the output: a Vec3 gives the same two-number array as a
             // Vec2.
             w.fieldXY("deep", Vec3{3.0f, 4.0f, 99.0f});
             w.beginArray("path");
             w.itemXY(Vec2{0.0f, 1.0f});
             w.itemXY(Vec3{2.0f, 3.0f, 4.0f});
             w.endArray();
         },
         R"({"deep":[3.0,4.0],"flat":[1.5,-2.0],"path":[[0.0,1.0],[2.0,3.0]]})",
         {}},
        {"objects and arrays nest, in order inside arrays; empty ones stay",
         [](ReportWriter& w) {
             // Rows of mixed kinds keep the order they were added in, while the keys z and a
             // inside one row are sorted. "after" lands beside "outer", which shows that the ends
             // matched their begins.
             w.beginObject("outer");
             w.beginArray("rows");
             w.beginObjectItem();
             w.field("z", 1);
             w.field("a", 2);
             w.endObject();
             w.item(3);
             w.item("four");
             w.beginArrayItem();
             w.item(false);
             w.endArray();
             w.beginObjectItem();
             w.endObject();
             w.endArray();
             w.beginArray("none");
             w.endArray();
             w.endObject();
             w.beginObject("after");
             w.endObject();
         },
         R"({"after":{},"outer":{"none":[],"rows":[{"a":2,"z":1},3,"four",[false],{}]}})",
         {}},
        {"an object begun again under the same key starts over",
         [](ReportWriter& w) {
             w.beginObject("o");
             w.field("old", 1);
             w.endObject();
             // The second begin replaces the first object instead of adding to it; merging would
             // leave {"new":2,"old":1}.
             w.beginObject("o");
             w.field("new", 2);
             w.endObject();
         },
         R"({"o":{"new":2}})",
         {}},
    });
}

TEST_F(ReportWriterTest, MistakesAreLeftOutWithAnErrorLine) {
    runCases({
        {"a key inside an array",
         [](ReportWriter& w) {
             w.beginArray("list");
             w.item(1);
             // Dropping the key must not close the array: the 3 that follows still lands next to
             // the 1.
             w.field("k", 2);
             w.item(3);
             w.endArray();
         },
         R"({"list":[1,3]})",
         {R"(Run report: key "k" inside an array is left out)"}},
        {"an item inside an object",
         [](ReportWriter& w) {
             w.field("a", 1);
             // Both calls log the same line, and the repeat is kept, so the mistake count is 2.
             w.item(2);
             w.itemXY(Vec2{1.0f, 2.0f});
             w.field("b", 3);
         },
         R"({"a":1,"b":3})",
         {"Run report: an item inside an object is left out",
          "Run report: an item inside an object is left out"}},
        {"an object begun with a key inside an array drops what it holds and still nests",
         [](ReportWriter& w) {
             w.beginArray("list");
             // The refused object still counts as a level, as does the array inside it. Their two
             // ends close those dropped levels, so item(3) reaches "list" again. What they hold is
             // dropped without further lines: one mistake, one line.
             w.beginObject("wrong");
             w.field("inside", 1);
             w.beginArray("deeper");
             w.item(2);
             w.endArray();
             w.endObject();
             w.item(3);
             w.endArray();
             w.field("after", 4);
         },
         R"({"after":4,"list":[3]})",
         {R"(Run report: key "wrong" inside an array is left out)"}},
        {"an end with nothing open",
         [](ReportWriter& w) {
             w.endObject();
             w.endArray();
             w.field("still", 1);
         },
         R"({"still":1})",
         {"Run report: the end of an object with none open is ignored",
          "Run report: the end of an array with none open is ignored"}},
        {"an end of the other kind closes the innermost one",
         [](ReportWriter& w) {
             w.beginObject("o");
             w.field("in", 1);
             // Unlike an end with nothing open, this one takes effect: "o" is closed, so "out"
             // becomes a top-level key.
             w.endArray();
             w.field("out", 2);
         },
         R"({"o":{"in":1},"out":2})",
         {"Run report: the end of an array closes an object"}},
    });
}

// Adds an engine and a clock at zero. Googletest builds a new fixture object per test, so report
// sections and preferences set in one test don't reach the next.
class RunReportTest : public ReportWriterTest {
  protected:
    void SetUp() override {
        ReportWriterTest::SetUp();
        engine::Time::clock() = {};
    }
    void TearDown() override {
        engine::Time::clock() = {};
        ReportWriterTest::TearDown();
    }
    // Built before SetUp runs, so anything logged during its construction is cleared before the
    // test body starts.
    engine::Engine engine_{VANTRY_SOURCE_DIR "/tests/data/resources",
                           engine::PrefStore::inMemory()};
};

// The whole text: the engine's fields, then each section into the top-level object, keys in
// byte order, indented by two, with a final newline. A section that leaves an object open does
// not take in the next section's keys, and text that is not UTF-8 is written replaced.
TEST_F(RunReportTest, SectionsJoinTheEngineFieldsInTheTopLevelObject) {
    engine::Time::clock().frame = 12;
    engine::Time::clock().time = 0.25;
    engine_.prefs().setInt("Best", 7);
    // The byte 0xFF cannot occur in UTF-8, and nlohmann's default dump throws on such text. The
    // report is expected to hold U+FFFD (EF BF BD) in its place.
    engine_.prefs().setString("Name", "x\xFF");
    Log::error("boom");
    std::vector<int> order;
    // Two levels stay open here, the array innermost. Were they not closed before the next
    // section, "alpha" would be a key inside an array and be left out.
    engine_.addReportSection([&order](ReportWriter& w) {
        order.push_back(1);
        w.beginObject("open");
        w.beginArray("left");
        w.item(1);
    });
    engine_.addReportSection([&order](ReportWriter& w) {
        order.push_back(2);
        w.field("alpha", "a\xFE");
        w.field("frame", 99);  // a section may overwrite, the last word wins
    });

    const std::string text = engine::runReportText(engine_);
    // Checked before the second runReportText call below, which runs the sections again and
    // appends 1 and 2 once more.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(text,
              "{\n"
              "  \"alpha\": \"a\xEF\xBF\xBD\",\n"
              "  \"engine\": {\n"
              "    \"objects\": 0,\n"
              "    \"routines\": 0,\n"
              "    \"tweens\": 0\n"
              "  },\n"
              "  \"frame\": 99,\n"
              "  \"log\": {\n"
              "    \"errors\": [\n"
              "      \"boom\"\n"
              "    ]\n"
              "  },\n"
              "  \"open\": {\n"
              "    \"left\": [\n"
              "      1\n"
              "    ]\n"
              "  },\n"
              "  \"prefs\": {\n"
              "    \"Best\": 7,\n"
              "    \"Name\": \"x\xEF\xBF\xBD\"\n"
              "  },\n"
              "  \"time\": 0.25\n"
              "}\n");
    // Closing what the first section left open is no mistake.
    EXPECT_EQ(Log::errors(), std::vector<std::string>{"boom"});
    // The same state gives the same bytes.
    EXPECT_EQ(engine::runReportText(engine_), text);
}

// Empty parts still appear: no errors give [], no preferences give {}, and a zero time is written
// 0.0.
TEST_F(RunReportTest, WithoutSectionsTheReportHasTheEngineFieldsOnly) {
    // An engine with an empty scene and nothing running.
    EXPECT_EQ(engine::runReportText(engine_),
              "{\n"
              "  \"engine\": {\n"
              "    \"objects\": 0,\n"
              "    \"routines\": 0,\n"
              "    \"tweens\": 0\n"
              "  },\n"
              "  \"frame\": 0,\n"
              "  \"log\": {\n"
              "    \"errors\": []\n"
              "  },\n"
              "  \"prefs\": {},\n"
              "  \"time\": 0.0\n"
              "}\n");
}

}  // namespace
