#pragma once

#include <memory>
#include <utility>

#include "engine/app/game_module.h"

namespace engine {
class Container;
class Engine;
}  // namespace engine

namespace Vantry {

class AutoplayPlayer;
class MenuSettingsInstaller;
class VantrySettingsInstaller;

// A service the engine owns, handed out as a shared_ptr that takes no share of it: it is valid
// while the engine is.
template <class T>
std::shared_ptr<T> Borrowed(T& service) {
    return std::shared_ptr<T>(std::shared_ptr<T>(), &service);
}

// Binds the engine services game classes take, as instances the engine keeps owning: the
// scene, the routine and tween runners, the component types prefab files may name, the
// resources and the command hooks. The container must go before the engine.
void BindEngineServices(engine::Container& container, engine::Engine& engine);

// Binds the toast drawn over the game (made the current toast while it lives) and the
// press-back-twice exit over AppExit, which must be bound.
void BindToastAndBackExit(engine::Container& container);

// The game as the application runs it: loads the one scene "Scenes/Main", binds the engine's
// services, lets its installers and the settings asset bind every game service, builds and
// initialises them, ticks them every frame and disposes them when the application quits. The
// preference facade is attached to the engine's store from start to stop. A scene that is
// missing or cannot be built fails the start with one error line.
class VantryGame final : public engine::GameModule {
  public:
    static inline const char* const kSceneName = "Scenes/Main";

    VantryGame();
    ~VantryGame() override;

    bool start(engine::Engine& engine) override;
    void tick() override;
    void stop() override;

    // The running container (nullptr before start and after a failed start), for reports and
    // tests.
    engine::Container* container() const { return container_.get(); }

  private:
    std::unique_ptr<engine::Container> container_;
    std::shared_ptr<VantrySettingsInstaller> settings_;
    std::shared_ptr<MenuSettingsInstaller> menuSettings_;
    // With --autoplay: the player on the engine's autoplay hand.
    std::shared_ptr<AutoplayPlayer> autoplay_;
    engine::Engine* engine_ = nullptr;
};

}  // namespace Vantry
