#pragma once

#include "game/services/url_opener.h"

namespace Vantry {

// Opens URLs through the engine (SDL's URL opener). In a headless run the engine starts no
// browser and only reports the URL as handed over.
class DesktopUrlOpener final : public UrlOpener {
  public:
    std::string OpenUrl(const std::string& url) override;
};

}  // namespace Vantry
