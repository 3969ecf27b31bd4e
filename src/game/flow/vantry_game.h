#pragma once

#include <memory>
#include <utility>

#include "engine/app/game_module.h"

namespace engine {
class Container;
class Engine;
}  // namespace engine

namespace Vantry {

class GameServices;
class MenuSettingsInstaller;
class VantrySettingsInstaller;

// The game as the application runs it: loads the one scene "Scenes/Main", lets its installers
// and the settings asset bind every service, builds and initialises them, ticks them every
// frame and disposes them when the application quits.
class VantryGame final : public engine::GameModule {
  public:
    static inline const char* const kSceneName = "Scenes/Main";

    VantryGame();
    ~VantryGame() override;

    void start(engine::Engine& engine) override;
    void tick() override;
    void stop() override;

    // The running container (nullptr before start and after a failed start), for reports and
    // tests.
    engine::Container* container() const { return container_.get(); }

    // The player services to bind in place of the local ones; before start (tests).
    void SetServices(std::shared_ptr<GameServices> services) { services_ = std::move(services); }

  private:
    std::unique_ptr<engine::Container> container_;
    std::shared_ptr<VantrySettingsInstaller> settings_;
    std::shared_ptr<MenuSettingsInstaller> menuSettings_;
    std::shared_ptr<GameServices> services_;
};

}  // namespace Vantry
