/*
 * Screens a link and passes it to the system, keeping a record of the outcome. Outside the
 * sandbox, Open runs the text through Refusal, gives what passes to the current opener, and turns
 * a refusal or a failed opening into an error line; either way the ServiceLog gets an entry. The
 * opener lives in a function-local static, made as the desktop form on first use and replaced
 * through SetCurrent.
 */
#include "game/services/url_opener.h"

#include <array>

#include "engine/core/log.h"
#include "game/services/desktop_url_opener.h"
#include "game/services/service_log.h"
#include "game/services/service_sandbox.h"

namespace Vantry {
namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"http", "https", "market"};

std::shared_ptr<UrlOpener>& current() {
    static std::shared_ptr<UrlOpener> opener = std::make_shared<DesktopUrlOpener>();
    return opener;
}

// Only a is folded, so b must already be in lower case: "HTTPS" matches "https", but not the other
// way round.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i])
            return false;
    }
    return true;
}

// Printable for an error line: control bytes as \xNN, and not too long.
std::string shown(std::string_view url) {
    constexpr std::size_t kMaxShown = 200;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // The limit counts input bytes, not output: 201 newlines become 800 characters (200 times
    // \x0a) and then the dots.
    for (std::size_t i = 0; i < url.size() && i < kMaxShown; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > kMaxShown)
        out += "...";
    return out;
}

}  // namespace

std::string UrlOpener::Refusal(std::string_view url) {
    if (url.empty())
        return "it is empty";
    // Read as unsigned because, where char is signed, the bytes of a UTF-8 letter would be
    // negative and pass for control characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f)
            return "it holds a control character";
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos)
        return "it has no scheme";
    if (colon + 1 == url.size())
        return "it names nothing after its scheme";
    std::string_view scheme = url.substr(0, colon);
    for (std::string_view allowed : kSchemes)
        if (equalsIgnoringCase(scheme, allowed))
            return {};
    return "only http, https and market links are opened";
}

bool UrlOpener::Open(const std::string& url) {
    // Comes before everything else, so a sandboxed call neither checks nor logs the link and
    // reports it as not opened.
    if (ServiceSandbox::Active())
        return false;
    std::string why = Refusal(url);
    if (why.empty())
        why = Current()->OpenUrl(url);
    bool opened = why.empty();
    if (!opened)
        engine::Log::error("Cannot open the link \"" + shown(url) + "\": " + why);
    ServiceLog::Instance().AddUrl(url, opened);
    return opened;
}

// Returns a copy of the pointer, which keeps the opener alive through a call even if SetCurrent
// replaces it meanwhile.
std::shared_ptr<UrlOpener> UrlOpener::Current() {
    return current();
}

void UrlOpener::SetCurrent(std::shared_ptr<UrlOpener> opener) {
    current() = opener ? std::move(opener) : std::make_shared<DesktopUrlOpener>();
}

}  // namespace Vantry
