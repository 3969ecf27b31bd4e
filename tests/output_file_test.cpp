/*
 * Checks how output files reach the disk, along with two helpers for their contents. The fixture
 * gives each case a fresh temporary folder, and the cases compare the bytes, the mode and the full
 * list of names left there, so a stray temporary file fails them. Errors come back as text, where
 * an empty string means success. The remaining cases cover JSON that holds invalid UTF-8 and PNG
 * data that was cut short.
 */
#include "engine/app/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/detail/json_output.h"

namespace {

namespace fs = std::filesystem;
using engine::writeOutputFile;

class OutputFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vantry-output-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Writes directly, without the function under test, to set up what a case finds in the folder.
    // Binary mode keeps the bytes as given.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& p) const {
        std::string bytes;
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(engine::readWholeFile(p, bytes)) << p;
        return bytes;
    }
    // Names in the folder other than the ones a case expects: left-over temporaries.
    std::vector<std::string> namesIn(const fs::path& folder) const {
        // Lists every entry of the folder. The directory iterator promises no order, so the names
        // are sorted before they are compared.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

bool isCharDevice(const char* p) {
    struct stat st {};
    // A path that cannot be examined counts as no device, so a device that was replaced or removed
    // turns the result false.
    return ::stat(p, &st) == 0 && S_ISCHR(st.st_mode);
}

TEST_F(OutputFileTest, WritesNewAndExistingFilesAndFollowsSymlinks) {
    // Longer than the bytes written over it later, so a tail of old text would show up in the
    // comparison.
    write("old.json", "the previous report, longer than the new one\n");
    write("real.json", "behind a link\n");
    fs::create_symlink(dir_ / "real.json", dir_ / "link.json");
    struct Case {
        const char* name;
        const char* bytes;
    };
    for (const Case& c : {Case{"new.json", "{}\n"}, Case{"old.json", "[1]\n"},
                          Case{"link.json", "\"linked\"\n"}, Case{"empty.json", ""}}) {
        EXPECT_EQ(writeOutputFile(path(c.name), c.bytes), "") << c.name;
        EXPECT_EQ(read(path(c.name)), c.bytes) << c.name;
    }
    // The link is still a link; the file it names has the new bytes.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
    EXPECT_EQ(read(path("real.json")), "\"linked\"\n");
    // Five names and nothing else: staging files must be gone once the write succeeds.
    EXPECT_EQ(namesIn(dir_), (std::vector<std::string>{"empty.json", "link.json", "new.json",
                                                       "old.json", "real.json"}));
}

TEST_F(OutputFileTest, NewFilesGetTheModeOfAPlainNewFile) {
    // The mask belongs to the whole process, so the old one is put back after the write. With 022
    // a plain new file gets 0666 less 022, which is 0644; a file from mkstemp starts as 0600 and
    // would show here.
    const mode_t mask = ::umask(022);
    ASSERT_EQ(writeOutputFile(path("r.json"), "{}"), "");
    ::umask(mask);
    EXPECT_EQ(fs::status(dir_ / "r.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST_F(OutputFileTest, FailuresSayWhyAndLeaveWhatWasThere) {
    fs::create_directories(dir_ / "folder" / "inside");
    write("plain", "a file, not a folder");
    struct Case {
        std::string path;
        const char* reason;  // the error must contain this
    };
    // Each path fails for a different reason: the device accepts opening but refuses data, a
    // parent folder is absent, a parent is a regular file, and the target itself is a folder.
    const Case cases[] = {
        {"/dev/full", "No space left on device"},
        {path("missing/r.json"), "No such file or directory"},
        {path("plain/r.json"), "Not a directory"},
        {path("folder"), "Is a directory"},
    };
    for (const Case& c : cases) {
        std::string error = writeOutputFile(c.path, "{\"frame\": 1}\n");
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": '" << error << "'";
    }
    // Devices are written to, never renamed over (this may run as root).
    EXPECT_TRUE(isCharDevice("/dev/full"));
    EXPECT_EQ(writeOutputFile("/dev/null", "{}\n"), "");
    EXPECT_TRUE(isCharDevice("/dev/null"));
    // The failed attempts must leave the existing file, the folder and its contents as they were,
    // with no temporary names added.
    EXPECT_EQ(read(path("plain")), "a file, not a folder");
    EXPECT_EQ(namesIn(dir_ / "folder"), (std::vector<std::string>{"inside"}));
    EXPECT_EQ(namesIn(dir_), (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(OutputFileTest, StagingFilesGoWhereTheOutputCanBeReplaced) {
    struct Case {
        std::string target;
        fs::path folder;  // where the staging file must be
    };
    // A rename works only within one file system, so an ordinary target is staged in its own
    // folder. A device is not replaced, so its staging file goes to the temporary folder.
    const Case cases[] = {
        {path("shot.png"), dir_},
        {"/dev/full", fs::temp_directory_path()},
    };
    for (const Case& c : cases) {
        std::string staging;
        ASSERT_EQ(engine::createStagingFile(c.target, staging), "") << c.target;
        EXPECT_EQ(fs::path(staging).parent_path(), c.folder) << staging;
        EXPECT_TRUE(fs::is_regular_file(staging)) << staging;
        EXPECT_EQ(fs::file_size(staging), 0u) << staging;
        // The caller owns the staging file, so the case deletes it.
        fs::remove(staging);
    }
    std::string staging;
    EXPECT_NE(engine::createStagingFile(path("missing/shot.png"), staging), "");
}

TEST(JsonDumpTest, JsonWithBytesThatAreNotUtf8IsWrittenWithReplacements) {
    // These three bytes are U+FFFD, the replacement character, in UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    // By default this library's dump throws on invalid UTF-8. 0xFE and 0xFF can never occur in it
    // and become one replacement each; E2 82 is the start of a three-byte character and becomes a
    // single one, while the complete E2 82 AC stays.
    nlohmann::json j = {{"prefs", {{"k\xFF", "a\xFE\xFF"}}},
                        {"log", {{"errors", {"cut \xE2\x82", "fine \xE2\x82\xAC"}}}}};
    const std::string text = engine::dumpJson(j);
    // The last argument turns exceptions off, so bad text yields a discarded value that the next
    // check can report.
    nlohmann::json back = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(back.is_discarded()) << text;
    EXPECT_EQ(back["prefs"]["k" + replacement], "a" + replacement + replacement);
    EXPECT_EQ(back["log"]["errors"][0], "cut " + replacement);
    EXPECT_EQ(back["log"]["errors"][1], "fine \xE2\x82\xAC");
    // The values themselves keep their bytes.
    EXPECT_EQ(j["prefs"]["k\xFF"], "a\xFE\xFF");
}

TEST(PngCheckTest, PngsCutShortAreNotComplete) {
    // The lengths are passed because the end chunk begins with zero bytes, at which a plain
    // literal would stop.
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    // Filler in place of real chunks: the first case expects it to pass, so the check goes by the
    // start and the end of the data.
    const std::string body = std::string(13, 'h') + std::string(40, 'd');
    struct Case {
        std::string bytes;
        bool complete;
    };
    // After the whole file come an end one byte short, no end at all, no data, a blank signature,
    // and a signature one byte short.
    const Case cases[] = {
        {signature + body + end, true},
        {signature + body + end.substr(0, 11), false},
        {signature + body, false},
        {"", false},
        {std::string(8, '\0') + body + end, false},
        {signature.substr(0, 7) + end, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(engine::isCompletePng(cases[i].bytes), cases[i].complete) << "case " << i;
}

}  // namespace
