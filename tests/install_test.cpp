// Installs this build into a fresh prefix with `cmake --install`, the way a packager or
// `make install` does, then checks what landed where and that the installed game runs on its
// own, from another working folder, with no part of the build tree to lean on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "shell_text.h"

namespace {

namespace fs = std::filesystem;

const std::string kAppId = VANTRY_APP_ID;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command in `folder`, its output and errors kept apart.
Outcome runIn(const fs::path& folder, const std::string& command, const fs::path& scratch) {
    const fs::path out = scratch / "run.out";
    const fs::path err = scratch / "run.err";
    const std::string line = "cd " + quote(folder.string()) + " && " + command + " >" +
                             quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null";
    Outcome run;
    const int raw = std::system(line.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = TempFolder::read(out);
    run.err = TempFolder::read(err);
    return run;
}

bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The lines of `text` that the game's log writes for an error.
std::vector<std::string> errorLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("error: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// Width and height from a PNG's header, or 0x0 when the file is not a PNG.
std::array<std::uint32_t, 2> pngSize(const fs::path& file) {
    const std::string bytes = TempFolder::read(file);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// The value of `key` in the [Desktop Entry] group.
std::string desktopValue(const std::string& entry, const std::string& key) {
    std::istringstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

// One install shared by the cases of a process; each ctest run makes its own prefix.
class InstalledGame : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root_ = std::make_unique<TempFolder>("install");
        fs::create_directories(prefix());
        fs::create_directories(elsewhere());
        if (!outsidePrefix().empty())
            return;
        // DESTDIR would send the files away from the prefix.
        install_ = runIn(root_->path(),
                         "env -u DESTDIR " + quote(VANTRY_CMAKE_COMMAND) + " --install " +
                             quote(VANTRY_BUILD_DIR) + " --prefix " + quote(prefix().string()),
                         root_->path());
    }
    static void TearDownTestSuite() { root_.reset(); }

    void SetUp() override {
        if (const std::string dir = outsidePrefix(); !dir.empty())
            GTEST_SKIP() << dir << " is absolute: this layout installs outside any prefix";
        ASSERT_EQ(install_.status, 0) << install_.out << install_.err;
    }

    // A folder of the configured layout that a prefix does not move, or "".
    static std::string outsidePrefix() {
        for (const char* dir : {VANTRY_INSTALL_BINDIR, VANTRY_INSTALL_DATAROOT, VANTRY_INSTALL_DATA,
                                VANTRY_INSTALL_DOC})
            if (fs::path(dir).is_absolute())
                return dir;
        return {};
    }

    static fs::path prefix() { return root_->path() / "prefix"; }
    static fs::path elsewhere() { return root_->path() / "elsewhere"; }
    static fs::path share() { return prefix() / VANTRY_INSTALL_DATAROOT; }
    static fs::path binary() { return prefix() / VANTRY_INSTALL_BINDIR / "vantry-golf"; }
    static fs::path desktopFile() { return share() / "applications" / (kAppId + ".desktop"); }
    static fs::path metainfoFile() { return share() / "metainfo" / (kAppId + ".metainfo.xml"); }

    static std::unique_ptr<TempFolder> root_;
    static Outcome install_;
};

std::unique_ptr<TempFolder> InstalledGame::root_;
Outcome InstalledGame::install_;

TEST_F(InstalledGame, PutsEveryFileInItsStandardPlace) {
    const fs::path source = VANTRY_SOURCE_DIR;
    const fs::path icons = share() / "icons" / "hicolor";
    const fs::path doc = prefix() / VANTRY_INSTALL_DOC;
    for (const fs::path& file :
         {binary(), desktopFile(), metainfoFile(), icons / "scalable/apps" / (kAppId + ".svg"),
          doc / "LICENSE", doc / "WenQuanYiMicroHei-LICENSE"})
        EXPECT_TRUE(fs::is_regular_file(file)) << file << " is missing";
    EXPECT_EQ(fs::status(binary()).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(TempFolder::read(doc / "LICENSE"), TempFolder::read(source / "LICENSE"));

    // Each size folder holds a picture of that size, not a copy of another.
    for (std::uint32_t size : {64u, 128u, 256u}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path png = icons / folder / "apps" / (kAppId + ".png");
        EXPECT_EQ(pngSize(png), (std::array<std::uint32_t, 2>{size, size})) << png;
    }

    // The data arrives whole and byte for byte.
    const fs::path assets = source / "Assets";
    const fs::path installed = prefix() / VANTRY_INSTALL_DATA / "Assets";
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const fs::path copy = installed / fs::relative(entry.path(), assets);
        ASSERT_TRUE(fs::is_regular_file(copy)) << copy << " is missing";
        EXPECT_EQ(TempFolder::read(copy), TempFolder::read(entry.path())) << copy;
    }
    EXPECT_GT(files, 0u);
}

// The desktop entry's own command, found on PATH, and a link to the binary from a folder of
// the player's: either way the game finds its data from where the binary really is.
TEST_F(InstalledGame, RunsSixtyHeadlessFramesFromAnotherFolderWithNoErrorLine) {
    const std::string exec = desktopValue(TempFolder::read(desktopFile()), "Exec");
    ASSERT_FALSE(exec.empty());
    const fs::path link = root_->path() / "links" / "golf";
    fs::create_directories(link.parent_path());
    fs::create_symlink(binary(), link);

    struct Case {
        const char* name;
        std::string command;
    };
    const Case cases[] = {
        {"the desktop entry's Exec on PATH",
         "env PATH=" + quote(binary().parent_path().string()) + ":\"$PATH\" " + exec},
        {"a link in another folder", quote(link.string())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = root_->path() / "data";
        const fs::path report = root_->path() / "report.json";
        fs::remove_all(data);
        fs::remove(report);
        const Outcome run = runIn(elsewhere(),
                                  c.command + " --headless --frames 60 --data-dir " +
                                      quote(data.string()) + " --report " + quote(report.string()),
                                  root_->path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(errorLines(run.err), std::vector<std::string>{}) << run.err;
        nlohmann::json r = nlohmann::json::parse(TempFolder::read(report), nullptr, false);
        ASSERT_TRUE(r.is_object()) << "no report";
        EXPECT_EQ(r["frame"], 60);
        EXPECT_EQ(r["log"]["errors"], nlohmann::json::array());
        // The course was loaded from the installed data, so a hole is in play.
        EXPECT_FALSE(r["level"]["current"].is_null()) << r["level"];
        EXPECT_TRUE(fs::is_regular_file(data / "prefs.sqlite3"));
        EXPECT_EQ(TempFolder::names(elsewhere()), std::vector<std::string>{})
            << "the game wrote into its working folder";
    }
}

TEST_F(InstalledGame, DesktopEntryValidatesAndNamesTheInstalledIcon) {
    const std::string entry = TempFolder::read(desktopFile());
    EXPECT_EQ(desktopValue(entry, "Icon"), kAppId);
    if (!onPath("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian: desktop-file-utils)";
    const Outcome run =
        runIn(elsewhere(), "desktop-file-validate " + quote(desktopFile().string()), root_->path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out + run.err, "");
}

TEST_F(InstalledGame, MetainfoValidatesAndCarriesThisVersion) {
    const std::string metainfo = TempFolder::read(metainfoFile());
    EXPECT_NE(metainfo.find("<id>" + kAppId + "</id>"), std::string::npos);
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<release version=\"" VANTRY_VERSION "\""), std::string::npos)
        << metainfo;
    if (!onPath("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed (Debian: appstream)";
    const Outcome run =
        runIn(elsewhere(), "appstreamcli validate --no-net " + quote(metainfoFile().string()),
              root_->path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

}  // namespace
