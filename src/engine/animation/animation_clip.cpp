#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Summed frame deltas land a hair short of a frame boundary; this much of a frame counts as
// having reached it.
constexpr double kBoundarySlack = 1e-4;

}  // namespace

double AnimationClip::duration() const {
    if (frames.empty() || !(fps > 0.0f))
        return 0.0;
    return static_cast<double>(frames.size()) / fps;
}

int AnimationClip::frameAt(double time) const {
    if (frames.empty())
        return -1;
    if (!(fps > 0.0f) || !(time > 0.0))
        return 0;
    int count = frameCount();
    if (!std::isfinite(time))
        return loop ? 0 : count - 1;
    double raw = std::floor(time * fps + kBoundarySlack);
    if (loop)
        return static_cast<int>(std::fmod(raw, static_cast<double>(count)));
    return static_cast<int>(std::min(raw, static_cast<double>(count - 1)));
}

}  // namespace engine
