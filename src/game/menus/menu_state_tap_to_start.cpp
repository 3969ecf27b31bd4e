/*
 * Shows the start panel and keeps its text pulsing until the screen is left. Start records the
 * text's scale and hands it to AnimText, which builds an endless sequence; Stop ends that
 * sequence, restores the scale and hides the panel. Without a text the panel is still shown, but
 * nothing is animated.
 */
#include "game/menus/menu_state_tap_to_start.h"

#include <utility>

#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "game/menus/menu_handler.h"

namespace Vantry {

MenuStateTapToStart::MenuStateTapToStart(MenuHandler* handler,
                                         std::shared_ptr<SceneSettings> sceneRecord,
                                         std::shared_ptr<Settings> settingsRecord,
                                         engine::TweenRunner& tweenRunner)
    : MenuState(handler),
      scSettings(std::move(sceneRecord)),
      settings(std::move(settingsRecord)),
      tweens(&tweenRunner) {}

void MenuStateTapToStart::Start() {
    SetShown(scSettings->PanelTapToStart(), true);
    engine::UiText* text = scSettings->TxtTapToStart();
    if (!text)
        return;
    initTapToStartScale = text->object()->transform().localScale();
    AnimText(*text->object(), initTapToStartScale, settings->CoeffScaler());
}

void MenuStateTapToStart::AnimText(engine::SceneObject& trans, engine::Vec3 initScale,
                                   float scaler) {
    // Half the duration goes to growing and half to shrinking: with the defaults, 0.5 s up to 1.1
    // times and 0.5 s back. Ending on the starting scale lets the loop repeat without a jump.
    const float half = settings->AnimDuration() * 0.5f;
    const engine::Vec3 top{initScale.x * scaler, initScale.y * scaler, initScale.z};
    seqScale = tweens->sequence()
                   .append(engine::Tween::scaleTo(trans, top, half))
                   .append(engine::Tween::scaleTo(trans, initScale, half))
                   .setLoops(-1)
                   .play();
}

void MenuStateTapToStart::Stop() {
    // Only this screen's pulse: other tweens (a camera glide) are not this screen's to end.
    seqScale.kill();
    if (engine::UiText* text = scSettings->TxtTapToStart())
        text->object()->transform().setLocalScale(initTapToStartScale);
    SetShown(scSettings->PanelTapToStart(), false);
}

}  // namespace Vantry
