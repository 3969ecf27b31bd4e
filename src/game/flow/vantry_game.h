#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/app/game_module.h"

namespace engine {
class Container;
class Engine;
class PrefStore;
class ReportWriter;
}  // namespace engine

namespace Vantry {

class AttractMode;
class AutoplayPlayer;
class GameController;
class MenuHandler;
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
//
// With the launch option "attract" (seconds) the tap-to-start screen left without input that
// long gives way to a demo: a session of its own over a store in memory, played by the
// autoplay inside a ServiceSandbox; the next input ends it, is swallowed, and a fresh session
// on the player's store shows a new tap-to-start screen.
class VantryGame final : public engine::GameModule {
  public:
    static inline const char* const kSceneName = "Scenes/Main";

    VantryGame();
    ~VantryGame() override;

    bool start(engine::Engine& engine) override;
    void tick() override;
    void beforeFrame() override;
    void stop() override;

    // Whether the attract mode's demo is playing.
    bool AttractRunning() const;

    // The running container (nullptr before start and after a failed start), for reports and
    // tests.
    engine::Container* container() const { return container_.get(); }

  private:
    // What the report reads of the current session; held by the game, seen weakly.
    struct Live {
        std::function<void(engine::ReportWriter&)> gameSections;
        std::shared_ptr<AutoplayPlayer> autoplay;
        bool attractRunning = false;
    };

    void AddReportSections(engine::Engine& engine, bool withAutoplay);
    // One session: the scene, the settings, the container, over `store`; `autoplay` gives the
    // autoplay's hand a brain; `countsSession` is off for the return from the demo.
    bool StartSession(engine::PrefStore& store, bool autoplay, bool countsSession = true);
    // Ends the session; `clearScene` also takes the scene and everything timed in it down, for
    // another session in the same engine.
    void StopSession(bool clearScene);
    void StartDemo();
    void EndDemo();
    bool OnTapToStart() const;

    std::unique_ptr<engine::Container> container_;
    std::shared_ptr<VantrySettingsInstaller> settings_;
    std::shared_ptr<MenuSettingsInstaller> menuSettings_;
    // With --autoplay: the player on the engine's autoplay hand.
    std::shared_ptr<AutoplayPlayer> autoplay_;
    engine::Engine* engine_ = nullptr;
    std::unique_ptr<AttractMode> attract_;
    // What the attract mode watches each frame, looked up once per session.
    std::shared_ptr<GameController> controller_;
    std::shared_ptr<MenuHandler> menu_;
    std::shared_ptr<Live> live_;
};

}  // namespace Vantry
