/*
 * Ties the game's component classes to the names that scene data uses for them, filling a registry
 * that the caller passes in. Ball and trail types are added through register functions of their
 * own, called at the end.
 */
#include "game/flow/game_components.h"

#include "engine/resources/component_registry.h"
#include "game/ball/ball_components.h"
#include "game/flow/async_processor.h"
#include "game/flow/cover_view.h"
#include "game/flow/menu_installer.h"
#include "game/flow/vantry_installer.h"
#include "game/menus/menu_event.h"
#include "game/menus/tutorial_hand.h"
#include "game/menus/ui_helpers.h"
#include "game/services/ad_script.h"
#include "game/services/tv_helper.h"
#include "game/themes/theme_control.h"
#include "game/themes/ui_theme.h"
#include "game/trail/trail_components.h"

namespace Vantry {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // The string is the key the data files use, so changing a kTypeName also means changing the
    // files that hold the old name.
    registry.add<VantryInstaller>(VantryInstaller::kTypeName);
    registry.add<MenuInstaller>(MenuInstaller::kTypeName);
    // This name is a literal here, so a rename of the class does not carry over to it.
    registry.add<AsyncProcessor>("AsyncProcessor");
    registry.add<MenuEvent>(MenuEvent::kTypeName);
    registry.add<MenuEventGameOver>(MenuEventGameOver::kTypeName);
    registry.add<RelayButton>(RelayButton::kTypeName);
    registry.add<AdScript>(AdScript::kTypeName);
    registry.add<CanvasFit>(CanvasFit::kTypeName);
    registry.add<UiMirror>(UiMirror::kTypeName);
    registry.add<UITheme>(UITheme::kTypeName);
    registry.add<ThemeControl>(ThemeControl::kTypeName);
    registry.add<TVHelper>(TVHelper::kTypeName);
    registry.add<CoverView>(CoverView::kTypeName);
    registry.add<TutorialHand>(TutorialHand::kTypeName);
    RegisterBallComponents(registry);
    RegisterTrailComponents(registry);
}

}  // namespace Vantry
