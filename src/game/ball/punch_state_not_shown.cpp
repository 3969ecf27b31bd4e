/*
 * Hides the aim arrow once on entry; with no arrow set, it does nothing.
 */
#include "game/ball/punch_state_not_shown.h"

#include "game/ball/punch_cursor.h"

namespace Vantry {

void PunchStateNotShown::Start() {
    if (engine::Transform* arrow = punchCursor->PunchDirHolder())
        arrow->object().setActive(false);
}

}  // namespace Vantry
