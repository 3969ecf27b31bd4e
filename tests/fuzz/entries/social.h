#pragma once

// The local social service's file in the data folder: opened, signed in to, and one score
// and one progress report saved over it.
#include "../fuzz_support.h"
#include "game/services/local_social_service.h"

namespace fuzz {

inline void socialEntry(std::string_view input) {
    beginInput();
    auto file = writeFresh("data/social.json", input);
    Vantry::LocalSocialService service(file, [] {});
    using Opened = engine::RecordFile::Opened;
    if (service.OpenedAs() == Opened::MovedAside || service.OpenedAs() == Opened::Kept)
        requireErrorLine();
    service.Authenticate([](bool) {});
    service.ReportScore(7, "best_level", [](bool) {});
    service.ReportProgress("first_hole", 50.0, [](bool) {});
    // What was saved reads back as it was kept.
    Vantry::LocalSocialService reread(file, [] {});
    if (reread.OpenedAs() != Opened::Loaded || reread.BestScore("best_level") < 7)
        broken("a saved score did not read back");
}

}  // namespace fuzz
