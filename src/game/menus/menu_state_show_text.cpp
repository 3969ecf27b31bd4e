/*
 * Shows one message in the handler's shared text field, with a scale animation and a delayed fade.
 * The field belongs to the handler, so Start records its scale and colour before changing them and
 * Stop puts them back for the next user. The scaling is tied to the state by its tween handle,
 * while the fade runs as a separate routine.
 */
#include "game/menus/menu_state_show_text.h"

#include <memory>
#include <utility>

#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"
#include "game/flow/async_processor.h"
#include "game/menus/menu_handler.h"
#include "game/util/tools.h"

namespace Vantry {

MenuStateShowText::MenuStateShowText(MenuHandler* handler, engine::TweenRunner& tweenRunner,
                                     std::string text)
    : MenuState(handler), tweens(&tweenRunner), message(std::move(text)) {}

// Leaves z alone: (2, 1, 1) scaled by 1.2 gives (2.4, 1.2, 1).
engine::Vec3 MenuStateShowText::VecScale(engine::Vec3 v, float scale) {
    return {v.x * scale, v.y * scale, v.z};
}

void MenuStateShowText::Start() {
    SetShown(menuHandler->PanelInGame(), true);
    SetShown(menuHandler->BackGroundFaded(), false);
    SetShown(menuHandler->BtnClose(), false);
    engine::UiText* text = menuHandler->TxtGameState();
    if (!text)
        return;
    SetShown(text, true);
    engine::SceneObject& obj = *text->object();
    initScale = obj.transform().localScale();
    // Taken before the alpha is raised below, so Stop restores the alpha that was found here.
    initColor = text->color();
    text->setText(message);
    if (text->color().a == 0.0f)
        text->setColor(Tools::SetAlpha(text->color(), 1.0f));
    // Each step scales the recorded size, not the previous step's result, so the last one ends at
    // 2.2 times the original.
    mySequence = tweens->sequence()
                     .append(engine::Tween::scaleTo(obj, VecScale(initScale, 1.2f), 0.3f))
                     .append(engine::Tween::scaleTo(obj, VecScale(initScale, 0.9f), 0.3f))
                     .append(engine::Tween::scaleTo(obj, VecScale(initScale, 2.2f), 0.4f))
                     .play();
    engine::Ref<engine::UiText> ref(std::static_pointer_cast<engine::UiText>(text->shared_from_this()));
    menuHandler->Async().Run(WaitAndDissapear(std::move(ref), 0.95f));
}

engine::Routine MenuStateShowText::WaitAndDissapear(engine::Ref<engine::UiText> text,
                                                    float waitTime) {
    co_await engine::WaitSeconds{waitTime};
    // The text may have gone during the wait, so it is looked up again here.
    if (engine::UiText* t = text.get())
        co_await Tools::ChangeColor(*t, Tools::SetAlpha(t->color(), 0.0f), 0.2f);
}

void MenuStateShowText::Stop() {
    // The tweens end before the scale is restored, or they would overwrite it.
    mySequence.kill();
    SetShown(menuHandler->PanelInGame(), false);
    engine::UiText* text = menuHandler->TxtGameState();
    if (!text)
        return;
    SetShown(text, false);
    text->object()->transform().setLocalScale(initScale);
    text->setColor(initColor);
}

}  // namespace Vantry
