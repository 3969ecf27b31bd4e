#pragma once

#include <memory>
#include <optional>

#include "engine/prefs/pref_store.h"

namespace Vantry {

class ServiceSandbox;

// Whether the player's own input came in this frame: any edge of the pointer (a click or a
// touch), of a key or of a pad button. Read before the autoplay's hand lands its own.
bool PlayerInputThisFrame();

// The TV's attract mode: after IdleSeconds of game time on the tap-to-start screen without
// the player's input, a demo of the game plays itself; the next input ends it. This keeps the
// timing and the demo's sandbox: a store in memory that holds only what the demo shows of the
// player (the theme, the sound setting) and the player services closed off (ServiceSandbox).
// The game swaps its sessions when told to.
class AttractMode {
  public:
    enum class Change { None, StartDemo, EndDemo };

    explicit AttractMode(double idleSeconds);
    ~AttractMode();

    double IdleSeconds() const { return idleSeconds; }
    bool Running() const { return sandbox != nullptr; }

    // At the start of a frame, with whether the player's input came in: the demo ends on any
    // input, and starts once the idle time is due and this frame brought none.
    Change BeforeFrame(bool playerInput);
    // After the frame's ticks: a frame of `delta` seconds on the tap-to-start screen (and not
    // in the demo) without input adds to the idle time; any other frame starts it again.
    void AfterTick(double delta, bool onTapToStart);

    // Opens the sandbox and a fresh store in memory seeded from the player's store, and
    // returns it for the demo's session. Nothing is ever written to `player`.
    engine::PrefStore& OpenDemo(const engine::PrefStore& player);
    // The demo's session has gone: closes the sandbox and drops its store.
    void CloseDemo();

  private:
    double idleSeconds;
    double idle = 0.0;
    bool inputThisFrame = false;
    std::unique_ptr<ServiceSandbox> sandbox;
    std::optional<engine::PrefStore> store;
};

}  // namespace Vantry
