#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/menus/menu_handler.h"
#include "game/menus/menu_state_game_over.h"
#include "game/menus/menu_state_gift.h"
#include "game/menus/menu_state_rate_us.h"
#include "game/menus/menu_state_revive_for_video.h"
#include "game/menus/menu_state_tap_to_start.h"
#include "game/menus/menu_state_tutorial.h"
#include "game/menus/social_view.h"

namespace engine {
class Container;
class Scene;
}  // namespace engine

namespace Vantry {

// The scene's installer of the menu side: the menu state factory and handler, the audio
// player, the one AsyncProcessor on which plain services run their timed routines, the
// overlay of the local social service, and the menu scene records authored on this component. The shop's signals join it with the shop.
class MenuInstaller final : public engine::ComponentOf<MenuInstaller> {
  public:
    static constexpr const char* kTypeName = "MenuInstaller";
    // The group object the AsyncProcessor's object is placed under.
    static inline const char* const kRootName = "CompositionRoot";

    class MenuSettings {
      public:
        // The object carrying the relays; held in the record only.
        engine::SceneObject* MenuEventObj() const { return MenuEvent.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("MenuEvent", MenuEvent);
            v.field("menu", menu);
            v.field("stateTapToStart", stateTapToStart);
            v.field("stateGameOver", stateGameOver);
            v.field("stateRateUs", stateRateUs);
            v.field("stateGift", stateGift);
            v.field("stateEarnCoins", stateEarnCoins);
            v.field("stateRevive4Video", stateRevive4Video);
            v.field("stateTutorial", stateTutorial);
            v.field("socialView", socialView);
        }

      private:
        friend class MenuInstaller;
        engine::Ref<engine::SceneObject> MenuEvent;
        MenuHandler::SceneObjSettings menu;
        MenuStateTapToStart::SceneSettings stateTapToStart;
        MenuStateGameOver::SceneObjSettings stateGameOver;
        MenuStateRateUs::SceneObjSettings stateRateUs;
        MenuStateGift::SceneObjSettings stateGift;
        MenuStateEarnCoins::SceneObjSettings stateEarnCoins;
        MenuStateReviveForVideo::SceneObjSettings stateRevive4Video;
        MenuStateTutorial::SceneObjSettings stateTutorial;
        SocialView::SceneObjSettings socialView;
    };

    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override { settings.visitFields(v); }

    const MenuSettings& Records() const { return settings; }

    // InstallMenu, then InstallSettings.
    void InstallBindings(engine::Container& container);

  private:
    void InstallMenu(engine::Container& container);
    void InstallSettings(engine::Container& container);

    MenuSettings settings;
};

}  // namespace Vantry
