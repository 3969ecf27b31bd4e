/*
 * Steps the power gauge while its state is current. Update limits the pace and GaugeStep changes
 * at most one dot, finding its place from the dots' alphas instead of a stored index. Each change
 * also writes the power step into the cursor.
 */
#include "game/ball/punch_state_power.h"

#include <algorithm>
#include <utility>

#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/ball/punch_cursor.h"
#include "game/util/extension_methods.h"

namespace Vantry {

PunchStatePower::PunchStatePower(std::shared_ptr<Settings> settingsIn, PunchCursor& cursor)
    : PunchState(cursor), settings(std::move(settingsIn)) {}

void PunchStatePower::Start() {
    isPowerUp = true;
    punchDotsCount = static_cast<int>(punchCursor->CursorDots().size());
}

void PunchStatePower::Update() {
    const double now = engine::Time::now();
    if (now < nextTime)
        return;
    // Counted from now, so a long frame costs one step, with no burst to catch up.
    nextTime = now + settings->Interval();
    GaugeStep();
}

void PunchStatePower::GaugeStep() {
    const auto& dots = punchCursor->CursorDots();
    // The smaller count keeps the index inside the list if it has changed since Start.
    const int count = std::min(punchDotsCount, static_cast<int>(dots.size()));
    const float lit = settings->AlphaSelectedCursorDot();
    const float unlit = punchCursor->DotOpacity();

    if (isPowerUp) {
        if (count == 0) {
            isPowerUp = false;
            return;
        }
        for (int k = 0; k < count; ++k) {
            engine::SpriteRenderer* dot = dots[static_cast<std::size_t>(k)].get();
            if (dot && dot->color().a != lit) {
                ExtensionMethods::SetColorAlpha(*dot, lit);
                punchCursor->SetPowerCoeff(k + 1);
                return;
            }
        }
        // A turn uses up a step and keeps the power: three unlit dots give 1, 2, 3, 3, 3, 2, 1, 1
        // over eight steps.
        isPowerUp = false;  // all lit: the gauge turns
        return;
    }

    for (int k = count - 1; k >= 0; --k) {
        engine::SpriteRenderer* dot = dots[static_cast<std::size_t>(k)].get();
        if (dot && dot->color().a != unlit) {
            ExtensionMethods::SetColorAlpha(*dot, unlit);
            punchCursor->SetPowerCoeff(k + 1);
            return;
        }
    }
    isPowerUp = true;  // none lit: the gauge turns
}

}  // namespace Vantry
