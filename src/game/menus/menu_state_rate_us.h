#pragma once

#include <memory>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/menus/menu_state.h"

namespace Vantry {


// RateUs: asks for a store rating. Either answer returns to the game-over screen with its
// bonuses; only "yes" opens the store page.
class MenuStateRateUs final : public MenuState {
  public:
    class SceneObjSettings {
      public:
        engine::SceneObject* PanelRateUs() const { return panelRateUs.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("panelRateUs", panelRateUs);
        }

      private:
        engine::Ref<engine::SceneObject> panelRateUs;
    };

    MenuStateRateUs(std::shared_ptr<SceneObjSettings> sceneSettings, MenuHandler* menuHandler);

    void Start() override;
    void Stop() override;

  private:
    void RateYes();
    void RateNo();
    void Subscribe(bool on);

    std::shared_ptr<SceneObjSettings> sceneSettings;
    bool subscribed = false;
};

}  // namespace Vantry
