#pragma once

#include <memory>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/menus/menu_state.h"

namespace Vantry {


// Revive4Video: offers to replay the current hole after a rewarded video. A finished video
// fires GameEvent.OnRestartLevel(false); declining returns to the game-over screen without
// its offers.
class MenuStateReviveForVideo final : public MenuState {
  public:
    class SceneObjSettings {
      public:
        engine::SceneObject* PanelReviveVideo() const { return panelReviveVideo.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("panelReviveVideo", panelReviveVideo);
        }

      private:
        engine::Ref<engine::SceneObject> panelReviveVideo;
    };

    MenuStateReviveForVideo(std::shared_ptr<SceneObjSettings> sceneSettings,
                            MenuHandler* menuHandler);

    void Start() override;
    void Stop() override;

  private:
    void RewardedVideoWatch();
    void RewVideoClose();
    void RewVideoFinished();
    void Subscribe(bool on);

    std::shared_ptr<SceneObjSettings> sceneSettings;
    bool subscribed = false;
};

}  // namespace Vantry
