#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/di/roles.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_text.h"
#include "game/services/leader_board_settings.h"

namespace Vantry {

class AudioPlayer;
class MenuHandler;
class MenuState;

// The game's own view of the local social service: an overlay over the menus (not a menu
// state) with the leaderboard's best score and, on the achievements screen, each achievement
// with its progress (the leaderboard's screen leaves the list out). The
// social service opens it for its leaderboard and achievements screens; its close button
// (SocialViewEvent.BtnClose; the panel's TVHelper presses it on the back key) closes it, and
// so does a change of the menu state it was opened over, so it never stays over play. It draws over the panels, and its
// backdrop catches every press, so nothing beneath it can be clicked while it is open.
//
// The rows are copies of the holder's first child (authored switched off), made at the first
// opening, one per authored achievement, stacked downwards from where the first is authored
// and squeezed to fit the holder when there are more than fit. A row's children: "TxtTitle",
// "TxtProgress" (a whole percent) and "Bar/Fill" (an image whose fill is the progress).
class SocialView final : public engine::Initializable,
                         public engine::Tickable,
                         public engine::Disposable,
                         public std::enable_shared_from_this<SocialView> {
  public:
    enum class Screen { Leaderboard, Achievements };

    class SceneObjSettings {
      public:
        engine::SceneObject* PanelSocial() const { return panelSocial.get(); }
        engine::SceneObject* SocialLeaderboardTitle() const { return socialLeaderboardTitle.get(); }
        engine::SceneObject* SocialAchievementsTitle() const {
            return socialAchievementsTitle.get();
        }
        engine::UiText* TxtSocialBest() const { return txtSocialBest.get(); }
        engine::SceneObject* SocialRows() const { return socialRows.get(); }
        engine::SceneObject* BtnSocialClose() const { return btnSocialClose.get(); }

        template <class V>
        void visitFields(V& v) {
            v.field("panelSocial", panelSocial);
            v.field("socialLeaderboardTitle", socialLeaderboardTitle);
            v.field("socialAchievementsTitle", socialAchievementsTitle);
            v.field("txtSocialBest", txtSocialBest);
            v.field("socialRows", socialRows);
            v.field("btnSocialClose", btnSocialClose);
        }

      private:
        engine::Ref<engine::SceneObject> panelSocial;
        engine::Ref<engine::SceneObject> socialLeaderboardTitle;
        engine::Ref<engine::SceneObject> socialAchievementsTitle;
        engine::Ref<engine::UiText> txtSocialBest;
        engine::Ref<engine::SceneObject> socialRows;
        engine::Ref<engine::SceneObject> btnSocialClose;
    };

    // What one row shows.
    struct Row {
        std::string title;
        std::string progress;  // "40%"
        float fill = 0.0f;     // 0..1
    };

    SocialView(std::shared_ptr<SceneObjSettings> scSettings,
               std::shared_ptr<LeaderBoardSettings::Settings> leaderboard,
               std::shared_ptr<MenuHandler> menuHandler, std::shared_ptr<AudioPlayer> auPlayer);
    ~SocialView() override;
    SocialView(const SocialView&) = delete;
    SocialView& operator=(const SocialView&) = delete;

    // Hides the overlay and subscribes to the service's screens and the close relay.
    void Initialize() override;
    // Leaving the menu state it was opened over closes it.
    void Tick() override;
    void Dispose() override;

    // Shows the overlay with the service's values as they are now. A scene without the
    // overlay's panel is one error line, and nothing opens.
    void Open(Screen screen);
    void Close();
    bool IsOpen() const { return open_; }
    Screen Shown() const { return screen_; }
    // The rows shown now, top to bottom (empty while closed and on the leaderboard's screen).
    std::vector<Row> Rows() const;

  private:
    void OpenLeaderboard() { Open(Screen::Leaderboard); }
    void OpenAchievements() { Open(Screen::Achievements); }
    void CloseClicked();
    // Writes the service's values into the title, best score and rows.
    void Fill();
    void MakeRows(std::size_t count);
    void Subscribe(bool on);

    std::shared_ptr<SceneObjSettings> scSettings;
    std::shared_ptr<LeaderBoardSettings::Settings> leaderboard;
    std::shared_ptr<MenuHandler> menuHandler;
    std::shared_ptr<AudioPlayer> auPlayer;
    // The rows made from the template, in order.
    std::vector<engine::SceneObject*> rows_;
    std::weak_ptr<MenuState> openedOver_;
    Screen screen_ = Screen::Achievements;
    bool open_ = false;
    bool subscribed_ = false;
    bool rowsMade_ = false;
    bool refreshPending_ = false;
};

}  // namespace Vantry
