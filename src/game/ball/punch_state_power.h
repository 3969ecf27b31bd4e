#pragma once

#include <memory>

#include "engine/di/container.h"
#include "game/ball/punch_state.h"

namespace Vantry {

// The power gauge: every `interval` seconds one more dot lights up, from the first to the tip,
// then they go out again from the tip down, and so on while the strike is held. The cursor's
// PowerCoeff follows the dot last changed (1 .. number of dots).
//
// A dot is lit when its alpha is exactly alphaSelectedDot and unlit when it is exactly the
// cursor's dotOpacity; the gauge sets both values exactly, so the comparisons are exact.
class PunchStatePower final : public PunchState {
  public:
    using Factory = engine::Factory<PunchStatePower>;

    class Settings {
      public:
        Settings() = default;
        Settings(float selectedAlpha, float stepInterval)
            : alphaSelectedDot(selectedAlpha), interval(stepInterval) {}

        // The alpha of a lit dot.
        float AlphaSelectedCursorDot() const { return alphaSelectedDot; }
        // Seconds between two gauge steps.
        float Interval() const { return interval; }

        template <class V>
        void visitFields(V& v) {
            v.field("alphaSelectedDot", alphaSelectedDot);
            v.field("interval", interval);
        }

      private:
        float alphaSelectedDot = 0.0f;
        float interval = 0.0f;
    };

    PunchStatePower(std::shared_ptr<Settings> settings, PunchCursor& cursor);

    void Start() override;
    // One gauge step whenever the game clock reaches the next step time (at once the first
    // time).
    void Update() override;

  private:
    void GaugeStep();

    std::shared_ptr<Settings> settings;
    bool isPowerUp = false;
    int punchDotsCount = 0;
    // Game-clock seconds of the next step, kept in the clock's own precision.
    double nextTime = 0.0;
};

}  // namespace Vantry
