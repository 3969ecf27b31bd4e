#include "game/menus/menu_state_start.h"

#include <charconv>
#include <string>

#include "game/flow/game_controller.h"
#include "game/menus/menu_handler.h"
#include "game/services/host_ad_bridge.h"

namespace Vantry {

void MenuStateStart::Start() {
    SetShown(menuHandler->PanelInGame(), true);
    SetShown(menuHandler->BackGroundFaded(), false);
    SetShown(menuHandler->BtnClose(), false);
    if (engine::Transform* clock = menuHandler->Clock())
        clock->object().setActive(true);
    if (engine::UiImage* fill = menuHandler->Indicator())
        fill->setFillAmount(1.0f);

    engine::UiText* level = menuHandler->TxtLevelNumb();
    if (!level)
        return;
    // Only the handler and this state write the level text, always as a decimal number.
    int shown = 0;
    const std::string& text = level->text();
    std::from_chars(text.data(), text.data() + text.size(), shown);
    const int score = menuHandler->LevelScore();
    // A new hole of the run (not a restart, not the same hole again) asks the host for an
    // interstitial directly.
    if (score > shown)
        HostAdBridge::Current()->ShowAd(AdsType::AT_Interstitial,
                                        HostAdBridge::kPlacementInterstitial, {}, 0, 0);
    level->setText(std::to_string(score));
}

void MenuStateStart::Stop() {
    SetShown(menuHandler->PanelInGame(), false);
}

}  // namespace Vantry
