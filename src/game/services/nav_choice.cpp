#include "game/services/nav_choice.h"

#include <cmath>

namespace Vantry {

namespace {

// The distance along one axis as the score counts it: the gap between the two edges. (Adding
// the current button's half instead of subtracting it put every candidate a whole current
// button farther: from the gift, 230 units wide, the back button beside it scored past the
// limit and the remote could not reach it.)
float axisGap(float candidate, float candidateHalf, float current, float currentHalf) {
    const float raw = std::fabs(candidate - current);
    if (raw < candidateHalf + currentHalf)
        return raw / 100.0f;
    return raw - candidateHalf - currentHalf;
}

}  // namespace

int BestNavTarget(std::span<const NavBox> boxes, std::size_t current, engine::NavAction key) {
    using engine::NavAction;
    if (current >= boxes.size())
        return -1;
    const NavBox& n = boxes[current];
    float best = 100000.0f;
    int result = -1;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const NavBox& c = boxes[i];
        if (i == current || (c.button && c.button == n.button) || !c.active)
            continue;
        const float dx = axisGap(c.position.x, c.size.x * 0.5f * c.scale.x, n.position.x,
                                 n.size.x * 0.5f * n.scale.x);
        const float dy = axisGap(c.position.y, c.size.y * 0.5f * c.scale.y, n.position.y,
                                 n.size.y * 0.5f * n.scale.y);
        float score = 0.0f;
        switch (key) {
            case NavAction::Up:
                if (!(c.position.y > n.position.y))
                    continue;
                score = 100.0f * dx + dy;
                break;
            case NavAction::Down:
                if (!(c.position.y < n.position.y))
                    continue;
                score = 100.0f * dx + dy;
                break;
            case NavAction::Right:
                if (!(c.position.x > n.position.x))
                    continue;
                score = dx + 100.0f * dy;
                break;
            case NavAction::Left:
                if (!(c.position.x < n.position.x))
                    continue;
                score = dx + 100.0f * dy;
                break;
            default:
                continue;
        }
        if (score < kNavScoreLimit && score < best) {
            best = score;
            result = static_cast<int>(i);
        }
    }
    return result;
}

}  // namespace Vantry
