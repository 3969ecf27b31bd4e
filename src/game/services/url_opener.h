#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Vantry {

// Opens web and store pages named by the game's data (the like link, the rate-us store page)
// with the system's handler. Open() is the one way in: it lets through only http, https and
// market URLs (the scheme in any case), so data can never make the system run a file, a
// script or an app intent, and it writes every URL with what became of it to the ServiceLog.
// A URL that is refused or cannot be opened is one error line. The form in use does the
// opening; on desktop (and on Android, where SDL starts an ACTION_VIEW intent) it is
// DesktopUrlOpener.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;

    // Hands an already checked URL to the system; "" when it went, else why not.
    virtual std::string OpenUrl(const std::string& url) = 0;

    // Checks, opens and logs. True when the URL was handed over (a headless run only notes it).
    static bool Open(const std::string& url);
    // "" when the URL may be opened, else why not.
    static std::string Refusal(std::string_view url);

    static std::shared_ptr<UrlOpener> Current();
    // nullptr goes back to the desktop form.
    static void SetCurrent(std::shared_ptr<UrlOpener> opener);
};

}  // namespace Vantry
