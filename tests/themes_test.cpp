// Themes on the real scene: theme files read (and the bad ones skipped), the default theme at
// first start, the shop's purchase and selection restyling everything at once, a relaunch
// keeping the choice, the game-over screen's new-theme sign, the remote's carousel, asset paths
// that cannot be used, and a purchase surviving a kill as all or nothing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "game/ball/ball.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/course/levels_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/menus/menu_state_game_over.h"
#include "game/menus/menu_state_tap_to_start.h"
#include "game/menus/menu_view.h"
#include "game/services/ads_ctrl.h"
#include "game/services/prefs_center.h"
#include "game/themes/theme_list.h"
#include "game/themes/theme_signals.h"
#include "game/themes/themes_controller.h"
#include "game/themes/ui_theme.h"
#include "game/themes/ui_themes_spawner.h"
#include "game_fixture.h"
#include "temp_folder.h"

using namespace Vantry;
using engine::Color;
using engine::Input;
using engine::Key;
using engine::Log;

namespace {

// The tests only read this folder in the source tree. They copy its texts into a temporary
// resources folder before changing anything, so a test can break a theme file without touching the
// fixture.
const std::filesystem::path kFixtureThemes =
    std::filesystem::path(VANTRY_SOURCE_DIR) / "tests" / "data" / "themes";

// The colours the fixture theme files give (tests/data/themes).
const Color kNormalUp{0.52f, 0.82f, 0.25f, 1.0f};
const Color kDesertUp{0.9f, 0.75f, 0.4f, 1.0f};
const Color kDesertBack{1.0f, 0.85f, 0.6f, 1.0f};
const Color kDesertDots{0.9f, 0.5f, 0.1f, 1.0f};
const Color kDesertHud{0.4f, 0.2f, 0.05f, 1.0f};

// The tolerance of 1e-4 absorbs float rounding but stays far below one step of an 8-bit channel
// (1/255, about 0.004), so two colours that differ by a single step still count as different.
bool near(Color a, Color b) {
    return Color::approximately(a, b, 1e-4f);
}

// A theme file that reads and whose values make sense.
std::string themeFile(const std::string& name, int order, int price = 10) {
    // The name goes into the JSON text unescaped, so it must hold no quote or backslash. No
    // colours are given, so the cases built on this text also show that a theme without colour
    // records still loads.
    return R"({"name": ")" + name + R"(", "menuSettings": {"orderInMenu": )" +
           std::to_string(order) +
           R"(}, "coinSetting": {"min": 1, "max": 3, "chipIn": 5, "themeCost": )" +
           std::to_string(price) + R"(}, "ballSettings": {"Gravity": 1.0}})";
}

// A full theme file (every colour opaque white, coins 1 to 2, gravity 1) named Bad, with `patch`
// merged in (a key set to null is taken out).
std::string themeWith(const std::string& patch) {
    // The base has order 5 and the name Bad. A patch that needs several bad files side by side
    // must give each its own name, since the loader also refuses a second theme of the same name.
    nlohmann::json theme = nlohmann::json::parse(themeFile("Bad", 5));
    const nlohmann::json white = {{"r", 1}, {"g", 1}, {"b", 1}, {"a", 1}};
    // All four channels are set, so a patch of one channel leaves the other three valid. With
    // {"colUp": {"g": 1.5}} the r, b and a of colUp stay 1, and the only thing wrong with the file
    // is g.
    for (const char* key : {"colUp", "colMiddle", "colShadow", "colGround"})
        theme["fieldsColors"][key] = white;
    theme["textures"]["backG"] = {{"pathTexture", ""}, {"color", white}};
    theme["ballSettings"]["colDotsPunchCursor"] = white;
    // A JSON merge patch goes into nested objects key by key instead of replacing them:
    // {"coinSetting": {"themeCost": -50}} leaves min 1, max 3 and chipIn 5 as they were. It has to
    // run last, or the white colours set above would overwrite the patched ones.
    theme.merge_patch(nlohmann::json::parse(patch));
    return theme.dump();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading the theme files

struct ThemeFilesCase {
    // The label becomes the last part of the generated test's name, so it must be unique in the
    // suite and hold only characters googletest accepts there: letters, digits and underscores.
    const char* label;
    // The key is the file name and the value its whole text. The loader takes files in name order,
    // so these keys also decide which of two equal names wins and in what order the error lines
    // come.
    std::map<std::string, std::string> files;  // under Settings/Themes
    std::vector<std::string> expectedOrder;
    // Every error line expected, each by a part of it; no other line.
    std::vector<std::string> expectedErrors;
};

class ThemeFilesTest : public ::testing::TestWithParam<ThemeFilesCase> {};

// Each case writes its files to a fresh folder, loads them once, and compares both the resulting
// order and the error lines. The lines are matched by position, so expectedErrors must follow the
// file names: Chip.json, then Max.json, then Min.json.
TEST_P(ThemeFilesTest, LoadsTheGoodFilesInShopOrderAndNamesEachBadOne) {
    const ThemeFilesCase& c = GetParam();
    TempFolder root("theme-files");
    for (const auto& [file, text] : c.files)
        root.write("Settings/Themes/" + file, text);
    engine::Resources resources(root.path());
    // The errors are wanted here, so they are kept off the console while loading. The log is
    // shared by the whole process, so it is cleared first, or lines from earlier work would be
    // counted as this load's.
    Log::setEcho(false);
    Log::clear();
    std::vector<Theme> themes = LoadThemeList(resources, "Settings/Themes");
    Log::setEcho(true);
    std::vector<std::string> names;
    for (const Theme& t : themes)
        names.push_back(t.name);
    EXPECT_EQ(names, c.expectedOrder);
    const std::vector<std::string> errors = Log::errors();
    // An assertion rather than an expectation, because the loop below indexes expectedErrors by
    // the position in errors and would run past its end if there were more lines than expected.
    ASSERT_EQ(errors.size(), c.expectedErrors.size()) << ::testing::PrintToString(errors);
    for (std::size_t i = 0; i < errors.size(); ++i)
        EXPECT_NE(errors[i].find(c.expectedErrors[i]), std::string::npos) << errors[i];
}

// In the first case the orders are Winter 2, Desert 1, Space 1, Normal 0. Sorting gives Normal
// first and Winter last, and the tie goes to Desert because B.json loads before C.json. In the
// case of two equal names B.json has the lower order but is still the one refused, so duplicates
// are settled by load order. The gravity 1e39 is a valid JSON number but above the largest float
// (about 3.4e38), so it is reported as no number, while a gravity that is absent reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Files, ThemeFilesTest,
    ::testing::Values(
        ThemeFilesCase{"OrderedByOrderInMenuThenByLoadOrder",
                       {{"A.json", themeFile("Winter", 2)},
                        {"B.json", themeFile("Desert", 1)},
                        {"C.json", themeFile("Space", 1)},
                        {"D.json", themeFile("Normal", 0)}},
                       {"Normal", "Desert", "Space", "Winter"},
                       {}},
        ThemeFilesCase{"InvalidJsonIsSkippedWithOneLineNamingIt",
                       {{"Bad.json", R"({"name": "Desert", )"},
                        {"Normal.json", themeFile("Normal", 0)}},
                       {"Normal"},
                       {"Settings/Themes/Bad.json"}},
        ThemeFilesCase{"NotAnObjectIsSkipped",
                       {{"List.json", "[1, 2]"}, {"Normal.json", themeFile("Normal", 0)}},
                       {"Normal"},
                       {"Settings/Themes/List.json"}},
        ThemeFilesCase{"AValueOfTheWrongKindSkipsTheTheme",
                       {{"Odd.json", R"({"name": "Odd", "coinSetting": {"themeCost": "ten"}})"},
                        {"Normal.json", themeFile("Normal", 0)}},
                       {"Normal"},
                       {"Settings/Themes/Odd.json"}},
        ThemeFilesCase{"ANamelessThemeIsSkipped",
                       {{"Anon.json", R"({"menuSettings": {"orderInMenu": 0}})"},
                        {"Normal.json", themeFile("Normal", 1)}},
                       {"Normal"},
                       {"Settings/Themes/Anon.json has no name"}},
        ThemeFilesCase{"TheLaterOfTwoNamesEqualIgnoringCaseIsSkipped",
                       {{"A.json", themeFile("Desert", 1)}, {"B.json", themeFile("DESERT", 0)}},
                       {"Desert"},
                       {"Settings/Themes/B.json names the theme \"DESERT\", which "
                        "Settings/Themes/A.json already has"}},
        ThemeFilesCase{"NoneParses", {{"Bad.json", "{"}}, {}, {"Settings/Themes/Bad.json"}},
        // Values that read well but make no sense: the theme is skipped, naming the field.
        ThemeFilesCase{"ANegativePriceWouldPayTheBuyer",
                       {{"Bad.json", themeWith(R"({"coinSetting": {"themeCost": -50}})")},
                        {"Normal.json", themeFile("Normal", 0)}},
                       {"Normal"},
                       {"Settings/Themes/Bad.json: coinSetting.themeCost is -50, below 0; it is "
                        "skipped"}},
        ThemeFilesCase{"NegativeCoinValues",
                       {{"Min.json", themeWith(R"({"name": "Min", "coinSetting": {"min": -3}})")},
                        {"Max.json", themeWith(R"({"name": "Max", "coinSetting": {"max": -1}})")},
                        {"Chip.json",
                         themeWith(R"({"name": "Chip", "coinSetting": {"chipIn": -2}})")},
                        {"Normal.json", themeFile("Normal", 0)}},
                       {"Normal"},
                       {"Settings/Themes/Chip.json: coinSetting.chipIn is -2, below 0",
                        "Settings/Themes/Max.json: coinSetting.max is -1, below 0",
                        "Settings/Themes/Min.json: coinSetting.min is -3, below 0"}},
        ThemeFilesCase{"AnInvertedCoinRange",
                       {{"Bad.json", themeWith(R"({"coinSetting": {"min": 4, "max": 2}})")},
                        {"Normal.json", themeFile("Normal", 0)}},
                       {"Normal"},
                       {"Settings/Themes/Bad.json: coinSetting.min is 4, above coinSetting.max 2"}},
        ThemeFilesCase{"AMissingCoinRecordOrKey",
                       {{"NoCoins.json", themeWith(R"({"name": "A", "coinSetting": null})")},
                        {"NoMax.json", themeWith(R"({"name": "B", "coinSetting": {"max": null}})")},
                        {"Normal.json", themeFile("Normal", 0)}},
                       {"Normal"},
                       {"Settings/Themes/NoCoins.json: coinSetting.min is missing",
                        "Settings/Themes/NoMax.json: coinSetting.max is missing"}},
        ThemeFilesCase{"AGravityScaleThatIsNotAPositiveNumber",
                       {{"Zero.json", themeWith(R"({"name": "A", "ballSettings": {"Gravity": 0}})")},
                        {"Neg.json",
                         themeWith(R"({"name": "B", "ballSettings": {"Gravity": -1.5}})")},
                        {"Huge.json",
                         themeWith(R"({"name": "C", "ballSettings": {"Gravity": 1e39}})")},
                        {"None.json",
                         themeWith(R"({"name": "D", "ballSettings": {"Gravity": null}})")},
                        {"Normal.json", themeFile("Normal", 0)}},
                       {"Normal"},
                       {"Settings/Themes/Huge.json: key \"ballSettings.Gravity\" should be a number",
                        "Settings/Themes/Neg.json: ballSettings.Gravity is -1.5, not a positive",
                        "Settings/Themes/None.json: ballSettings.Gravity is 0, not a positive",
                        "Settings/Themes/Zero.json: ballSettings.Gravity is 0, not a positive"}},
        ThemeFilesCase{"AColourChannelOutsideZeroToOne",
                       {{"Up.json",
                         themeWith(R"({"name": "A", "fieldsColors": {"colUp": {"g": 1.5}}})")},
                        {"Back.json", themeWith(R"({"name": "B", "textures": {"backG": )"
                                                R"({"color": {"a": -0.25}}}})")},
                        {"Dots.json", themeWith(R"({"name": "C", "ballSettings": )"
                                                R"({"colDotsPunchCursor": {"b": 255}}})")},
                        {"Normal.json", themeFile("Normal", 0)}},
                       {"Normal"},
                       {"Settings/Themes/Back.json: key \"textures.backG.color.a\" should be a "
                        "number from 0 to 1",
                        "Settings/Themes/Dots.json: key \"ballSettings.colDotsPunchCursor.b\"",
                        "Settings/Themes/Up.json: key \"fieldsColors.colUp.g\""}},
        // The edges that do make sense: a free theme, coins worth 0, one value, full colour.
        ThemeFilesCase{"TheEdgesThatMakeSenseLoad",
                       {{"Edge.json", themeWith(R"({"name": "Edge", "coinSetting": )"
                                                R"({"min": 0, "max": 0, "chipIn": 0, )"
                                                R"("themeCost": 0}, "fieldsColors": )"
                                                R"({"colUp": {"r": 0, "g": 1, "b": 1, "a": 0}},)"
                                                R"( "ballSettings": {"Gravity": 0.001}})")}},
                       {"Edge"},
                       {}}),
    [](const auto& p) { return std::string(p.param.label); });

// A theme "file" that is no file is skipped with a line saying what it is; reading a FIFO
// would hang the start.
TEST(ThemeFolder, AnEntryThatIsNotAFileIsSkippedWithALineSayingWhatItIs) {
    // The text in what serves twice: as the trace label and as the words expected in the error
    // line. The maker is a plain function pointer, so the lambdas given for it cannot capture
    // anything.
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path& at);
    };
    const std::vector<Case> cases = {
        {"a directory", [](const std::filesystem::path& at) {
             std::filesystem::create_directories(at);
         }},
        {"a FIFO", [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder root("theme-folder");
        root.write("Settings/Themes/Normal.json", themeFile("Normal", 0));
        // This has to come after the Normal file is written, because mkfifo does not create parent
        // folders and needs Settings/Themes to be there already.
        c.make(root / "Settings/Themes/Desert.json");
        engine::Resources resources(root.path());
        Log::setEcho(false);
        Log::clear();
        std::vector<Theme> themes = LoadThemeList(resources, "Settings/Themes");
        Log::setEcho(true);
        ASSERT_EQ(themes.size(), 1u);
        EXPECT_EQ(themes[0].name, "Normal");
        // The whole list is compared, so a second line about the same entry, or a line about the
        // good file, fails the test as well.
        EXPECT_EQ(Log::errors(), std::vector<std::string>{"Resource file Settings/Themes/Desert.json is " +
                                                          std::string(c.what) +
                                                          ", not a file; it is skipped"});
    }
}

// The file gives one colour and no menu settings at all, and it still loads without them. Only the
// coin record and the gravity have to be there, as the cases above show for files that lack them.
TEST(ThemeRecords, AMissingColourKeyIsTransparentBlackAndLookupIgnoresCase) {
    TempFolder root("theme-records");
    root.write("Settings/Themes/Desert.json",
               R"({"name": "Desert", "fieldsColors": {"colUp": {"r": 1, "g": 0.5, "b": 0, "a": 1}},
                   "coinSetting": {"min": 1, "max": 2, "chipIn": 0, "themeCost": 0},
                   "ballSettings": {"Gravity": 0.75}})");
    engine::Resources resources(root.path());
    std::vector<Theme> themes = LoadThemeList(resources, "Settings/Themes");
    ASSERT_EQ(themes.size(), 1u);
    EXPECT_EQ(themes[0].fieldsColors.colUp, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(themes[0].fieldsColors.colGround, Color::clear());
    EXPECT_FLOAT_EQ(themes[0].ballSettings.Gravity, 0.75f);
    // FindTheme returns a pointer to the element inside the vector, not to a copy. Such a pointer
    // is good only while the vector lives and is not resized. An unknown name gives null, which
    // callers have to check.
    EXPECT_EQ(FindTheme(themes, "dESERT"), &themes[0]);
    EXPECT_EQ(FindTheme(themes, "Winter"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The game with themes

class ThemeGameTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto backend = std::make_unique<engine::SilentBackend>();
        // The raw pointer is taken before the backend is moved into engine::Audio, which owns it
        // from then on. The tests read played sounds through it, so it must not be used after
        // TearDown hands over a null backend.
        silent = backend.get();
        engine::Audio::setBackend(std::move(backend));
        // Each test gets its own copy of the resources, because tests replace the theme files and
        // plant broken assets there. The copy is kept apart from the engine, so its contents
        // outlive a relaunch within one test.
        resources_ = std::make_unique<TempFolder>("theme-resources");
        std::filesystem::copy(resourcesRoot(), resources_->path(),
                              std::filesystem::copy_options::recursive);
    }
    // The game is stopped first, while the events, audio and engine it was started with are still
    // in place. The events and controllers reset here are reached through static calls and are not
    // part of the fixture, so they would otherwise carry over into the next test.
    void TearDown() override {
        stopGame();
        GameEvent::Reset();
        GameTestEvent::Reset();
        Dellen::BallTrajectory::PullCtrl::Reset();
        AdsCtrl::Reset();
        MenuEvent::Reset();
        MenuEventGameOver::Reset();
        MenuTestEvent::Reset();
        engine::Audio::setBackend(nullptr);
        GameFixture::TearDown();
    }

    // Settings/Themes of the copy holds exactly these files (the fixture's by default).
    void useThemes(const std::map<std::string, std::string>& files) {
        const std::filesystem::path folder = resources_->path() / "Settings" / "Themes";
        // Emptying the folder first removes the themes that came with the copied resources and
        // those of an earlier call. With an empty map the folder exists but holds nothing, which
        // is one of the cases without a usable theme.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& [name, text] : files)
            resources_->write("Settings/Themes/" + name, text);
    }
    // Takes whatever the fixture folder holds, so a theme file added there joins every test that
    // calls this. Tests that count on neighbouring cards or on which theme is affordable would
    // notice.
    void useFixtureThemes() {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(kFixtureThemes))
            files[entry.path().filename().string()] = TempFolder::read(entry.path());
        useThemes(files);
    }
    // A new engine over the copy; `storeFile` keeps the preferences in a file (relaunches).
    void startGame(const std::string& storeFile = {},
                   const std::function<void()>& beforeStart = {}) {
        // The order matters: PrefsCenter is attached to the engine's preferences and the screen
        // holds a pointer to the engine's resources, so both let go before the engine is
        // destroyed. The old engine goes before the new one is made, so a store file is not open
        // twice during a relaunch. A running game must be ended with stopGame before this is
        // called.
        PrefsCenter::Detach();
        screen_.reset();
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(
            resources_->path(), storeFile.empty() ? engine::PrefStore::inMemory()
                                                  : engine::PrefStore(storeFile));
        // Positions in the tests depend on this size: openShop taps at (480, 420), and the
        // carousel test takes 960 as the right edge of the screen.
        screen_ = std::make_unique<engine::HeadlessScreen>(960, 640, &engine_->resources());
        PrefsCenter::Attach(engine_->prefs());
        // Set before the game starts, and before beforeStart runs, so a test can still change this
        // or any other preference in its callback.
        PrefsCenter::SetIsTutorialPassed(true);
        if (beforeStart)
            beforeStart();
        // The callback reads game_ each time it runs, not now, so it can be set before the game
        // exists. No frame may run until game_ is filled in below.
        engine().loop().stages().ticks = [this] { game_->tick(); };
        game_ = std::make_unique<VantryGame>();
        game_->start(engine());
        ASSERT_NE(game_->container(), nullptr);
        // One frame runs before the test takes over, so the checks after startGame see the scene
        // after its first update and not just after construction.
        frame();
    }
    // Does nothing without a game, so loops can call it at the top of each pass, the first
    // included, and TearDown can call it after a test has stopped the game itself.
    void stopGame() {
        if (!game_)
            return;
        // The tick callback goes first. It calls through game_, so a frame run after the reset
        // below would otherwise go through a null pointer.
        engine().loop().stages().ticks = nullptr;
        game_->stop();
        game_.reset();
        GameEvent::Reset();
        MenuEvent::Reset();
        MenuEventGameOver::Reset();
        MenuTestEvent::Reset();
    }
    template <class T>
    std::shared_ptr<T> get() {
        return game_->container()->resolve<T>();
    }
    // The reference comes from a temporary shared pointer, so it relies on the container holding
    // on to the same instance. It is good until stopGame; after a relaunch it has to be fetched
    // again.
    ThemesController& themes() { return *get<ThemesController>(); }
    MenuHandler& menu() { return *get<MenuHandler>(); }
    // Input is set between beginFrame and runFrame, so the frame about to run sees it. The step is
    // a fixed 1/60 s, which makes results independent of the machine's speed; 30 calls are half a
    // second of game time.
    void frame(const std::function<void()>& input = {}) {
        Input::beginFrame();
        if (input)
            input();
        engine().loop().runFrame(1.0f / 60.0f);
    }
    // The release gets a frame of its own, so calling this twice with the same key gives two
    // separate presses, as the carousel test needs for its two steps to the right.
    void key(Key k) {
        frame([k] { Input::setKey(k, true); });
        frame([k] { Input::setKey(k, false); });
    }
    // From a run's game-over screen, as the player gets there.
    void openShop() {
        // A run that is not over yet is started with a tap and then ended by the test event. If it
        // is already over, this part is skipped, so a test can open the shop several times in one
        // game.
        if (get<GameController>()->State() != GameController::GameStates::GameOver) {
            frame([] {
                Input::movePointer({480.0f, 420.0f});
                Input::pressPointer();
            });
            frame([] { Input::releasePointer(); });
            GameTestEvent::GameOver.invoke();
            frame();
        }
        // Raised even when the game is already over or the shop is open. It brings the menu back
        // to the game-over screen, so the shop is entered anew and its cards follow balances and
        // unlocks changed since.
        MenuTestEvent::GameOver.invoke();
        frame();
        MenuEventGameOver::BtnThemeshow();
        frame();
        ASSERT_EQ(menu().State(), MenuStates::ThemeShow);
    }
    // The shop's card of that theme.
    UITheme* card(const std::string& name) {
        // The name is matched with its case, so it must be written as in the theme file
        // ("Desert"), unlike the lower-case names the preferences give back. Inactive children are
        // passed over, and null means the shop has no such card.
        engine::UiRect* content = get<UIThemesSpawner::SceneObjSettings>()->ThemesContent();
        for (const auto& child : content->object()->children())
            if (UITheme* c = child->getComponent<UITheme>(); c && c->ThemeName() == name &&
                                                             child->activeSelf())
                return c;
        return nullptr;
    }
    // The click goes straight to the button component without any pointer hit test. The check for
    // being active in the hierarchy is there so that a test cannot press something the player
    // would not see.
    static void press(engine::SceneObject* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->activeInHierarchy());
        button->getComponent<engine::UiButton>()->click();
    }
    // Counts from the moment the backend was made, not from the last call, so a test that wants
    // the sounds of one action has to take the difference of two counts. Stop events are left out
    // because they play nothing.
    int soundsOf(const std::string& clip) const {
        int n = 0;
        for (const engine::AudioEvent& e : silent->events())
            if (e.kind != engine::AudioEvent::Stop && e.clip.find(clip) != std::string::npos)
                ++n;
        return n;
    }
    // Returns the material held by the engine's resources, the same object the themes restyle. A
    // reference taken before a purchase therefore shows the new colour after it, but it does not
    // survive a relaunch.
    engine::Material& material(const std::string& name) {
        return *engine().resources().load<engine::Material>(name);
    }
    MenuStateGameOver::SceneObjSettings& gameOverRecord() {
        return *get<MenuStateGameOver::SceneObjSettings>();
    }

    engine::SilentBackend* silent = nullptr;
    std::unique_ptr<TempFolder> resources_;
    std::unique_ptr<VantryGame> game_;
};

TEST_F(ThemeGameTest, AFreshPlayerStartsInTheFirstThemeOwnedAndSelected) {
    useFixtureThemes();
    startGame();
    // The stored current theme is in lower case, while the unlock lookup below takes the name in
    // any case. The first theme in shop order is owned and selected without a purchase.
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "normal");
    EXPECT_TRUE(PrefsCenter::GetIsThemeUnlock("Normal"));
    EXPECT_FALSE(PrefsCenter::GetIsThemeUnlock("Desert"));
    EXPECT_TRUE(near(material("Materials/GrassUp").color(), kNormalUp));
    EXPECT_EQ(themes().ThemeSettings().CurrentTheme(), ThemesType::Normal);
    EXPECT_EQ(card("Normal")->State(), UITheme::CardState::Selected);
    EXPECT_EQ(card("Desert")->State(), UITheme::CardState::Locked);
    // Coins on the course take the theme's range: the fixture's Normal pays 1 or 2.
    EXPECT_EQ(get<LevelsManager>()->CoinMin(), 1);
    EXPECT_EQ(get<LevelsManager>()->CoinMax(), 3);
    EXPECT_EQ(Log::errorCount(), 0u) << ::testing::PrintToString(Log::errors());
}

TEST_F(ThemeGameTest, BuyingLowersTheBalanceUnlocksSelectsAndRestylesAtOnce) {
    useFixtureThemes();
    startGame();
    PrefsCenter::SetCoinsCount(150);
    openShop();
    engine::Material& ball = material("Materials/Ball");
    // The alpha is noted before the purchase, because a theme changes only the red, green and blue
    // of the ball and leaves its transparency alone. The cursor's dots are treated the same way,
    // each keeping its own alpha.
    const float ballAlpha = ball.color().a;
    PunchCursor& cursor = *get<PunchCursor>();
    // Without at least one dot the colour loop after the purchase would check nothing and still
    // pass.
    ASSERT_FALSE(cursor.CursorDots().empty());
    std::vector<float> dotAlphas;
    for (const auto& dot : cursor.CursorDots())
        dotAlphas.push_back(dot->color().a);

    press(card("Desert")->BtnCoinsNeed());

    // 150 coins less Desert's price of 100. The unlock and the current theme are read right after
    // the press, with no frame in between, so the purchase must be stored within the click itself.
    EXPECT_EQ(PrefsCenter::CoinsCount(), 50);
    EXPECT_TRUE(PrefsCenter::GetIsThemeUnlock("desert"));
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "desert");
    EXPECT_EQ(soundsOf("Sounds/coins"), 1);
    // Course, background, ball, physics, cursor, pull line, HUD and coins follow in the same
    // call, before any frame.
    EXPECT_TRUE(near(material("Materials/GrassUp").color(), kDesertUp));
    EXPECT_TRUE(near(material("Materials/BackG").color(), kDesertBack));
    EXPECT_TRUE(near(ball.color(), (Color{1.0f, 0.9f, 0.7f, ballAlpha})));
    Ball& b = *get<Ball>();
    // These numbers come from Desert.json in the fixture folder, as do the coin values further
    // down. Changing that file means changing them here.
    EXPECT_FLOAT_EQ(b.RigidBall()->gravityScale(), 0.9f);
    ASSERT_NE(b.ColliderBall()->material(), nullptr);
    EXPECT_EQ(b.ColliderBall()->material()->name(), "Physics/Ground");
    EXPECT_EQ(b.CoinsChipIn(), 8);
    for (std::size_t i = 0; i < cursor.CursorDots().size(); ++i)
        EXPECT_TRUE(near(cursor.CursorDots()[i]->color(), kDesertDots.withAlpha(dotAlphas[i])));
    engine::LineRenderer* line = get<ThemesController::SceneObjSettings>()->PullTrajectLineRen();
    ASSERT_NE(line, nullptr);
    // The pull line's end takes the same colour as the cursor's dots, but with the alpha the theme
    // gives and not one kept from before.
    EXPECT_TRUE(near(line->endColor(), kDesertDots));
    EXPECT_TRUE(near(menu().TxtLevelNumb()->color(), kDesertHud));
    EXPECT_TRUE(near(menu().Indicator()->color(), kDesertHud));
    EXPECT_TRUE(near(get<ThemesController::SceneObjSettings>()->LabelLevel()->color(), kDesertHud));
    EXPECT_TRUE(near(get<MenuStateTapToStart::SceneSettings>()->TxtTapToStart()->color(), kDesertHud));
    EXPECT_EQ(get<LevelsManager>()->CoinMin(), 2);
    EXPECT_EQ(get<LevelsManager>()->CoinMax(), 5);
    // The shop: the balance follows, the old card goes back to "select", the new one is active.
    EXPECT_EQ(get<MenuStateTheme::SceneObjSettings>()->TxtCoinsQTY()->text(), "50");
    EXPECT_EQ(card("Desert")->State(), UITheme::CardState::Selected);
    EXPECT_EQ(card("Normal")->State(), UITheme::CardState::Unlocked);
    EXPECT_TRUE(card("Normal")->BtnSelect()->activeSelf());
    EXPECT_EQ(card("Normal")->TxtSelect()->text(), "选择");
    EXPECT_EQ(card("Desert")->TxtSelect()->text(), "已选择");
    EXPECT_FALSE(card("Desert")->BtnCoinsNeed()->activeSelf());

    // Selecting the old one back costs nothing; clicking the current card does nothing.
    const std::size_t before = silent->events().size();
    press(card("Desert")->BtnSelect());
    EXPECT_EQ(silent->events().size(), before);
    press(card("Normal")->BtnSelect());
    EXPECT_EQ(PrefsCenter::CoinsCount(), 50);
    EXPECT_TRUE(near(material("Materials/GrassUp").color(), kNormalUp));
    EXPECT_EQ(Log::errorCount(), 0u) << ::testing::PrintToString(Log::errors());
}

TEST_F(ThemeGameTest, ABalanceEqualToThePriceIsNotEnough) {
    useFixtureThemes();
    startGame();
    // The balance has to be above the price, not just equal to it. With 100 coins the purchase is
    // refused with one tick and the 100 stay; with 101 it goes through without a tick and 1 coin
    // is left.
    for (const auto& [coins, bought] : std::vector<std::pair<int, bool>>{{100, false}, {101, true}}) {
        SCOPED_TRACE(coins);
        // Puts the player back to owning only Normal, so the second case does not depend on how
        // the first one ended.
        PrefsCenter::SetIsThemeUnlock("desert", false);
        PrefsCenter::SelectTheme("normal");
        PrefsCenter::SetCoinsCount(coins);
        const int refusals = soundsOf("Sounds/tick");
        openShop();
        press(card("Desert")->BtnCoinsNeed());
        EXPECT_EQ(PrefsCenter::GetIsThemeUnlock("desert"), bought);
        EXPECT_EQ(PrefsCenter::CoinsCount(), bought ? 1 : coins);
        EXPECT_EQ(soundsOf("Sounds/tick") - refusals, bought ? 0 : 1);
    }
}

TEST_F(ThemeGameTest, ARelaunchKeepsTheBoughtTheme) {
    useFixtureThemes();
    // The store lies in a folder of its own, outside the copied resources, and must outlive both
    // launches.
    TempFolder data("theme-store");
    const std::string store = (data.path() / "prefs.sqlite3").string();
    startGame(store);
    PrefsCenter::SetCoinsCount(600);
    openShop();
    press(card("Winter")->BtnCoinsNeed());
    ASSERT_EQ(PrefsCenter::CurrentTheme(), "winter");
    // The first game has to end before the store is opened again. What the second launch knows can
    // then come only from the file: 600 coins less Winter's 500 leave the 100 expected below.
    stopGame();
    // The materials are the resources' own: a fresh engine loads them fresh from the files.
    startGame(store);
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "winter");
    EXPECT_EQ(PrefsCenter::CoinsCount(), 100);
    EXPECT_EQ(themes().ThemeSettings().CurrentTheme(), ThemesType::Winter);
    EXPECT_TRUE(near(material("Materials/GrassUp").color(), Color{0.9f, 0.95f, 1.0f, 1.0f}));
    EXPECT_EQ(card("Winter")->State(), UITheme::CardState::Selected);
    EXPECT_EQ(card("Normal")->State(), UITheme::CardState::Unlocked);
}

TEST_F(ThemeGameTest, AStoredCurrentThemeIsAppliedAtStart) {
    useFixtureThemes();
    // As --pref CurrentTheme=desert does it: stored before the scene starts.
    startGame({}, [] { PrefsCenter::SetCurrentTheme("desert"); });
    EXPECT_EQ(themes().ThemeSettings().CurrentTheme(), ThemesType::Desert);
    EXPECT_TRUE(near(material("Materials/GrassUp").color(), kDesertUp));
    // Changing the authored current theme while running applies it on the next frame.
    themes().ThemeSettings().SetCurrentTheme(ThemesType::Normal);
    // The authored value is not applied by the setter. The controller notices it differs from the
    // theme in use when the next frame runs, and then stores it as the player's current theme too.
    frame();
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "normal");
    EXPECT_TRUE(near(material("Materials/GrassUp").color(), kNormalUp));
}

// A stored theme whose file is gone, broken or refused: the free theme plays the run and says
// so once, while the player's choice and unlocks stay as stored, so the theme is back, still
// bought and selected, when its file is.
TEST_F(ThemeGameTest, AStoredThemeWithoutAUsableFileGetsTheFreeThemeAndStaysStored) {
    struct Case {
        const char* label;
        const char* stored;
        const char* desertFile;  // nullptr: the fixture's good one
        std::size_t fileLines;   // the file's own error line
    };
    std::string refused = TempFolder::read(kFixtureThemes / "Desert.json");
    refused.replace(refused.find("\"themeCost\": 100"), 17, "\"themeCost\": -100");
    // The last case keeps a pointer into the text of refused, so that string must stay alive and
    // unchanged for as long as the cases are used.
    const std::vector<Case> cases = {
        {"an unknown name", "volcano", nullptr, 0},
        {"a file that no longer reads", "desert", "{ \"name\": \"Desert\",", 1},
        {"a file refused for its values", "desert", refused.c_str(), 1},
    };
    TempFolder data("theme-stand-in");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        stopGame();
        // Each case has its own store file, named after its label, so the unlocks of one case
        // cannot show up in another. The same file is then used for both launches of the case.
        const std::string store = (data.path() / (std::string(c.label) + ".sqlite3")).string();
        {
            // An edited or older store: the bought theme is current, the free one never noted.
            engine::PrefStore prefs(store);
            // Written straight to a store that closes at the end of this block, before startGame
            // opens the same file. The block is needed so that two stores are not open on it at
            // once.
            prefs.setString(PrefsCenter::kCurrentTheme, c.stored);
            prefs.setInt(PrefsCenter::ThemeUnlockKey(c.stored), 1);
        }
        useFixtureThemes();
        if (c.desertFile)
            resources_->write("Settings/Themes/Desert.json", c.desertFile);
        Log::setEcho(false);
        Log::clear();
        startGame(store);
        // The extra frames make sure the message comes once for the whole start. If the controller
        // tried the stored theme again on each frame, the count below would grow.
        for (int i = 0; i < 3; ++i)
            frame();
        const std::vector<std::string> errors = Log::errors();
        // The file's own line, if it has one, plus one about the stored theme. The unknown name
        // gives 0 + 1 = 1 line and an unreadable or refused Desert.json gives 1 + 1 = 2. The line
        // about the stored theme comes last.
        ASSERT_EQ(errors.size(), c.fileLines + 1) << ::testing::PrintToString(errors);
        EXPECT_NE(errors.back().find(std::string("\"") + c.stored + "\""), std::string::npos)
            << errors.back();
        // Normal plays: its look, and coins worth something.
        EXPECT_TRUE(near(material("Materials/GrassUp").color(), kNormalUp));
        EXPECT_EQ(get<LevelsManager>()->CoinMin(), 1);
        EXPECT_EQ(get<LevelsManager>()->CoinMax(), 3);
        // Nothing the player owns is rewritten.
        EXPECT_EQ(PrefsCenter::CurrentTheme(), c.stored);
        EXPECT_TRUE(PrefsCenter::GetIsThemeUnlock(c.stored));
        // Playing the free theme in place of the stored one must not write an unlock for it. A
        // store that gained this key would no longer be as the player left it.
        EXPECT_FALSE(engine().prefs().hasKey(PrefsCenter::ThemeUnlockKey("normal")));
        // The shop shows Normal as the active one and the others as the store has them.
        openShop();
        EXPECT_EQ(card("Normal")->State(), UITheme::CardState::Selected);
        EXPECT_EQ(card("Winter")->State(), UITheme::CardState::Locked);
        // Opening the shop marks Normal as selected on its card, yet must not save that as the
        // player's choice.
        EXPECT_EQ(PrefsCenter::CurrentTheme(), c.stored);

        // The file comes back: the theme is there again, still bought and selected.
        stopGame();
        useFixtureThemes();
        Log::clear();
        startGame(store);
        // No file for volcano ever comes back, so only the two Desert cases can go on to check the
        // return of the theme.
        if (std::string(c.stored) == "desert") {
            EXPECT_EQ(Log::errorCount(), 0u) << ::testing::PrintToString(Log::errors());
            EXPECT_TRUE(near(material("Materials/GrassUp").color(), kDesertUp));
            EXPECT_EQ(PrefsCenter::CurrentTheme(), "desert");
            openShop();
            EXPECT_EQ(card("Desert")->State(), UITheme::CardState::Selected);
            // The free theme is the player's without a coin: selecting it back works at 0.
            ASSERT_EQ(PrefsCenter::CoinsCount(), 0);
            EXPECT_EQ(card("Normal")->State(), UITheme::CardState::Unlocked);
            press(card("Normal")->BtnSelect());
            EXPECT_EQ(PrefsCenter::CurrentTheme(), "normal");
            EXPECT_TRUE(near(material("Materials/GrassUp").color(), kNormalUp));
        }
    }
    Log::setEcho(true);
}

// A card's picture is read when the shop first shows it, not at start: a theme the player
// never looks at costs nothing, and a bad picture path says so once, when it is shown.
TEST_F(ThemeGameTest, ACardLoadsItsPictureWhenTheShopFirstShowsIt) {
    std::string winter = TempFolder::read(kFixtureThemes / "Winter.json");
    const std::string logo = "\"pathThemeLogo\": \"Assets/Vantry/Resources/Themes/Normal/back.png\"";
    // Only the logo path is changed; the rest of Winter stays usable, so the theme still gets a
    // card. If the fixture no longer held this exact text, find would give npos and replace would
    // throw, so a changed fixture cannot go unnoticed.
    winter.replace(winter.find(logo), logo.size(),
                   "\"pathThemeLogo\": \"Assets/Vantry/Resources/Themes/Winter/gone.png\"");
    useThemes({{"Normal.json", TempFolder::read(kFixtureThemes / "Normal.json")},
               {"Desert.json", TempFolder::read(kFixtureThemes / "Desert.json")},
               {"Winter.json", winter}});
    Log::setEcho(false);
    Log::clear();
    startGame();
    EXPECT_EQ(Log::errorCount(), 0u) << ::testing::PrintToString(Log::errors());
    EXPECT_FALSE(card("Desert")->ThemePic().valid());
    openShop();
    EXPECT_TRUE(card("Desert")->ThemePic().valid());
    // The resource name is the theme file's path without the Assets/Vantry/Resources/ in front and
    // the extension behind.
    EXPECT_EQ(card("Desert")->ThemePic().texture->name(), "Themes/Normal/back");
    EXPECT_FALSE(card("Winter")->ThemePic().valid());
    ASSERT_EQ(Log::errors().size(), 1u) << ::testing::PrintToString(Log::errors());
    EXPECT_NE(Log::errors()[0].find("Theme Winter: menuSettings.pathThemeLogo"), std::string::npos)
        << Log::errors()[0];
    // Shown again: the same picture, and no second line for the missing one.
    MenuEvent::BtnThemeBack();
    frame();
    MenuEventGameOver::BtnThemeshow();
    frame();
    ASSERT_EQ(menu().State(), MenuStates::ThemeShow);
    // The count was 1 after the first showing and has to be 1 still. A second line would mean that
    // the failed load is tried again each time the shop opens.
    EXPECT_EQ(Log::errorCount(), 1u) << ::testing::PrintToString(Log::errors());
    Log::setEcho(true);
}

// A theme one press in the shop can apply (bought, or affordable) has its pictures decoded on
// other threads while the shop shows, so the press does not decode them in one frame; one the
// balance cannot buy is left alone.
TEST_F(ThemeGameTest, TheShopDecodesAheadThePicturesOfThemesOnePressCanApply) {
    // Points a theme's pictures at a folder of its own. In the fixture the themes use Normal's
    // pictures, so Desert and Winter would share textures and their readiness could not be told
    // apart.
    auto own = [](std::string text, const std::string& folder) {
        const std::string normal = "Themes/Normal/";
        // The search goes on from the place just replaced and ends because the new text no longer
        // contains the old one. Passing "Normal" as the folder would therefore never end.
        for (std::size_t at = text.find(normal); at != std::string::npos; at = text.find(normal, at))
            text.replace(at, normal.size(), "Themes/" + folder + "/");
        return text;
    };
    useThemes({{"Normal.json", TempFolder::read(kFixtureThemes / "Normal.json")},
               {"Desert.json", own(TempFolder::read(kFixtureThemes / "Desert.json"), "Desert")},
               {"Winter.json", own(TempFolder::read(kFixtureThemes / "Winter.json"), "Winter")}});
    startGame();
    PrefsCenter::SetCoinsCount(150);  // Desert costs 100, Winter 500
    engine::Resources& resources = engine().resources();
    const char* pictures[] = {"back", "theme_obj", "environ", "flag", "hole_above", "hole_under",
                              "ball"};
    // Loading gives a texture without decoding its pixels, so asking for it here does not spoil
    // the check: Winter's textures are loaded the same way and are still not ready.
    auto picture = [&](const char* theme, const char* name) {
        auto texture = resources.load<engine::Texture>(std::string("Themes/") + theme + "/" + name);
        EXPECT_NE(texture, nullptr) << theme << "/" << name;
        return texture;
    };
    openShop();
    for (const char* name : pictures) {
        auto desert = picture("Desert", name);
        ASSERT_NE(desert, nullptr);
        // Waits up to 5000 delays of at least 1 ms. No frame runs meanwhile, so the decoding has
        // to finish without help from the main loop. A failed wait is reported by the expectation
        // below instead of hanging.
        for (int waited = 0; !desert->ready() && waited < 5000; ++waited)
            SDL_Delay(1);
        EXPECT_TRUE(desert->ready()) << "Desert/" << name;
        auto winter = picture("Winter", name);
        ASSERT_NE(winter, nullptr);
        // Checked after the wait for Desert, so a background decoding of Winter would have had
        // time to show itself.
        EXPECT_FALSE(winter->ready()) << "Winter/" << name;
    }

    press(card("Desert")->BtnCoinsNeed());
    frame();
    auto back = material("Materials/BackG").mainTexture();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), "Themes/Desert/back");
    EXPECT_TRUE(back->ready());  // the next drawing takes the pixels without decoding
    EXPECT_EQ(Log::errorCount(), 0u) << ::testing::PrintToString(Log::errors());
}

TEST_F(ThemeGameTest, TheGameOverSignFollowsAffordability) {
    useFixtureThemes();
    startGame();
    engine::SceneObject* sign = gameOverRecord().SignNewTheme();
    ASSERT_NE(sign, nullptr);
    struct Step {
        int coins;
        bool shown;
    };
    // Desert costs 100 and Winter 500; the sign needs a balance above a locked price.
    for (const Step& step : {Step{40, false}, Step{100, false}, Step{101, true}}) {
        SCOPED_TRACE(step.coins);
        PrefsCenter::SetCoinsCount(step.coins);
        // The game-over screen is entered again for every balance, so the sign is judged from the
        // coins set just before.
        MenuTestEvent::GameOver.invoke();
        frame();
        EXPECT_EQ(sign->activeInHierarchy(), step.shown);
    }
    // Once the affordable one is bought, the other is out of reach: no sign.
    PrefsCenter::SetCoinsCount(150);
    // Desert is bought from 150 coins, which leaves 50. Winter at 500 is then the only locked
    // theme and is out of reach.
    openShop();
    press(card("Desert")->BtnCoinsNeed());
    MenuEvent::BtnThemeBack();
    frame();
    ASSERT_EQ(menu().State(), MenuStates::GameOver);
    EXPECT_FALSE(sign->activeInHierarchy());
}

TEST_F(ThemeGameTest, TheRemoteStepsTheStripByOneCardAndConfirmPressesTheChosenCard) {
    useFixtureThemes();
    startGame();
    PrefsCenter::SetCoinsCount(150);
    openShop();
    engine::UiRect* strip = get<UIThemesSpawner::SceneObjSettings>()->ThemesContent();
    // The strip's position is compared with this starting value and not with fixed numbers, so the
    // test depends only on the distance between cards.
    const float start = strip->anchoredPosition().x;
    auto fingerOn = [this](const std::string& name) {
        return card(name)->FingerObj()->activeSelf();
    };
    EXPECT_TRUE(fingerOn("Normal"));
    // The report lists what can be clicked: the chosen card whole, its neighbour by the part
    // the strip shows, nothing of the cards beyond.
    auto buttons = [this] {
        // Keyed by the report's names, which join the theme and the button, as in
        // "Desert/BtnCoinsNeed". The map is built anew on each call, because every step changes
        // what the strip shows.
        std::map<std::string, MenuView::Button> out;
        for (const MenuView::Button& b : DescribeMenu(menu(), RecordRefs{}).buttons)
            out[b.name] = b;
        return out;
    };
    {
        auto shown = buttons();
        // These are assertions because the square brackets below would quietly add an empty button
        // for a missing name, and the size checks would then compare zeros.
        ASSERT_TRUE(shown.count("Normal/BtnSelect"));
        ASSERT_TRUE(shown.count("Desert/BtnCoinsNeed"));
        EXPECT_FALSE(shown.count("Winter/BtnCoinsNeed"));
        EXPECT_GT(shown["Normal/BtnSelect"].w, shown["Desert/BtnCoinsNeed"].w);
        EXPECT_LE(shown["Desert/BtnCoinsNeed"].x + shown["Desert/BtnCoinsNeed"].w, 960);
    }
    // The chosen card's centre on screen stays where the first one was.
    const float firstX = card("Normal")->RectTrans()->screenRect().x;
    key(Key::Left);  // at the first card: nothing moves
    EXPECT_FLOAT_EQ(strip->anchoredPosition().x, start);
    key(Key::Right);
    // One card is 500 units wide with its gap, so each step to the right moves the strip 500 to
    // the left.
    EXPECT_FLOAT_EQ(strip->anchoredPosition().x, start - 500.0f);
    EXPECT_TRUE(fingerOn("Desert"));
    EXPECT_FALSE(fingerOn("Normal"));
    // The chosen card must land where the first one stood. This holds only while the strip's step
    // equals the real distance between cards, so the two have to be changed together.
    EXPECT_NEAR(card("Desert")->RectTrans()->screenRect().x, firstX, 1.0f);
    EXPECT_TRUE(buttons().count("Winter/BtnCoinsNeed"));
    key(Key::Right);
    key(Key::Right);  // at the last card: nothing moves
    // Three presses to the right in all, but the strip has moved only 2 x 500: with three cards
    // the last one is reached after two steps, and the third press is ignored.
    EXPECT_FLOAT_EQ(strip->anchoredPosition().x, start - 1000.0f);
    EXPECT_TRUE(fingerOn("Winter"));
    key(Key::Left);
    // Confirm on a locked card is its price button: a purchase.
    key(Key::Joy1Button0);
    // The step back to the left put Desert under the finger, so the purchase is Desert's: 150 -
    // 100 = 50 coins.
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "desert");
    EXPECT_EQ(PrefsCenter::CoinsCount(), 50);
    // On an unlocked card it is the select button.
    key(Key::Left);
    key(Key::A);
    EXPECT_EQ(PrefsCenter::CurrentTheme(), "normal");
    EXPECT_EQ(PrefsCenter::CoinsCount(), 50);
    EXPECT_EQ(menu().State(), MenuStates::ThemeShow);
    // The back key leaves the shop for the game-over screen.
    key(Key::Escape);
    EXPECT_EQ(menu().State(), MenuStates::GameOver);
}

TEST_F(ThemeGameTest, WithoutAUsableThemeTheSceneKeepsItsLookAndTheShopIsEmpty) {
    for (const auto& files : std::vector<std::map<std::string, std::string>>{
             {}, {{"Bad.json", "{ not json"}}}) {
        SCOPED_TRACE(files.size());
        stopGame();
        useThemes(files);
        Log::setEcho(false);
        Log::clear();
        startGame();
        // Read after the start, so this is the scene's own colour with no theme applied. The check
        // at the end shows that neither the signal nor the confirm key changed it.
        const Color authored = material("Materials/GrassUp").color();
        std::vector<std::string> errors = Log::errors();
        const std::size_t fileLines = files.size();
        // One line for each broken file and one saying that no theme is usable: 1 line for the
        // empty folder, 2 with Bad.json.
        ASSERT_EQ(errors.size(), fileLines + 1) << ::testing::PrintToString(errors);
        EXPECT_NE(errors.back().find("no usable theme file"), std::string::npos);
        EXPECT_TRUE(themes().ListThemes().empty());
        openShop();
        EXPECT_EQ(card("Normal"), nullptr);
        // Selecting or buying reaches nothing.
        get<MenuHandler>();
        // There is no card to press, so the selection is sent as the signal a card would cause. It
        // names an unknown theme and must end in one error line, without a crash and without a
        // stored choice.
        game_->container()->signal<SignalThemeSelect>().Fire("Normal");
        key(Key::A);
        for (int i = 0; i < 30; ++i)
            frame();
        EXPECT_EQ(material("Materials/GrassUp").color(), authored);
        EXPECT_EQ(PrefsCenter::CurrentTheme(), "");
        EXPECT_EQ(Log::errorCount(), fileLines + 2);  // the unknown theme's one line
        Log::setEcho(true);
    }
}

// Asset paths a theme may hold that cannot be used: each gives one error line, and the
// material keeps the picture it had.
TEST_F(ThemeGameTest, AnUnusableAssetPathIsOneErrorLineAndKeepsThePicture) {
    struct Case {
        const char* label;
        // The text goes into the theme file as it is, so a NUL is written as the JSON escape for
        // it and becomes a real NUL byte only when the file is parsed.
        const char* path;  // as written in the JSON text
        const char* line;
        // What stands at the path in the resources, made before the game starts.
        void (*make)(const std::filesystem::path& resources) = nullptr;
    };
    const std::vector<Case> cases = {
        {"leaves the folder", "Assets/Vantry/Resources/../../secret.png", "outside the resources"},
        {"not under the resources", "/etc/hosts.png", "names no file under"},
        {"missing", "Assets/Vantry/Resources/Textures/nothing.png", "names a missing file"},
        {"wrong type", "Assets/Vantry/Resources/Sounds/click.ogg", "is a AudioClip, not a Texture"},
        {"a directory", "Assets/Vantry/Resources/Textures/folder.png",
         "\"Assets/Vantry/Resources/Textures/folder.png\" names a directory, not a file",
         [](const std::filesystem::path& r) {
             std::filesystem::create_directories(r / "Textures/folder.png");
         }},
        {"a FIFO", "Assets/Vantry/Resources/Textures/pipe.png", "names a FIFO, not a file",
         [](const std::filesystem::path& r) {
             ASSERT_EQ(mkfifo((r / "Textures/pipe.png").c_str(), 0600), 0);
         }},
        {"a symlink loop", "Assets/Vantry/Resources/Textures/loop.png",
         "names a symlink loop, not a file",
         [](const std::filesystem::path& r) {
             // The link names itself, so following it never arrives at a file and the system gives
             // up with an error.
             std::filesystem::create_symlink("loop.png", r / "Textures/loop.png");
         }},
        {"too large a picture", "Assets/Vantry/Resources/Textures/huge.png",
         "is 4097x2 px; a picture may be at most 4096 px a side",
         [](const std::filesystem::path& r) {
             // One pixel over the limit in width and only two rows high, so the picture is refused
             // for its side length while it stays small on disk.
             SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 4097, 2, 32, SDL_PIXELFORMAT_RGBA32);
             ASSERT_NE(big, nullptr);
             ASSERT_EQ(IMG_SavePNG(big, (r / "Textures/huge.png").c_str()), 0);
             SDL_FreeSurface(big);
         }},
        // Before the resources folder, where the name is cut off and nothing else would see it.
        {"a NUL byte", "Assets\\u0000/Vantry/Resources/Themes/Normal/back.png",
         "\"Assets\\0/Vantry/Resources/Themes/Normal/back.png\" holds a NUL byte"},
        {"a NUL byte inside the name", "Assets/Vantry/Resources/Themes/Normal/back\\u0000.png",
         "back\\0.png\" holds a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        stopGame();
        std::error_code ignored;
        // Clears what the previous case planted, so each case has just its own bad entry. Most of
        // these do not exist on a given pass, which is no error. A link is removed itself, without
        // being followed.
        for (const char* made : {"Textures/folder.png", "Textures/pipe.png", "Textures/loop.png",
                                 "Textures/huge.png"})
            std::filesystem::remove_all(resources_->path() / made, ignored);
        if (c.make)
            c.make(resources_->path());
        std::string desert = TempFolder::read(kFixtureThemes / "Desert.json");
        const std::string good = "Assets/Vantry/Resources/Themes/Normal/back.png";
        // Only the first place where the path occurs is replaced. The checks below look at
        // Materials/BackG, so in Desert.json that first place has to be the background's.
        desert.replace(desert.find(good), good.size(), c.path);
        useThemes({{"Normal.json", TempFolder::read(kFixtureThemes / "Normal.json")},
                   {"Desert.json", desert}});
        startGame();
        const auto before = material("Materials/BackG").mainTexture();
        ASSERT_NE(before, nullptr);
        // Cleared after the game has started, so only lines caused by changing the theme are
        // counted.
        Log::setEcho(false);
        Log::clear();
        game_->container()->signal<SignalThemeSelect>().Fire("Desert");
        Log::setEcho(true);
        const std::vector<std::string> errors = Log::errors();
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
        // Compares the texture objects and not their names: the material must still hold the very
        // picture it had before the change.
        EXPECT_EQ(material("Materials/BackG").mainTexture(), before);
        // The rest of the theme is applied.
        EXPECT_TRUE(near(material("Materials/BackG").color(), kDesertBack));
        EXPECT_TRUE(near(material("Materials/GrassUp").color(), kDesertUp));
    }
}

// ---------------------------------------------------------------------------------------------
// A purchase is one commit

namespace {

// Large enough that the buyer does not run out, and still within an int. Prices rise by 1 each
// time, so even 1800 purchases cost only 1800 x 1801 / 2 = 1620900 coins.
constexpr int kStartCoins = 1000000000;

std::string themeNameOf(int i) {
    return "Theme" + std::to_string(i);
}

// Buys Theme1, Theme2, ... (price i each) on the store at `path`, reporting each i once it
// reads back, until killed.
[[noreturn]] void runBuyer(const std::string& path, int first, int out) {
    // The child opens a store of its own after the fork. An SQLite connection must not be carried
    // over into a forked process, which is why the parent has none open at that moment.
    engine::PrefStore store(path);
    // Leaves with _exit so that the copy of the test process runs no exit handlers and flushes no
    // output inherited from the parent. Each failure has its own code, which the parent prints in
    // its message.
    if (store.path() != path)
        _exit(2);
    PrefsCenter::Attach(store);
    for (int i = first; i < first + 1000000; ++i) {
        if (!PrefsCenter::BuyTheme(themeNameOf(i), i))
            _exit(3);
        // Reported only after BuyTheme has returned, so each number the parent reads stands for a
        // finished purchase. An int is far smaller than the size up to which pipe writes are
        // atomic, so a kill cannot leave half a number behind.
        if (write(out, &i, sizeof i) != static_cast<ssize_t>(sizeof i))
            _exit(4);
    }
    _exit(0);
}

}  // namespace

// A child process buys themes as fast as it can and is killed at a random moment. The parent then
// opens the same store and checks that unlocks, coins and the current theme agree. Each of the
// three rounds goes on from the state the last one left.
TEST(ThemePurchase, AKillNeverLosesTheCoinsOrGivesAThemeAway) {
    TempFolder folder("theme-purchase");
    const std::string path = (folder.path() / "prefs.sqlite3").string();
    {
        // This store is closed at the end of the block, before the first fork. The stores opened
        // in the loop likewise end with their round.
        engine::PrefStore store(path);
        store.setInt(PrefsCenter::kCoinsCount, kStartCoins);
    }
    const unsigned seed = std::random_device{}();
    // The seed is printed on a failure, so the same targets and delays can be tried again,
    // although the exact moment of the kill still depends on the machine.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int first = 1;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            // Never returns, so the child cannot fall through into the parent's checks below.
            runBuyer(path, first, fds[1]);
        }
        // The parent must give up its copy of the writing end. Otherwise the pipe would stay open
        // after the child's death, and the loop that drains it would wait for ever instead of
        // seeing its end.
        close(fds[1]);
        const int target = std::uniform_int_distribution<int>(50, 600)(rng);
        // Starts at the last theme owned before this round, so the checks below also hold if
        // nothing at all is reported.
        int received = 0, value = 0, last = first - 1;
        while (received < target && read(fds[0], &value, sizeof value) == sizeof value) {
            last = value;
            ++received;
        }
        // A delay of 0 to 400 microseconds moves the kill away from the moment of a report, so
        // over the rounds it can fall at different points within a purchase.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<>(0, 400)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child has to die from the signal. If it ended with an exit code instead, a purchase,
        // the store or the pipe failed, and the checks below would mean nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "buyer stopped on its own, status " << status;
        // The child may have reported more purchases between the last read and the kill. Those
        // numbers are still in the pipe and count as reported, so last has to include them.
        while (read(fds[0], &value, sizeof value) == sizeof value)
            last = value;
        close(fds[0]);

        engine::PrefStore store(path);
        ASSERT_EQ(store.path(), path);
        PrefsCenter::Attach(store);
        // Every theme bought so far, in order, with nothing half-done after it.
        int owned = 0;
        long long spent = 0;
        // Theme i costs i coins, so the sum is the whole price of the themes owned. With 3 owned
        // it is 1 + 2 + 3 = 6, and the balance must be 999999994. The count starts at Theme1 and
        // covers all the rounds so far.
        while (PrefsCenter::GetIsThemeUnlock(themeNameOf(owned + 1))) {
            ++owned;
            spent += owned;
        }
        EXPECT_GE(owned, last) << "a reported purchase was lost";
        // One more than reported is allowed, for a kill that falls after the purchase is stored
        // but before its number is written to the pipe. Two more cannot happen, because the buyer
        // reports each one before starting the next.
        EXPECT_LE(owned, last + 1);
        // The loop above stopped at the first theme not owned. This looks one further, for an
        // unlock that was stored ahead of its turn.
        EXPECT_FALSE(PrefsCenter::GetIsThemeUnlock(themeNameOf(owned + 2)));
        EXPECT_EQ(PrefsCenter::CoinsCount(), kStartCoins - spent);
        // The current theme is stored together with the unlock and the price, so it has to be the
        // last theme owned and never one whose purchase did not finish.
        EXPECT_EQ(PrefsCenter::CurrentTheme(), PrefsCenter::ToLower(themeNameOf(owned)));
        // The store is destroyed at the end of this round, so PrefsCenter has to let go of it
        // first.
        PrefsCenter::Detach();
        // The next buyer starts at the first theme not owned, which may be one later than the last
        // one reported.
        first = owned + 1;
    }
}
