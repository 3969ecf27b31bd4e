#include "game/flow/attract_mode.h"

#include "engine/input/input.h"
#include "game/services/prefs_center.h"
#include "game/services/service_sandbox.h"

namespace Vantry {

namespace {

// Float deltas summed in a double reach a whole number of seconds a hair short of it.
constexpr double kIdleSlack = 1e-6;

void copyInt(const engine::PrefStore& from, engine::PrefStore& to, const std::string& key) {
    if (from.hasKey(key))
        to.setInt(key, from.getInt(key));
}

}  // namespace

bool PlayerInputThisFrame() {
    using engine::Input;
    if (Input::pointerDown() || Input::pointerUp())
        return true;
    for (int k = 0; k < static_cast<int>(engine::Key::Count); ++k) {
        const auto key = static_cast<engine::Key>(k);
        if (Input::keyDown(key) || Input::keyUp(key))
            return true;
    }
    return false;
}

AttractMode::AttractMode(double seconds) : idleSeconds(seconds) {}

AttractMode::~AttractMode() = default;

AttractMode::Change AttractMode::BeforeFrame(bool playerInput) {
    inputThisFrame = playerInput;
    if (Running())
        return playerInput ? Change::EndDemo : Change::None;
    if (!playerInput && idle + kIdleSlack >= idleSeconds)
        return Change::StartDemo;
    return Change::None;
}

void AttractMode::AfterTick(double delta, bool onTapToStart) {
    if (Running() || inputThisFrame || !onTapToStart)
        idle = 0.0;
    else
        idle += delta;
    inputThisFrame = false;
}

engine::PrefStore& AttractMode::OpenDemo(const engine::PrefStore& player) {
    idle = 0.0;
    store.emplace(engine::PrefStore::inMemory());
    engine::PrefStore& demo = *store;
    // What the demo shows of the player: their theme and their sound setting.
    if (player.hasKey(PrefsCenter::kCurrentTheme)) {
        const std::string theme = player.getString(PrefsCenter::kCurrentTheme);
        demo.setString(PrefsCenter::kCurrentTheme, theme);
        copyInt(player, demo, PrefsCenter::ThemeUnlockKey(theme));
    }
    copyInt(player, demo, PrefsCenter::kIsSoundOn);
    // Play rather than the tutorial, and no first-launch set-up or rating question.
    demo.setInt(PrefsCenter::kIsTutorialPassed, 1);
    demo.setInt(PrefsCenter::kSessions, 1);
    demo.setInt(PrefsCenter::kIsRateUs, 1);
    sandbox = std::make_unique<ServiceSandbox>();
    return demo;
}

void AttractMode::CloseDemo() {
    sandbox.reset();
    store.reset();
    idle = 0.0;
}

}  // namespace Vantry
