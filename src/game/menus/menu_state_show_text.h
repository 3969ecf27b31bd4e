#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/math/vec3.h"
#include "engine/routines/routine.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/ui_text.h"
#include "game/menus/menu_state.h"

namespace engine {
class TweenRunner;
}

namespace Vantry {

// ShowText: pops a message (hole in one, chip in, out of bounds, time up) in the big message
// text: it grows to 1.2, shrinks to 0.9 and grows to 2.2 times within a second while it fades
// out from 0.95 s to 1.15 s.
class MenuStateShowText final : public MenuState {
  public:
    MenuStateShowText(MenuHandler* menuHandler, engine::TweenRunner& tweens,
                      std::string message = {});

    void Start() override;
    void Stop() override;

    // (x * scale, y * scale, z).
    static engine::Vec3 VecScale(engine::Vec3 inputVector, float scale);

  private:
    // Not cancelled by Stop: a fade still running goes on on the hidden text, and the next
    // message lifts a transparent text back to opaque.
    static engine::Routine WaitAndDissapear(engine::Ref<engine::UiText> text, float waitTime);

    engine::TweenRunner* tweens;
    std::string message;
    engine::Vec3 initScale{1.0f, 1.0f, 1.0f};
    engine::Color initColor = engine::Color::white();
    engine::TweenHandle mySequence;
};

}  // namespace Vantry
