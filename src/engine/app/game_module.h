#pragma once

namespace engine {

class Engine;

// The game as the application sees it: started once the engine exists, ticked every frame
// in the loop's tick stage, stopped before the engine goes.
class GameModule {
  public:
    virtual ~GameModule() = default;
    // False when the game cannot run (its data or scene is missing or broken), after one
    // error line saying what is missing; the application then ends with status 1.
    virtual bool start(Engine& engine) = 0;
    virtual void tick() {}
    // At the start of every frame, before it runs: the player's own input (window events, an
    // input script) has reached engine::Input, the autoplay's hand has not landed its own yet.
    virtual void beforeFrame() {}
    virtual void stop() {}
};

}  // namespace engine
