#pragma once

#include <functional>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_step.h"

namespace engine {

class TweenRunner;

// Builds an ordered list of steps that play one after another: tweens, pauses and calls.
// Nothing plays until play(), which hands the steps to the runner and returns the handle:
//
//     tweens.sequence()
//         .append(Tween::moveTo(flag, left, 0.05f))
//         .append(Tween::moveTo(flag, right, 0.1f))
//         .append(Tween::moveTo(flag, rest, 0.05f))
//         .setLoops(3)
//         .play();
//
// Each loop starts again from the first step, and every tween reads its start value again when
// it begins. A step ending mid-frame hands the rest of the frame's time to the next one.
class Sequence {
  public:
    Sequence& append(Tween tween);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> call);
    // How many times the steps play in all; -1 plays them until killed. Default 1.
    Sequence& setLoops(int loops);
    // Runs after the last loop; never for an endless sequence or a killed one.
    Sequence& onComplete(std::function<void()> done);
    // Starts playing; the first step moves in the runner's next advance. A builder plays once.
    TweenHandle play();

  private:
    friend class TweenRunner;
    explicit Sequence(TweenRunner& runner) : runner_(&runner) {}

    TweenRunner* runner_;
    std::vector<TweenStep> steps_;
    int loops_ = 1;
    std::function<void()> done_;
    bool played_ = false;
};

}  // namespace engine
