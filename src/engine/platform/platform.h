#pragma once

#include <filesystem>
#include <string>

namespace engine {

// What the game asks of the system it runs on besides drawing, sound and input: where the
// player's data folder is, which platform this is, and handing a URL to the system's handler.
// The application sets the folder and the URL mode when it starts; tests set them themselves.

// The player's data folder of this run; empty until the application (or a test) sets it.
void setDataFolder(std::filesystem::path folder);
const std::filesystem::path& dataFolder();

// Where shared pictures go this run; empty (the default) means the player's own pictures
// folder. A replay sets a folder of its own, so that it never adds to the player's pictures.
void setPicturesFolder(std::filesystem::path folder);
const std::filesystem::path& picturesFolder();

// How URLs leave the game. Record, the default, starts nothing: headless runs and tests only
// note that the URL was handed over. System gives it to the system's handler (a browser, the
// store app); the application chooses it when it has opened a window.
enum class UrlMode { Record, System };
void setUrlMode(UrlMode mode);
UrlMode urlMode();

enum class UrlOpenResult { Opened, Recorded, Failed };

// Hands the URL to the system's handler in System mode, or only notes it in Record mode.
// Failed, with why in `error`, when the handler refuses it, and always for an empty URL or
// one holding a control character (never passed on). Which schemes are acceptable is the
// caller's policy.
UrlOpenResult openUrl(const std::string& url, std::string& error);

// True on iOS builds (identifiers and store pages differ there).
bool runningOnIos();

// The game's version ("0.1.0"): the one string `--version` prints and the game compares.
const char* applicationVersion();

}  // namespace engine
