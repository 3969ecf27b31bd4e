/*
 * Keeps the folders and the URL mode as process-wide values, each a static inside its own
 * accessor, which the setters overwrite. Opening a URL checks its text first and the mode second,
 * so a Record run rejects the same malformed URLs as a System run. Only then does SDL get it.
 */
#include "engine/platform/platform.h"

#include <SDL.h>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {
namespace {

// Built on the first call, so static initialisers elsewhere can use it too.
std::filesystem::path& folder() {
    static std::filesystem::path current;
    return current;
}

std::filesystem::path& pictures() {
    static std::filesystem::path current;
    return current;
}

UrlMode& mode() {
    static UrlMode current = UrlMode::Record;
    return current;
}

bool hasControlCharacter(const std::string& text) {
    // Unsigned, so that a UTF-8 byte such as 0xC3 compares as 195, not as a negative below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

}  // namespace

void setDataFolder(std::filesystem::path path) {
    folder() = std::move(path);
}

const std::filesystem::path& dataFolder() {
    return folder();
}

void setPicturesFolder(std::filesystem::path path) {
    pictures() = std::move(path);
}

const std::filesystem::path& picturesFolder() {
    return pictures();
}

void setUrlMode(UrlMode m) {
    mode() = m;
}

UrlMode urlMode() {
    return mode();
}

UrlOpenResult openUrl(const std::string& url, std::string& error) {
    error.clear();
    if (url.empty()) {
        error = "the URL is empty";
        return UrlOpenResult::Failed;
    }
    // A NUL would cut the URL short on its way out; other control characters have no place
    // in a URL and could be taken for separators by the handler.
    if (hasControlCharacter(url)) {
        error = "the URL holds a control character";
        return UrlOpenResult::Failed;
    }
    if (mode() == UrlMode::Record)
        return UrlOpenResult::Recorded;
    if (SDL_OpenURL(url.c_str()) != 0) {
        error = SDL_GetError();
        // Failed carries a reason even when SDL gives none.
        if (error.empty())
            error = "the system has no handler for it";
        return UrlOpenResult::Failed;
    }
    return UrlOpenResult::Opened;
}

// TARGET_OS_IPHONE is defined as 0 on macOS, so its value is tested.
bool runningOnIos() {
#if defined(__APPLE__) && TARGET_OS_IPHONE
    return true;
#else
    return false;
#endif
}

const char* applicationVersion() {
    return VANTRY_VERSION;
}

}  // namespace engine
