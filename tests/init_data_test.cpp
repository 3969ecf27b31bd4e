// The rating and ads configuration: both shipped files read cleanly; a missing file gives the
// two lines of its own; a file that is there but unusable gives one line naming it, and that
// record counts as absent, which turns interstitials and video offers off.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "game/services/init_data.h"
#include "temp_folder.h"

namespace {

using engine::Log;
using Vantry::InitData;

// A complete, valid rating record. The two addresses differ, so a test can tell which one Url()
// picked, and the bad-file tests write it next to a broken ads file to show that the damage stays
// in one record.
const std::string kRate =
    R"({"isEnabled": true, "urlAndroid": "market://details?id=x", "urlIOS": "https://i", "showAfter": 3})";
// Neighbouring fields hold different values (10 and 11 coins, unit-a and unit-i), so a reader that
// swapped two of them would fail the checks.
const std::string kAds = R"({"coinsRewFrequency": 4, "minCoins": 10, "maxCoins": 11,
    "isAdmobEnabled": true, "admobIdAndroid": "unit-a", "admobIdIOS": "unit-i", "interAdChance": 3})";

class InitDataTest : public ::testing::Test {
  protected:
    // The log is shared by the whole process, so it is emptied before each test to make its counts
    // start at zero. Echo is off because most of these tests provoke error lines on purpose.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override {
        Log::clear();
        Log::setEcho(true);
    }
    // Call the write helpers before building InitData: it reads both files while it is
    // constructed, and a file written later would count as missing.
    void writeRate(const std::string& text) { root_.write("Settings/RateData.json", text); }
    void writeAds(const std::string& text) { root_.write("Settings/AdsData.json", text); }

    TempFolder root_{"init-data"};
};

TEST_F(InitDataTest, ReadsBothRecords) {
    writeRate(kRate);
    writeAds(kAds);
    engine::Resources resources(root_.path());
    InitData data(resources);

    EXPECT_EQ(Log::errorCount(), 0u);
    ASSERT_NE(data.Rate(), nullptr);
    ASSERT_NE(data.Ads(), nullptr);
    // Url() gives the Android address here, not the iOS one that the record also holds.
    EXPECT_EQ(data.Rate()->Url(), "market://details?id=x");
    EXPECT_EQ(data.Rate()->showAfter, 3);
    EXPECT_EQ(data.Ads()->interAdChance, 3);
    EXPECT_EQ(data.Ads()->admobIdAndroid, "unit-a");
    EXPECT_EQ(data.Ads()->minCoins, 10);
    EXPECT_EQ(data.Ads()->maxCoins, 11);
    EXPECT_TRUE(data.InterstitialsEnabled());
    EXPECT_TRUE(data.VideoOffersEnabled());
}

// Reads from the source tree named by the build, not from the temporary folder. Comparing the list
// of lines instead of a count makes a failure print what was logged.
TEST_F(InitDataTest, ShippedFilesReadWithoutErrors) {
    engine::Resources resources(std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" /
                                "Resources");
    InitData data(resources);
    EXPECT_EQ(Log::errors(), std::vector<std::string>{});
    ASSERT_NE(data.Rate(), nullptr);
    ASSERT_NE(data.Ads(), nullptr);
    EXPECT_FALSE(data.Rate()->urlAndroid.empty());
    // Only ranges are checked, so the shipped values can be tuned without touching this test.
    EXPECT_GT(data.Ads()->interAdChance, 0);
    EXPECT_LT(data.Ads()->minCoins, data.Ads()->maxCoins);
}

TEST_F(InitDataTest, MissingFilesGiveTheirLinesAndTurnAdsOff) {
    engine::Resources resources(root_.path());
    InitData data(resources);

    // The comparison is exact, so it also fixes the order: both files are tried first, then both
    // records are reported as null.
    EXPECT_EQ(Log::errors(), (std::vector<std::string>{
                                 "Count find file at path Resources/Settings/RateData",
                                 "Count find file at path Resources/Settings/AdsData",
                                 "Rate data is null",
                                 "Ads data is null",
                             }));
    EXPECT_EQ(data.Rate(), nullptr);
    EXPECT_EQ(data.Ads(), nullptr);
    EXPECT_FALSE(data.InterstitialsEnabled());
    EXPECT_FALSE(data.VideoOffersEnabled());
}

TEST_F(InitDataTest, MissingAdsFileAloneLeavesTheRatingRecord) {
    writeRate(kRate);
    engine::Resources resources(root_.path());
    InitData data(resources);
    EXPECT_EQ(Log::errors(), (std::vector<std::string>{
                                 "Count find file at path Resources/Settings/AdsData",
                                 "Ads data is null",
                             }));
    EXPECT_NE(data.Rate(), nullptr);
    EXPECT_FALSE(data.InterstitialsEnabled());
}

struct BadFile {
    const char* name;
    std::string text;
    const char* said;  // part of the one error line
};
// Test names carry the case; the parameter prints as its name.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class InitDataBadFileTest : public InitDataTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(InitDataBadFileTest, OneLineNamingTheFileAndTheRecordIsAbsent) {
    writeRate(kRate);
    writeAds(GetParam().text);
    engine::Resources resources(root_.path());
    InitData data(resources);  // must not throw

    std::vector<std::string> errors = Log::errors();
    // Must stop the test on failure, as the lines below index errors[0].
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // A file that exists is named with its extension, unlike the missing-file line, which gives
    // the resource path without one.
    EXPECT_NE(errors[0].find("Settings/AdsData.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().said), std::string::npos) << errors[0];
    EXPECT_EQ(data.Ads(), nullptr);
    EXPECT_FALSE(data.InterstitialsEnabled());
    EXPECT_FALSE(data.VideoOffersEnabled());
    ASSERT_NE(data.Rate(), nullptr);
    EXPECT_EQ(data.Rate()->urlAndroid, "market://details?id=x");
}

// The first two texts fail in the parser. The third is valid JSON of the wrong shape, and the
// fourth is an object whose number arrives as the string "3". The lambda turns each name into part
// of the test name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Files, InitDataBadFileTest,
    ::testing::Values(
        BadFile{"CutShort", R"({"isAdmobEnabled": true, "interAdChance": )", "malformed JSON"},
        BadFile{"NotJsonAtAll", "interAdChance = 3", "malformed JSON"},
        BadFile{"NotAnObject", "[1, 2, 3]", "should be a JSON object"},
        // Half a record would read the interval as 0: an ad at every game over.
        BadFile{"WrongKind", R"({"isAdmobEnabled": true, "interAdChance": "3"})", "interAdChance"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
