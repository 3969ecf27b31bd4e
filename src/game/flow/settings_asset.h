#pragma once

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"

namespace Vantry {

// Reads a tuning asset (a JSON text resource) into a fresh installer of its records. A missing
// asset is one error line naming it (`what` says whose settings they are); a malformed one, or
// a field of the wrong kind, is reported by the reader. Either way the records not read keep
// their built-in defaults, so the game still starts.
template <class Installer>
std::shared_ptr<Installer> ReadSettingsAsset(engine::Resources& resources,
                                             const std::string& name, const std::string& what) {
    auto installer = std::make_shared<Installer>();
    auto text = resources.load<engine::TextAsset>(name);
    if (!text) {
        engine::Log::error(what + " \"" + name + "\" are missing; built-in defaults are used");
        return installer;
    }
    engine::readRecordText(text->text(), *installer, name + ".json");
    return installer;
}

}  // namespace Vantry
