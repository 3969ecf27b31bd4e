// Links from the game's data: only http, https and market are handed to the system, in any
// case; everything else is one error line. Headless runs start nothing and only note the URL.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "game/services/desktop_url_opener.h"
#include "game/services/service_log.h"
#include "game/services/url_opener.h"

namespace {

using namespace Vantry;
using engine::Log;

// Writes down what reached the system side.
class RecordingOpener final : public UrlOpener {
  public:
    // The returned text is the reason for a failure, and an empty one means the link was opened.
    // The default answer is therefore success.
    std::string OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return answer;
    }
    std::vector<std::string> opened;
    std::string answer;
};

// Puts a recording opener in place of the real one, so a test can tell what UrlOpener::Open()
// passed on. The fixture keeps its own pointer to it in order to read the recorded links.
class UrlOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        ServiceLog::Reset();
        opener_ = std::make_shared<RecordingOpener>();
        UrlOpener::SetCurrent(opener_);
    }
    void TearDown() override {
        UrlOpener::SetCurrent(nullptr);
        // One test switches to System mode; without this step later tests would run in that mode
        // too.
        engine::setUrlMode(engine::UrlMode::Record);
        ServiceLog::Reset();
        Log::clear();
        Log::setEcho(true);
    }
    std::shared_ptr<RecordingOpener> opener_;
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The url is a std::string rather than a char pointer so that it can hold a NUL
// character.
struct Link {
    const char* name;
    std::string url;
    bool allowed;
};
// Test names carry the case; the parameter prints as its name.
void PrintTo(const Link& c, std::ostream* os) {
    *os << c.name;
}

// The base already derives from ::testing::Test, so only the parameter interface is added here.
class UrlSchemeTest : public UrlOpenerTest, public ::testing::WithParamInterface<Link> {};

TEST_P(UrlSchemeTest, OnlyWebAndStoreLinksReachTheSystem) {
    const Link& link = GetParam();
    EXPECT_EQ(UrlOpener::Open(link.url), link.allowed);
    // Refused links are noted as well, with the url unchanged and opened set to false.
    ASSERT_EQ(ServiceLog::Instance().urls.size(), 1u);
    EXPECT_EQ(ServiceLog::Instance().urls[0].url, link.url);
    EXPECT_EQ(ServiceLog::Instance().urls[0].opened, link.allowed);
    if (link.allowed) {
        EXPECT_EQ(opener_->opened, std::vector<std::string>{link.url});
        EXPECT_EQ(Log::errorCount(), 0u);
    } else {
        EXPECT_TRUE(opener_->opened.empty()) << "a refused link must not reach the system";
        ASSERT_EQ(Log::errorCount(), 1u);
        EXPECT_NE(Log::errors()[0].find("Cannot open the link"), std::string::npos);
        // The line stays one printable line.
        const std::string line = Log::errors()[0];
        // The Newline and Tab cases carry characters below 0x20 in the url, which must not appear
        // raw in the log. The cast matters where char is signed, since bytes from 0x80 up would
        // compare as negative.
        for (char c : line)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20u) << line;
    }
}

// What follows the colon needs no slashes ("HTTP:x" passes) but may not be missing ("https:"
// fails). In the Nul case the length 24 covers the 23 characters up to the last slash plus the
// NUL, leaving out the x; without a length the string would end before the NUL and be an ordinary
// allowed link.
INSTANTIATE_TEST_SUITE_P(
    Links, UrlSchemeTest,
    ::testing::Values(Link{"Http", "http://vantry.example/golf", true},
                      Link{"Https", "https://vantry.example/golf?a=1&b=2", true},
                      Link{"Market", "market://details?id=com.vantry.golf", true},
                      Link{"UpperCase", "HTTPS://VANTRY.EXAMPLE", true},
                      Link{"MixedCase", "MaRkEt://details?id=x", true},
                      Link{"Javascript", "javascript:alert(1)", false},
                      Link{"File", "file:///etc/passwd", false},
                      Link{"Data", "data:text/html,<script>x</script>", false},
                      Link{"Intent", "intent://scan/#Intent;scheme=zxing;end", false},
                      Link{"Empty", "", false}, Link{"SchemeWithoutColon", "http", false},
                      Link{"SchemeAlone", "https:", false},
                      Link{"NoScheme", "vantry.example/golf", false},
                      Link{"LeadingSpace", " https://vantry.example", false},
                      Link{"LookAlikeScheme", "https2://vantry.example", false},
                      Link{"UpperCaseHttp", "HTTP:x", true}, Link{"BareMarket", "market:x", true},
                      // Schemes that a prefix or a longer match would let through.
                      Link{"PrefixOfHttp", "htt:x", false}, Link{"PrefixOfMarket", "mar:x", false},
                      Link{"OneLetter", "h:x", false}, Link{"HttpWithMore", "httpx:x", false},
                      Link{"HttpsWithMore", "https2:x", false},
                      Link{"MarketWithMore", "marketplace:x", false},
                      Link{"DoubledS", "httpss://vantry.example", false},
                      Link{"SpaceBeforeHttp", " http:x", false},
                      Link{"SpaceInScheme", "ht tp:x", false},
                      Link{"Newline", "https://vantry.example/\nfile:///etc", false},
                      Link{"Tab", "https://vantry.example/\tx", false},
                      Link{"Nul", std::string("https://vantry.example/\0x", 24), false},
                      Link{"Delete", "https://vantry.example/\x7f", false}),
    [](const auto& p) { return std::string(p.param.name); });

// The scheme is allowed here, so the failure comes from the opener's answer. It must turn the
// result false, appear in the error line and leave a note marked as not opened.
TEST_F(UrlOpenerTest, AUrlTheSystemCannotOpenIsOneErrorLine) {
    opener_->answer = "no handler";
    EXPECT_FALSE(UrlOpener::Open("https://vantry.example"));
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::errors()[0].find("no handler"), std::string::npos);
    ASSERT_EQ(ServiceLog::Instance().urls.size(), 1u);
    EXPECT_FALSE(ServiceLog::Instance().urls[0].opened);
}

TEST_F(UrlOpenerTest, HeadlessRunsNoteTheUrlWithoutStartingAnything) {
    // Clearing the current opener makes Current() fall back to the desktop one, which the next
    // line checks.
    UrlOpener::SetCurrent(nullptr);
    ASSERT_NE(dynamic_cast<DesktopUrlOpener*>(UrlOpener::Current().get()), nullptr);
    ASSERT_EQ(engine::urlMode(), engine::UrlMode::Record) << "the default never opens";

    std::string error;
    EXPECT_EQ(engine::openUrl("https://vantry.example", error), engine::UrlOpenResult::Recorded);
    EXPECT_TRUE(UrlOpener::Open("market://details?id=com.vantry.golf"));
    EXPECT_EQ(Log::errorCount(), 0u);
    // Two links were handed over but one is noted: the direct engine::openUrl() call bypasses
    // ServiceLog, and only UrlOpener::Open() writes there. A recorded link counts as opened.
    ASSERT_EQ(ServiceLog::Instance().urls.size(), 1u);
    EXPECT_TRUE(ServiceLog::Instance().urls[0].opened);
}

// Calls the engine directly, so the scheme check in UrlOpener::Open() plays no part. An empty url
// and one with a line break must both fail and leave a reason in error.
TEST_F(UrlOpenerTest, TheEngineNeverPassesOnControlCharactersOrNothing) {
    // Checked before the mode: even a window would not hand these over.
    engine::setUrlMode(engine::UrlMode::System);
    std::string error;
    EXPECT_EQ(engine::openUrl("", error), engine::UrlOpenResult::Failed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(engine::openUrl("https://x/\r\nfile:///y", error), engine::UrlOpenResult::Failed);
    EXPECT_NE(error.find("control character"), std::string::npos);
}

}  // namespace
