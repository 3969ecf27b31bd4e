#include "engine/app/engine.h"

#include <nlohmann/json.hpp>

namespace engine {

Engine::Engine(std::filesystem::path resourcesRoot, PrefStore prefs)
    : prefs_(std::move(prefs)),
      resources_(std::move(resourcesRoot)),
      loop_(scene_, routines_, tweens_),
      previous_(current_) {
    current_ = this;
}

Engine::~Engine() {
    // Routines and tweens first: their frames may hold objects of the scene.
    routines_.stopAll();
    tweens_.killAll();
    scene_.clear();
    current_ = previous_;
}

void Engine::fillReport(nlohmann::json& report) const {
    for (const ReportSection& section : reportSections_)
        section(report);
}

}  // namespace engine
