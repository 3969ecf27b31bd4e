/*
 * Tests a key/value store kept in an SQLite file, both through its own calls and by looking at the
 * files it leaves behind. The usual path is to write through one store, let it close at the end of
 * a scope, then open the same path again and compare. Log lines are counted as part of the
 * expected behaviour, so the fixture clears the shared log around each test and several tests
 * clear it again just before the step they measure. Tests that need a kill, dropped privileges or
 * a full disk fork a child process that reports back through a pipe.
 */
#include "engine/prefs/pref_store.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::PrefStore;

using Bytes = std::vector<char>;

// A file that cannot be opened gives an empty vector, not an error, so a caller for whom a missing
// file matters has to check for it separately.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The folder must already exist, since a stream creates the file but not
// its parents. The stream closes on return, so the bytes can be read back at once.
void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes on each run, so a damaged file built from them is
// reproducible.
Bytes randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes bytes(count);
    for (char& b : bytes)
        b = static_cast<char>(rng() & 0xff);
    return bytes;
}

// Runs SQL on the file through a connection of our own, bypassing the store.
void execRaw(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The message is copied and the connection closed before the final assertion, because a
    // failing ASSERT returns from this function straight away and would leave both behind.
    std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Gives each test a folder of its own and an empty log. The log is reached through static calls
// and so is shared by the whole process; without the reset, lines from one test would count in the
// next.
class PrefStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable
        // string, and afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "pref_store_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Log::setEcho(true);
        Log::clear();
        // With an error code remove_all reports a failure instead of throwing, so a leftover that
        // cannot be deleted does not fail the test during cleanup.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Only builds the path; neither the file nor a folder in the name is created.
    std::string file(const std::string& name) const { return (fs::path(dir_) / name).string(); }

    std::string dir_;
};

// ---------------------------------------------------------------------------------------------
// Values

TEST_F(PrefStoreTest, ValuesSurviveReopenInACreatedFolder) {
    // Neither "nested" nor "deeper" exists yet, so the store has to create both folders before it
    // can open its file.
    const std::string path = file("nested/deeper/prefs.db");
    {
        PrefStore opened(path);
        PrefStore store = std::move(opened);  // the moved-to store keeps the same connection
        EXPECT_EQ(store.path(), path);
        store.setInt("CoinsCount", 1250);
        store.setInt("Lowest", INT_MIN);
        store.setInt("Highest", INT_MAX);
        store.setInt("Zero", 0);
        store.setString("Theme", "Dunes");
        // UTF-8 with a two-byte and a three-byte character, to show that text comes back byte for
        // byte.
        store.setString("Name", "M\xc3\xbcnze \xe2\x9b\xb3");
        store.setString("Blank", "");
    }
    ASSERT_TRUE(fs::is_regular_file(path));

    // The first store closed with its scope, so the values read from here on come from the file.
    PrefStore store(path);
    EXPECT_EQ(store.path(), path);
    EXPECT_EQ(store.getInt("CoinsCount"), 1250);
    EXPECT_EQ(store.getInt("Lowest"), INT_MIN);
    EXPECT_EQ(store.getInt("Highest"), INT_MAX);
    EXPECT_EQ(store.getString("Theme"), "Dunes");
    EXPECT_EQ(store.getString("Name"), "M\xc3\xbcnze \xe2\x9b\xb3");

    std::vector<PrefStore::Entry> entries = store.entries();
    ASSERT_EQ(entries.size(), 7u);
    // entries() is expected in key order whatever the order of writing. The fixed indexes below
    // rely on it: 0 is Blank, 1 is CoinsCount, 5 is Theme and 6 is Zero.
    const std::vector<std::string> sortedKeys = {"Blank", "CoinsCount", "Highest", "Lowest",
                                                 "Name",  "Theme",      "Zero"};
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].key, sortedKeys[i]);
    EXPECT_FALSE(entries[0].isInt);
    EXPECT_EQ(entries[0].stringValue, "");
    EXPECT_TRUE(entries[1].isInt);
    EXPECT_EQ(entries[1].intValue, 1250);
    EXPECT_FALSE(entries[5].isInt);
    EXPECT_EQ(entries[5].stringValue, "Dunes");
    EXPECT_TRUE(entries[6].isInt);
    EXPECT_EQ(entries[6].intValue, 0);
    // The text after << is evaluated only when the check fails, that is when there is at least one
    // error, so front() is not called on an empty list.
    EXPECT_EQ(Log::errorCount(), 0u) << Log::errors().front();
}

// Proves that flush() moves committed values out of the write-ahead log and into the main file:
// the main file is copied without its log while the store is still open, and the copy must hold
// both values.
TEST_F(PrefStoreTest, FlushLeavesEveryValueInTheDatabaseFileAlone) {
    const std::string path = file("prefs.db");
    PrefStore store(path);
    store.setInt("CoinsCount", 1250);
    store.setString("Theme", "Dunes");
    // The store must still be open here: SQLite normally folds the log into the database and
    // removes it when the last connection closes.
    ASSERT_TRUE(fs::exists(path + "-wal"));
    EXPECT_GT(fs::file_size(path + "-wal"), 0u) << "the commits wait in the log before";

    EXPECT_TRUE(store.flush());
    // A size of zero means the log was emptied as well as copied into the database; a checkpoint
    // that only copies the pages would leave its length unchanged.
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    // The database file without its log, as a power cut could leave it, holds both values.
    const std::string copy = file("copy.db");
    // copy.db gets no "-wal" file beside it, so a value that was still only in the log would be
    // missing when the copy is opened.
    writeBytes(copy, readBytes(path));
    {
        PrefStore alone(copy);
        EXPECT_EQ(alone.getInt("CoinsCount"), 1250);
        EXPECT_EQ(alone.getString("Theme"), "Dunes");
    }
    store.setInt("CoinsCount", 1300);
    EXPECT_EQ(store.getInt("CoinsCount"), 1300) << "the store goes on after a flush";
    // A store in memory has no file to bring up to date, and flush() still has to report success.
    EXPECT_TRUE(PrefStore::inMemory().flush());
    EXPECT_EQ(Log::errorCount(), 0u);
}

// A missing key and a stored zero or empty string read the same through getInt and getString, so
// hasKey is what tells them apart. The three stores in turn check this in one session, after a
// reopen, and after deleteAll has been written to the file.
TEST_F(PrefStoreTest, AbsentAndEmptyAreDistinct) {
    const std::string path = file("prefs.db");
    {
        PrefStore store(path);
        EXPECT_EQ(store.getInt("Missing"), 0);
        EXPECT_EQ(store.getString("Missing"), "");
        EXPECT_FALSE(store.hasKey("Missing"));
        store.deleteKey("Missing");  // deleting nothing is not an error

        // A stored zero or empty string is a present key, even from a null string_view.
        store.setInt("Zero", 0);
        // SQLite binds a null text pointer as NULL, not as empty text, so a default string_view is
        // a different input from "" and needs its own check.
        store.setString("Empty", std::string_view{});
        EXPECT_TRUE(store.hasKey("Zero"));
        EXPECT_TRUE(store.hasKey("Empty"));
        EXPECT_EQ(store.getString("Empty"), "");

        store.setInt("Gone", 3);
        store.deleteKey("Gone");
        EXPECT_FALSE(store.hasKey("Gone"));
        EXPECT_EQ(store.getInt("Gone"), 0);
    }
    {
        PrefStore store(path);
        EXPECT_TRUE(store.hasKey("Zero"));
        EXPECT_TRUE(store.hasKey("Empty"));
        EXPECT_FALSE(store.hasKey("Gone"));
        store.deleteAll();
        EXPECT_TRUE(store.entries().empty());
    }
    // Opened a third time to show that deleteAll reached the file and did not just empty the view
    // of the store that called it.
    PrefStore store(path);
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(store.hasKey("Zero"));
    EXPECT_EQ(Log::errorCount(), 0u) << Log::errors().front();
}

// A key has one value with one type: a later write replaces both. Size checks on entries() show
// that an int and a text under the same key do not end up as two rows.
TEST_F(PrefStoreTest, OverwritingChangesTheType) {
    const std::string path = file("prefs.db");
    {
        PrefStore store(path);
        store.setInt("Slot", 42);
        store.setString("Slot", "Forest");
        EXPECT_EQ(store.getString("Slot"), "Forest");
        // This read also logs an error line, as text that is no number does, so this test cannot
        // end with a check for an empty log.
        EXPECT_EQ(store.getInt("Slot"), 0);  // text that is no number reads as 0
        ASSERT_EQ(store.entries().size(), 1u);
        EXPECT_FALSE(store.entries()[0].isInt);

        store.setInt("Slot", 7);
        EXPECT_EQ(store.getInt("Slot"), 7);
        EXPECT_EQ(store.getString("Slot"), "");  // and a number never reads as text

        // Text that is a number reads as it, and stays text.
        store.setString("Digits", "123");
        EXPECT_EQ(store.getInt("Digits"), 123);
        EXPECT_EQ(store.getString("Digits"), "123");
    }
    PrefStore store(path);
    EXPECT_EQ(store.getInt("Slot"), 7);
    EXPECT_EQ(store.getString("Slot"), "");
    EXPECT_EQ(store.getString("Digits"), "123");
    std::vector<PrefStore::Entry> entries = store.entries();
    ASSERT_EQ(entries.size(), 2u);
    // "Digits" sorts before "Slot", and isInt is false for it although getInt could read it as
    // 123: reading does not convert the stored type.
    EXPECT_EQ(entries[0].key, "Digits");
    EXPECT_FALSE(entries[0].isInt);
    EXPECT_EQ(entries[1].key, "Slot");
    EXPECT_TRUE(entries[1].isInt);
    EXPECT_EQ(entries[1].intValue, 7);
}

// A value another writer stored as text (a hand edit, an older tool) is read by getInt as the
// number it spells; any other text is one error line per key, reads as 0 and stays stored, so
// nothing is lost until the game saves a new value.
TEST_F(PrefStoreTest, TextReadAsAnIntIsItsNumberOrOneErrorLine) {
    struct Case {
        const char* text;
        int value;
        bool errorLine;
    };
    // A number here is an optional minus followed by digits, and leading zeros are allowed, so
    // "007" is 7. A plus sign, a space, a decimal point, a hex prefix or trailing words make it no
    // number at all, not a number cut short. The 20-digit case does not fit 64 bits either, so it
    // must be clamped without overflowing on the way.
    const Case cases[] = {
        {"500", 500, false},
        {"-3", -3, false},
        {"007", 7, false},
        {"2147483647", INT_MAX, false},
        {"-2147483648", INT_MIN, false},
        // Beyond the int range: at its ends, as a wide int in the file reads.
        {"2147483648", INT_MAX, false},
        {"-99999999999999999999", INT_MIN, false},
        {"abc", 0, true},
        {"", 0, true},
        {" 500", 0, true},
        {"500 coins", 0, true},
        {"1.5", 0, true},
        {"+5", 0, true},
        {"0x10", 0, true},
    };
    const std::string path = file("prefs.db");
    // All cases share one file and one key. Each setString replaces the text of the case before,
    // which is why exactly one entry is expected at the end of every pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        Log::clear();
        {
            PrefStore store(path);
            store.setString("CoinsCount", c.text);
            EXPECT_EQ(store.getInt("CoinsCount"), c.value);
            EXPECT_EQ(store.getInt("CoinsCount"), c.value) << "a second read answers the same";
            // An ASSERT and not an EXPECT, because the lines below index errors()[0], which needs
            // the one line to be there.
            ASSERT_EQ(Log::errorCount(), c.errorLine ? 1u : 0u) << "one line per key, not per read";
            if (c.errorLine) {
                EXPECT_NE(Log::errors()[0].find("'CoinsCount'"), std::string::npos)
                    << Log::errors()[0];
                EXPECT_NE(Log::errors()[0].find("not a number"), std::string::npos)
                    << Log::errors()[0];
            }
        }
        // Reading changed nothing in the file.
        PrefStore store(path);
        EXPECT_EQ(store.getString("CoinsCount"), c.text);
        ASSERT_EQ(store.entries().size(), 1u);
        EXPECT_FALSE(store.entries()[0].isInt);
    }
}

// Follows the count of error lines: two keys with bad text give 2, bad text written over the
// number 12 gives 3 while the untouched GiftCount adds none, and new bad text after deleteAll
// gives 4. The "already said" state belongs to a key's current value, not to the key for good.
TEST_F(PrefStoreTest, TextThatIsNoNumberIsSaidAgainOnlyAfterANewValue) {
    PrefStore store(file("prefs.db"));
    store.setString("CoinsCount", "lots");
    store.setString("GiftCount", "some");
    EXPECT_EQ(store.getInt("CoinsCount"), 0);
    EXPECT_EQ(store.getInt("GiftCount"), 0);
    EXPECT_EQ(Log::errorCount(), 2u) << "each key says so once";

    // The game's next write replaces the text, and the number reads back.
    store.setInt("CoinsCount", 12);
    EXPECT_EQ(store.getInt("CoinsCount"), 12);
    // Text written again after that is said again; the untouched key stays quiet.
    store.setString("CoinsCount", "more");
    EXPECT_EQ(store.getInt("CoinsCount"), 0);
    EXPECT_EQ(store.getInt("GiftCount"), 0);
    EXPECT_EQ(Log::errorCount(), 3u);
    store.deleteAll();
    store.setString("GiftCount", "again");
    EXPECT_EQ(store.getInt("GiftCount"), 0);
    EXPECT_EQ(Log::errorCount(), 4u);
}

// Each text serves as a key and as part of a value, so it passes through both places where unbound
// SQL could be broken or changed.
TEST_F(PrefStoreTest, SqlMetacharactersAreStoredVerbatim) {
    const std::vector<std::string> texts = {
        "'); DROP TABLE prefs;--",
        "\"; DELETE FROM prefs; --",
        "' OR '1'='1",
        "%",
        "_",
        "?1",
        ":key",
        "back\\slash",
        "line\nbreak\ttab",
        " leading and trailing ",
    };
    const std::string path = file("prefs.db");
    {
        PrefStore store(path);
        store.setInt("CoinsCount", 99);
        for (const std::string& text : texts)
            store.setString(text, text + "|value");
        // LIKE wildcards as keys must not match other keys.
        store.deleteKey("%");
        // Puts the deleted key back so that the final count comes out right. Had the delete
        // treated "%" as a pattern, the keys written before it would be gone and the reads below
        // would fail.
        store.setString("%", "%|value");
    }
    PrefStore store(path);
    EXPECT_EQ(store.getInt("CoinsCount"), 99);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(store.hasKey(text));
        EXPECT_EQ(store.getString(text), text + "|value");
    }
    std::vector<PrefStore::Entry> entries = store.entries();
    // One more than the texts, for CoinsCount.
    ASSERT_EQ(entries.size(), texts.size() + 1);
    // Strictly ascending order also rules out the same key being listed twice.
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(entries[i - 1].key, entries[i].key);
    EXPECT_EQ(Log::errorCount(), 0u) << Log::errors().front();
}

// Covers the int, missing, numeric text and non-numeric text paths of getInt, plus hasKey. The
// keys are all long, so a temporary std::string made from one would need the heap and show up in
// the count.
TEST_F(PrefStoreTest, GetIntDoesNotAllocate) {
    PrefStore store(file("prefs.db"));
    const std::string key = "BestLevelReachedInTheCampaign";  // longer than any short-string buffer
    store.setInt(key, 12);
    store.setString("CoinsCountWrittenAsTextByAnotherTool", "2");
    store.setString("ThemeNameWhereANumberWasExpected", "desert");
    // Read once before counting starts: the first read logs its error line, and writing that line
    // may allocate. Later reads of the same key are silent.
    store.getInt("ThemeNameWhereANumberWasExpected");  // its one error line
    int sum = 0;
    std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 1000; ++i) {
        sum += store.getInt(key);
        sum += store.getInt("MissingKeyThatIsAlsoQuiteLong");
        sum += store.hasKey(key) ? 1 : 0;
        sum += store.getInt("CoinsCountWrittenAsTextByAnotherTool");
        sum += store.getInt("ThemeNameWhereANumberWasExpected");
    }
    EXPECT_EQ(engine::allocationCount(), before);
    // Each pass adds 12 for the stored int, 0 for the missing key, 1 for hasKey, 2 for the numeric
    // text and 0 for "desert". That is 15, times 1000 passes. The sum shows that the reads really
    // returned their values.
    EXPECT_EQ(sum, 15000);
}

// ---------------------------------------------------------------------------------------------
// Durability

std::string stepKey(int i) {
    // Shared by the writer process, the checks in the parent and the recovery cases, which must
    // agree on the key names.
    return "Step" + std::to_string(i);
}

// Writes CoinsCount = i and Step<i> = i for increasing i, reporting each i through `out` once
// both writes read back, until killed.
[[noreturn]] void runWriter(const std::string& path, int first, int out) {
    // Runs in the forked child and leaves through _exit, so the test framework's cleanup does not
    // run a second time there. The exit codes tell what went wrong: 2 the store is not on the
    // given file, 3 a value did not read back, 4 the pipe could not be written, 0 the loop ran out
    // before the kill.
    PrefStore store(path);
    if (store.path() != path)
        _exit(2);
    for (int i = first; i < first + 1000000; ++i) {
        // CoinsCount is written before the step, as two separate commits. A kill between them
        // leaves CoinsCount one ahead with no matching step, which the parent's checks allow for.
        store.setInt("CoinsCount", i);
        store.setInt(stepKey(i), i);
        if (store.getInt("CoinsCount") != i || store.getInt(stepKey(i)) != i)
            _exit(3);
        // Reported only after both values read back, so a number in the pipe is a promise that
        // both are stored. Pipe writes this small are atomic, so the parent does not see half an
        // int.
        if (write(out, &i, sizeof i) != static_cast<ssize_t>(sizeof i))
            _exit(4);
    }
    _exit(0);
}

// Each round kills a writer at a random moment and then reopens the same file. Later rounds carry
// on from the stored CoinsCount and check the steps of the earlier rounds again, so a loss caused
// by a later recovery would show too.
TEST_F(PrefStoreTest, KilledWriterLosesNothingItCommitted) {
    const std::string path = file("prefs.db");
    // A new seed each run varies the kill points; it is printed on failure so the same targets and
    // delays can be drawn again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::vector<int> reported;
    // Gains one value per round, the step after the last reported one, and keeps those of earlier
    // rounds because such a step may stay in the file.
    std::set<int> unreportedButPossible;

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int first = 1;
        {
            // This store is closed before the fork. An SQLite connection must not be carried into
            // a child process.
            PrefStore store(path);
            first = store.getInt("CoinsCount") + 1;
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(path, first, fds[1]);
        }
        // The parent has to give up its copy of the write end, or the read loop after the kill
        // would wait for ever instead of seeing the end of the pipe.
        close(fds[1]);

        // Let the writer get well under way, then kill it at an unpredictable point mid-write.
        const std::size_t target = std::uniform_int_distribution<std::size_t>(100, 1500)(rng);
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<>(0, 400)(rng));
        std::size_t received = 0;
        int value = 0;
        // Ends early if the writer dies by itself, since read then returns 0. The checks on the
        // status and on `received` below turn that into a failure.
        while (received < target && read(fds[0], &value, sizeof value) == sizeof value) {
            reported.push_back(value);
            ++received;
        }
        std::this_thread::sleep_for(delay);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Only a death by SIGKILL counts. A normal exit means the writer met one of its own error
        // codes or ran out of numbers, and the round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer stopped on its own after " << received << " writes, status " << status;
        // What was reported before the kill was committed too.
        while (read(fds[0], &value, sizeof value) == sizeof value)
            reported.push_back(value);
        close(fds[0]);
        // Since the target is at least 100, this also guarantees that reported.back() below has an
        // element to return.
        ASSERT_GE(received, target);

        PrefStore store(path);
        EXPECT_EQ(store.path(), path);
        EXPECT_EQ(Log::errorCount(), 0u) << Log::errors().front();
        const int last = reported.back();
        const int coins = store.getInt("CoinsCount");
        // The writer may have committed one more value than it managed to report.
        EXPECT_TRUE(coins == last || coins == last + 1) << coins << " after reporting " << last;
        // Missing steps are counted and checked once, so a large loss gives one failure and not
        // hundreds.
        std::size_t missing = 0;
        for (int i : reported)
            if (store.getInt(stepKey(i)) != i)
                ++missing;
        EXPECT_EQ(missing, 0u);
        // Besides the reported steps, only the one each writer committed without reporting it.
        unreportedButPossible.insert(last + 1);
        const std::set<int> reportedSteps(reported.begin(), reported.end());
        for (const PrefStore::Entry& entry : store.entries()) {
            if (entry.key == "CoinsCount")
                continue;
            ASSERT_TRUE(entry.isInt) << entry.key;
            // The value must match the number in its own key, which would catch a row holding
            // another step's value.
            EXPECT_EQ(entry.key, stepKey(entry.intValue));
            EXPECT_TRUE(reportedSteps.count(entry.intValue) == 1 ||
                        unreportedButPossible.count(entry.intValue) == 1)
                << entry.key;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Recovery

void writeStoreWithManyKeys(const std::string& path) {
    // 200 values of 300 bytes make about 60,000 bytes of text, far more than one 4096-byte block,
    // so halving the file or overwriting its second block destroys real content. The store closes
    // on return, which leaves the data in the main file where the damage is done.
    PrefStore store(path);
    for (int i = 0; i < 200; ++i)
        store.setString(stepKey(i), std::string(300, 'a' + i % 26));
}

struct CorruptCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work from
    // the path alone.
    void (*make)(const std::string& path);
    // How many ".corrupt-N" files exist before the store is opened. The new one must take the next
    // number and leave the others alone.
    int asidesAlreadyThere;
};

// Three kinds of unusable file: bytes that are no database, a real store that was damaged, and a
// sound SQLite database whose tables or version are not the store's own. All must end the same
// way, moved aside and replaced by an empty store.
const CorruptCase kCorruptCases[] = {
    {"RandomBytes", [](const std::string& path) { writeBytes(path, randomBytes(8192, 7)); }, 0},
    {"RandomBytesWithEarlierAsides",
     [](const std::string& path) { writeBytes(path, randomBytes(3000, 8)); }, 2},
    {"TruncatedStore",
     [](const std::string& path) {
         writeStoreWithManyKeys(path);
         Bytes bytes = readBytes(path);
         // The start of the file, with the SQLite header, survives, so it still looks like a
         // database but is shorter than its header says.
         bytes.resize(bytes.size() / 2);
         writeBytes(path, bytes);
     },
     0},
    {"OverwrittenPage",
     [](const std::string& path) {
         writeStoreWithManyKeys(path);
         Bytes bytes = readBytes(path);
         Bytes noise = randomBytes(4096, 9);
         // The first 4096 bytes stay intact, so the header is still valid and looking at the start
         // of the file is not enough to notice the damage.
         std::copy(noise.begin(), noise.end(), bytes.begin() + 4096);
         writeBytes(path, bytes);
     },
     0},
    {"ForeignDatabase",
     [](const std::string& path) {
         execRaw(path,
                 "CREATE TABLE scores(name TEXT, points INTEGER);"
                 "INSERT INTO scores VALUES ('ann', 10);");
     },
     0},
    {"UnknownSchemaVersion",
     [](const std::string& path) {
         {
             // The inner scope closes the store before the raw connection changes the version, so
             // the two do not hold the file at once.
             PrefStore store(path);
             store.setInt("CoinsCount", 5);
         }
         execRaw(path, "PRAGMA user_version = 7;");
     },
     0},
    {"ForeignTableNamedPrefs",
     [](const std::string& path) {
         // The table name and a version number alone must not be enough: the columns here are name
         // and data, so the store's own queries could not work on it.
         execRaw(path, "CREATE TABLE prefs(name TEXT, data BLOB); PRAGMA user_version = 1;");
     },
     0},
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds a parameter to the common fixture. WithParamInterface is the right base because
// PrefStoreTest already derives from ::testing::Test.
class PrefStoreRecoveryTest : public PrefStoreTest,
                              public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefStoreRecoveryTest, UnusableFileIsMovedAsideAndReplaced) {
    const CorruptCase& c = GetParam();
    const std::string path = file("prefs.db");
    c.make(path);
    ASSERT_TRUE(fs::is_regular_file(path));
    for (int n = 1; n <= c.asidesAlreadyThere; ++n)
        writeBytes(path + ".corrupt-" + std::to_string(n), Bytes{'o', 'l', 'd'});
    // Taken after the damage is done, so the aside file is compared with what the store actually
    // found.
    const Bytes original = readBytes(path);
    Log::clear();

    // With two earlier asides the expected name ends in ".corrupt-3"; with none it ends in
    // ".corrupt-1".
    const std::string aside = path + ".corrupt-" + std::to_string(c.asidesAlreadyThere + 1);
    {
        PrefStore store(path);
        EXPECT_EQ(store.path(), path);
        EXPECT_TRUE(store.entries().empty());
        store.setInt("CoinsCount", 31);
    }
    // The message has to name both the original path and the new place, so that the old file can
    // be found again.
    EXPECT_TRUE(Log::contains(path));
    EXPECT_TRUE(Log::contains(aside));
    ASSERT_TRUE(fs::is_regular_file(aside));
    EXPECT_TRUE(readBytes(aside) == original) << "the aside file lost its original bytes";
    for (int n = 1; n <= c.asidesAlreadyThere; ++n)
        EXPECT_EQ(readBytes(path + ".corrupt-" + std::to_string(n)), (Bytes{'o', 'l', 'd'}));

    // The fresh store is a real file: it keeps its value and reopens without complaint.
    Log::clear();
    PrefStore reopened(path);
    EXPECT_EQ(reopened.getInt("CoinsCount"), 31);
    EXPECT_EQ(Log::errorCount(), 0u) << Log::errors().front();
}

INSTANTIATE_TEST_SUITE_P(PrefStoreCorruptFiles, PrefStoreRecoveryTest,
                         ::testing::ValuesIn(kCorruptCases),
                         [](const ::testing::TestParamInfo<CorruptCase>& param) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so the names in the case tables must keep to that and differ
                             // from one another.
                             return std::string(param.param.name);
                         });

TEST_F(PrefStoreTest, WriteAheadLogMovesAsideWithItsDatabase) {
    // Snapshot a store while its write-ahead log still holds a commit, as a crash would leave
    // it, and damage the main file.
    const std::string live = file("live.db");
    const std::string path = file("copy/prefs.db");
    fs::create_directories(fs::path(path).parent_path());
    writeStoreWithManyKeys(live);
    Bytes main;
    Bytes wal;
    {
        PrefStore store(live);
        store.setInt("CoinsCount", 12);
        // Both files are read while the store is open. Closing it would fold the log into the
        // database and remove it, leaving nothing to snapshot.
        main = readBytes(live);
        wal = readBytes(live + "-wal");
    }
    ASSERT_FALSE(wal.empty());
    // Only the main file is damaged. The log is copied whole, so its commit of CoinsCount could
    // still be replayed if it stayed beside the new database.
    main.resize(main.size() / 2);
    writeBytes(path, main);
    writeBytes(path + "-wal", wal);
    Log::clear();

    PrefStore store(path);
    EXPECT_EQ(store.path(), path);
    EXPECT_TRUE(Log::contains(path + ".corrupt-1")) << ::testing::PrintToString(Log::errors());
    // Both files keep their bytes: the log was not folded into the damaged file on the way out.
    EXPECT_TRUE(readBytes(path + ".corrupt-1") == main);
    // The name is the moved database's name plus "-wal", the one SQLite looks for, so the two
    // still belong together.
    EXPECT_TRUE(readBytes(path + ".corrupt-1-wal") == wal);
    // A log left beside the fresh file would be replayed into it.
    EXPECT_TRUE(store.entries().empty());
    store.setInt("CoinsCount", 4);
    EXPECT_EQ(store.getInt("CoinsCount"), 4);
}

struct UnopenableCase {
    const char* name;
    // Prepares the folder and returns the store path that cannot hold a database.
    std::string (*make)(const std::string& dir);
};

const UnopenableCase kUnopenableCases[] = {
    {"DirectoryInPlaceOfTheFile",
     [](const std::string& dir) {
         std::string path = dir + "/prefs.db";
         // The directory is given a child so that it is not empty and a plain remove could not
         // clear it out of the way.
         fs::create_directories(path + "/inside");
         return path;
     }},
    {"FileInPlaceOfTheFolder",
     [](const std::string& dir) {
         // "data" is a regular file, so the folder the store would need can neither be found nor
         // created.
         writeBytes(dir + "/data", Bytes{'x'});
         return dir + "/data/prefs.db";
     }},
};

void PrintTo(const UnopenableCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefStoreUnopenableTest : public PrefStoreTest,
                                public ::testing::WithParamInterface<UnopenableCase> {};

// A path that cannot hold a database is a different case from a damaged one: nothing is moved
// aside, the store works in memory for this run, and an empty path() tells the caller so.
TEST_P(PrefStoreUnopenableTest, FallsBackToMemoryAndLogs) {
    const std::string path = GetParam().make(dir_);
    // A directory in the first case and not_found in the second, where the path runs through a
    // regular file. The same answer is expected once the store has been opened.
    const auto before = fs::symlink_status(path).type();
    Log::clear();

    PrefStore store(path);
    EXPECT_TRUE(Log::contains(path));
    EXPECT_TRUE(Log::contains("memory"));
    EXPECT_EQ(store.path(), "");
    store.setInt("CoinsCount", 8);
    store.setString("Theme", "Snow");
    EXPECT_EQ(store.getInt("CoinsCount"), 8);
    EXPECT_EQ(store.getString("Theme"), "Snow");
    // What stood in the way is left exactly where it was.
    EXPECT_EQ(fs::symlink_status(path).type(), before);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

INSTANTIATE_TEST_SUITE_P(PrefStoreUnopenablePaths, PrefStoreUnopenableTest,
                         ::testing::ValuesIn(kUnopenableCases),
                         [](const ::testing::TestParamInfo<UnopenableCase>& param) {
                             return std::string(param.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// Stores that cannot be written, or not at this moment

// Root writes through permission bits, so a write-protected store is opened by a child process
// that runs as "nobody" when the tests run as root (and as the tester otherwise).
struct Account {
    uid_t uid;
    gid_t gid;
};

Account unprivilegedAccount() {
    if (geteuid() != 0)
        return {geteuid(), getegid()};
    // Falls back to fixed ids when the system has no account called "nobody", so the child still
    // runs as someone other than root.
    const passwd* nobody = getpwnam("nobody");
    return nobody != nullptr ? Account{nobody->pw_uid, nobody->pw_gid} : Account{65534, 65534};
}

// What a store opened by the child saw, before and after it tried to write.
struct ChildView {
    std::string path;
    bool readOnly = false;
    bool writeFailed = false;
    int coins = 0;
    std::string theme;
    // Holds what was logged while opening and during the first two reads; writeErrors starts empty
    // after that and covers the four writes.
    std::vector<std::string> openErrors;
    std::vector<std::string> writeErrors;
    int coinsAfterWrites = 0;
    std::string themeAfterWrites;
};

// Sends one string per line, so a string containing a line break would shift all that follows it
// on the reading side. The loop is needed because write may take only part of the data.
void sendLines(int out, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = write(out, data, left);
        if (written <= 0)
            _exit(4);
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// How the child's disk behaves.
enum class Disk { Ordinary, Full };

// Runs in the child: drops root, limits the disk if asked, opens the store and sends what it saw.
// The order of the lines sent must match the order in which openInChild reads them. It ends with
// _exit so that the test framework does not carry on in the child.
[[noreturn]] void openStoreAs(Account account, const std::string& path, int out, Disk disk) {
    // The order matters: the groups have to go first, because after setuid the process no longer
    // has the right to change them. A tester who is not root skips all three calls.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0))
        _exit(5);
    if (disk == Disk::Full) {
        // No file may grow, as on a disk with no room left (root included); a write that
        // would grow one fails instead of raising SIGXFSZ.
        const rlimit none = {0, 0};
        // The limit holds for regular files and not for pipes, so the report can still be sent. It
        // is set in the child only, so the parent can go on writing files.
        if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &none) != 0)
            _exit(6);
    }
    Log::clear();
    PrefStore store(path);
    std::vector<std::string> lines = {store.path(), store.isReadOnly() ? "1" : "0",
                                      store.writeFailedAtOpen() ? "1" : "0",
                                      std::to_string(store.getInt("CoinsCount")),
                                      store.getString("Theme")};
    const std::vector<std::string> openErrors = Log::errors();
    // Separates the lines about opening from the lines about writing, so each group can be counted
    // by itself.
    Log::clear();
    store.setInt("CoinsCount", 1);
    store.setString("Theme", "Snow");
    store.deleteKey("Theme");
    store.deleteAll();
    const std::vector<std::string> writeErrors = Log::errors();
    lines.push_back(std::to_string(store.getInt("CoinsCount")));
    lines.push_back(store.getString("Theme"));
    // Each list is preceded by its length, since the reader cannot otherwise tell where the first
    // ends and the second begins.
    for (const auto* list : {&openErrors, &writeErrors}) {
        lines.push_back(std::to_string(list->size()));
        lines.insert(lines.end(), list->begin(), list->end());
    }
    sendLines(out, lines);
    _exit(0);
}

// Returns its result through `view` because ASSERT needs a void function. Callers wrap it in
// ASSERT_NO_FATAL_FAILURE; otherwise a failed child would leave them comparing default values.
void openInChild(Account account, const std::string& path, ChildView& view,
                 Disk disk = Disk::Ordinary) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        openStoreAs(account, path, fds[1], disk);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    ssize_t got;
    // Reads to the end of the pipe before waiting for the child. The other way round, a child with
    // more output than the pipe holds would block while the parent waits for it.
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checked before parsing: a child that failed may have sent nothing, and std::stoi throws on
    // an empty line.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child failed, status " << status << " (5: it could not drop its privileges)";

    std::istringstream in(text);
    auto next = [&in] {
        std::string line;
        std::getline(in, line);
        return line;
    };
    view.path = next();
    view.readOnly = next() == "1";
    view.writeFailed = next() == "1";
    view.coins = std::stoi(next());
    view.theme = next();
    view.coinsAfterWrites = std::stoi(next());
    view.themeAfterWrites = next();
    for (auto* list : {&view.openErrors, &view.writeErrors}) {
        const int count = std::stoi(next());
        for (int i = 0; i < count; ++i)
            list->push_back(next());
    }
}

// Lists the names directly inside the folder, without going into subfolders, as a set that can be
// compared before and after.
std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

struct ReadOnlyCase {
    const char* name;
    // Become the mode bits 0644 or 0444 for the file, and 0755 or 0555 for the folder.
    bool fileWritable;
    bool folderWritable;
    // The store was switched from its write-ahead log to a rollback journal.
    bool rollbackJournal;
};

const ReadOnlyCase kReadOnlyCases[] = {
    {"ReadOnlyFile", false, true, false},
    {"ReadOnlyFolder", true, false, false},
    {"ReadOnlyFileAndFolder", false, false, false},
    {"ReadOnlyFileWithRollbackJournal", false, true, true},
    {"ReadOnlyFolderWithRollbackJournal", true, false, true},
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefStoreReadOnlyTest : public PrefStoreTest,
                              public ::testing::WithParamInterface<ReadOnlyCase> {};

// A store that may not be written is still worth reading: the saved values show, each write fails
// with its own log line, and the file is neither changed nor taken for a damaged one. At the end
// the permissions come back and the same file must accept a write.
TEST_P(PrefStoreReadOnlyTest, ValuesShowAndWritesFailWithoutMovingTheFile) {
    const ReadOnlyCase& c = GetParam();
    const std::string folder = file("data");
    const std::string path = folder + "/prefs.db";
    {
        PrefStore store(path);
        store.setInt("CoinsCount", 250);
        store.setString("Theme", "Dunes");
    }
    if (c.rollbackJournal)
        execRaw(path, "PRAGMA journal_mode=DELETE");
    const Account account = unprivilegedAccount();
    // mkdtemp creates the folder for its owner alone, so without this the unprivileged child could
    // not even reach the store inside.
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    // The child must own the folder and the file so that the owner bits set below are the ones
    // that apply to it. For a tester who is not root this changes nothing.
    ASSERT_EQ(chown(folder.c_str(), account.uid, account.gid), 0);
    ASSERT_EQ(chown(path.c_str(), account.uid, account.gid), 0);
    ASSERT_EQ(chmod(path.c_str(), c.fileWritable ? 0644 : 0444), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderWritable ? 0755 : 0555), 0);
    const Bytes original = readBytes(path);
    const std::set<std::string> namesBefore = namesIn(folder);

    ChildView view;
    ASSERT_NO_FATAL_FAILURE(openInChild(account, path, view));
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);  // lets a non-root tester clean up

    EXPECT_EQ(view.path, path);
    EXPECT_TRUE(view.readOnly);
    EXPECT_FALSE(view.writeFailed) << "write-protected, not failing";
    EXPECT_EQ(view.coins, 250);
    EXPECT_EQ(view.theme, "Dunes");
    ASSERT_EQ(view.openErrors.size(), 1u) << ::testing::PrintToString(view.openErrors);
    EXPECT_NE(view.openErrors[0].find(path), std::string::npos) << view.openErrors[0];
    EXPECT_NE(view.openErrors[0].find("read-only"), std::string::npos) << view.openErrors[0];
    // Four writes, four error lines, and none of them shows.
    ASSERT_EQ(view.writeErrors.size(), 4u) << ::testing::PrintToString(view.writeErrors);
    EXPECT_NE(view.writeErrors[0].find("CoinsCount"), std::string::npos) << view.writeErrors[0];
    EXPECT_EQ(view.coinsAfterWrites, 250);
    EXPECT_EQ(view.themeAfterWrites, "Dunes");

    EXPECT_TRUE(readBytes(path) == original) << "the store's file changed";
    for (const std::string& name : namesIn(folder))
        EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
    // Names are checked one way only: those from before must still be there, while new ones are
    // accepted, since SQLite may create log files of its own on opening.
    for (const std::string& name : namesBefore)
        EXPECT_TRUE(fs::exists(fs::path(folder) / name)) << name << " was moved";

    // Writable again, it is the same store and takes writes.
    for (const std::string& name : namesIn(folder))
        ASSERT_EQ(chmod((fs::path(folder) / name).c_str(), 0644), 0) << name;
    Log::clear();
    PrefStore store(path);
    EXPECT_FALSE(store.isReadOnly());
    EXPECT_EQ(store.getInt("CoinsCount"), 250);
    store.setInt("CoinsCount", 251);
    EXPECT_EQ(store.getInt("CoinsCount"), 251);
    EXPECT_EQ(Log::errorCount(), 0u) << Log::errors().front();
}

INSTANTIATE_TEST_SUITE_P(PrefStoreWriteProtected, PrefStoreReadOnlyTest,
                         ::testing::ValuesIn(kReadOnlyCases),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& param) {
                             return std::string(param.param.name);
                         });

// A full disk at start: the saved store is opened read-only, as a write-protected one is, so
// the player's values show; one line says so, and the store tells the run it cannot save.
TEST_F(PrefStoreTest, AFullDiskAtStartOpensTheStoreReadOnly) {
    for (bool rollbackJournal : {false, true}) {
        SCOPED_TRACE(rollbackJournal ? "rollback journal" : "write-ahead log");
        // A folder for each journal mode, so the second pass does not meet files left by the
        // first.
        const std::string path = file(rollbackJournal ? "journal/prefs.db" : "wal/prefs.db");
        {
            PrefStore store(path);
            store.setInt("CoinsCount", 250);
            store.setString("Theme", "Dunes");
        }
        if (rollbackJournal)
            execRaw(path, "PRAGMA journal_mode=DELETE");
        const Bytes original = readBytes(path);

        ChildView view;
        // The child keeps the tester's own account: the size limit binds root as well, so no
        // privileges have to be dropped here.
        ASSERT_NO_FATAL_FAILURE(openInChild({geteuid(), getegid()}, path, view, Disk::Full));
        EXPECT_EQ(view.path, path) << "not a store in memory";
        EXPECT_EQ(view.coins, 250);
        EXPECT_EQ(view.theme, "Dunes");
        // Writes fail, and what shows is still the saved store.
        EXPECT_FALSE(view.writeErrors.empty());
        EXPECT_EQ(view.coinsAfterWrites, 250);
        EXPECT_EQ(view.themeAfterWrites, "Dunes");
        EXPECT_TRUE(readBytes(path) == original) << "the store's file changed";
        EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
        // Reading the write-ahead log needs a shared-memory file that cannot grow, and a
        // rollback journal cannot be written: either way the opening finds writing fails, and
        // says so once.
        EXPECT_TRUE(view.readOnly);
        EXPECT_TRUE(view.writeFailed);
        ASSERT_EQ(view.openErrors.size(), 1u) << ::testing::PrintToString(view.openErrors);
        EXPECT_NE(view.openErrors[0].find(path), std::string::npos) << view.openErrors[0];
        EXPECT_NE(view.openErrors[0].find("read-only"), std::string::npos) << view.openErrors[0];
    }
}

// Being write-protected does not shield a damaged file from recovery. Renaming needs write
// permission on the folder, not on the file, so the child can move a 0444 file aside and start a
// new store that takes all four writes.
TEST_F(PrefStoreTest, CorruptReadOnlyFileIsStillMovedAside) {
    const std::string folder = file("data");
    const std::string path = folder + "/prefs.db";
    fs::create_directories(folder);
    writeBytes(path, randomBytes(8192, 11));
    const Account account = unprivilegedAccount();
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), account.uid, account.gid), 0);
    ASSERT_EQ(chown(path.c_str(), account.uid, account.gid), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const Bytes original = readBytes(path);

    ChildView view;
    ASSERT_NO_FATAL_FAILURE(openInChild(account, path, view));
    EXPECT_EQ(view.path, path);
    EXPECT_FALSE(view.readOnly) << "a fresh store took its place";
    EXPECT_EQ(view.coins, 0);
    ASSERT_EQ(view.openErrors.size(), 1u) << ::testing::PrintToString(view.openErrors);
    EXPECT_NE(view.openErrors[0].find(path + ".corrupt-1"), std::string::npos);
    EXPECT_TRUE(view.writeErrors.empty()) << view.writeErrors.front();
    EXPECT_TRUE(readBytes(path + ".corrupt-1") == original);
}

// A lock is a passing condition and no damage, so the file must not be moved aside. The store
// falls back to memory with a single log line, its values stay out of the file, and once the lock
// is gone the saved values are all there.
TEST_F(PrefStoreTest, ExclusivelyLockedStoreStaysInPlace) {
    const std::string path = file("prefs.db");
    {
        PrefStore store(path);
        store.setInt("CoinsCount", 250);
        store.setString("Theme", "Dunes");
    }
    // Another process in the middle of a write, under a rollback journal: not even a read can
    // get in until it ends.
    sqlite3* other = nullptr;
    // The journal mode is changed first because with a write-ahead log readers can carry on beside
    // a writer, and the store would then open normally.
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE;"
                           "UPDATE prefs SET int_value = 999 WHERE key = 'CoinsCount';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    const Bytes locked = readBytes(path);
    Log::clear();
    {
        PrefStore store(path);
        // The documented fallback: this run keeps its values in memory, and says so.
        EXPECT_EQ(store.path(), "");
        EXPECT_FALSE(store.isReadOnly());
        ASSERT_EQ(Log::errorCount(), 1u) << ::testing::PrintToString(Log::errors());
        EXPECT_TRUE(Log::contains(path));
        EXPECT_TRUE(Log::contains("locked"));
        EXPECT_TRUE(Log::contains("memory"));
        // Zero and not 250 or 999: the memory store starts empty and holds nothing from the file.
        EXPECT_EQ(store.getInt("CoinsCount"), 0);
        store.setInt("CoinsCount", 5);
        EXPECT_EQ(store.getInt("CoinsCount"), 5);
    }
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    EXPECT_TRUE(readBytes(path) == locked) << "the locked file changed";
    // Undoes the uncommitted 999, so the reopened store must show 250.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    Log::clear();
    PrefStore store(path);
    EXPECT_EQ(store.path(), path);
    EXPECT_EQ(store.getInt("CoinsCount"), 250);
    EXPECT_EQ(store.getString("Theme"), "Dunes");
    EXPECT_EQ(Log::errorCount(), 0u) << Log::errors().front();
}

// ---------------------------------------------------------------------------------------------
// Failed writes

TEST_F(PrefStoreTest, FailedWriteIsLoggedAndNotVisible) {
    const std::string path = file("prefs.db");
    PrefStore store(path);
    store.setInt("CoinsCount", 10);
    store.setString("Theme", "Dunes");

    // Another connection holding the write lock makes every write of the store fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock without blocking readers of a write-ahead log, so below
    // the store's writes fail while its reads still work.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Log::clear();

    store.setInt("CoinsCount", 11);
    EXPECT_TRUE(Log::contains("CoinsCount"));
    EXPECT_TRUE(Log::contains("database is locked"));
    store.setString("Theme", "Snow");
    store.deleteAll();
    // One line for each failed call: setInt, setString and deleteAll.
    EXPECT_EQ(Log::errorCount(), 3u);
    EXPECT_EQ(store.getInt("CoinsCount"), 10);
    EXPECT_EQ(store.getString("Theme"), "Dunes");

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.setInt("CoinsCount", 11);
    EXPECT_EQ(store.getInt("CoinsCount"), 11);
    // Still 3: the write after the lock was released succeeded, with no new line and no need to
    // reopen the store.
    EXPECT_EQ(Log::errorCount(), 3u);
}

TEST_F(PrefStoreTest, InMemoryStoreWorksWithoutFiles) {
    PrefStore store = PrefStore::inMemory();
    EXPECT_EQ(store.path(), "");
    store.setInt("CoinsCount", 3);
    store.setString("Theme", "Forest");
    EXPECT_EQ(store.getInt("CoinsCount"), 3);
    EXPECT_EQ(store.getString("Theme"), "Forest");
    EXPECT_EQ(store.entries().size(), 2u);
    // The test's folder is the only place looked at; it must stay empty after both writes.
    EXPECT_TRUE(fs::is_empty(dir_));
    EXPECT_EQ(Log::errorCount(), 0u) << Log::errors().front();
}

}  // namespace
