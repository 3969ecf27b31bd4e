/*
 * Runs an overlay that shows either a best score or a list of achievements. Static callbacks from
 * the leaderboard service and the close button lead into Open and CloseClicked once Initialize has
 * subscribed them. Open picks the parts to show, has Fill write the values and remembers the
 * current menu state. Tick then refills once and closes the overlay when that state is no longer
 * current. The row objects are built by the first Fill and reused by later openings, and Rows
 * reads them back.
 */
#include "game/menus/social_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/flow/audio_player.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/services/leader_board_ctrl.h"

namespace Vantry {

namespace {

// Gives null when the row, the child or its text component is missing, so callers skip that piece
// and still fill the rest.
engine::UiText* textAt(const engine::SceneObject* row, const char* path) {
    engine::SceneObject* o = row ? row->find(path) : nullptr;
    return o ? o->getComponent<engine::UiText>() : nullptr;
}

engine::UiImage* fillAt(const engine::SceneObject* row) {
    engine::SceneObject* o = row ? row->find("Bar/Fill") : nullptr;
    return o ? o->getComponent<engine::UiImage>() : nullptr;
}

// A whole percent, never rounded up to a finish that is not there.
std::string percent(double progress) {
    // 99.6 becomes "99%", -5 becomes "0%" and 130 becomes "100%".
    const double clamped = std::clamp(progress, 0.0, 100.0);
    return std::to_string(static_cast<int>(std::floor(clamped))) + "%";
}

}  // namespace

// Subscribing waits for Initialize because shared_from_this needs a shared_ptr that already owns
// the object, which a constructor doesn't have.
SocialView::SocialView(std::shared_ptr<SceneObjSettings> sceneRecord,
                       std::shared_ptr<LeaderBoardSettings::Settings> leaderboardRecord,
                       std::shared_ptr<MenuHandler> handler, std::shared_ptr<AudioPlayer> audio)
    : scSettings(std::move(sceneRecord)),
      leaderboard(std::move(leaderboardRecord)),
      menuHandler(std::move(handler)),
      auPlayer(std::move(audio)) {}

SocialView::~SocialView() = default;

void SocialView::Initialize() {
    SetShown(scSettings->PanelSocial(), false);
    Subscribe(true);
}

void SocialView::Dispose() {
    Subscribe(false);
    open_ = false;
    rows_.clear();
    menuHandler.reset();
}

void SocialView::Subscribe(bool on) {
    // A repeated call with the same value does nothing, so no handler is added twice.
    if (on == subscribed_)
        return;
    subscribed_ = on;
    const std::shared_ptr<SocialView> self = shared_from_this();
    auto link = [&self, on](engine::Multicast<>& callback, void (SocialView::*method)()) {
        if (on)
            callback.add(self, method);
        else
            callback.remove(self, method);
    };
    link(LeaderBoardCtrl::OnShowLeaderboardView, &SocialView::OpenLeaderboard);
    link(LeaderBoardCtrl::OnShowAchievementsView, &SocialView::OpenAchievements);
    link(SocialViewEvent::OnBtnClose, &SocialView::CloseClicked);
}

void SocialView::Tick() {
    if (!open_)
        return;
    // The leaderboard button reports the achievements after it opens the screen: show them
    // as the frame that opened it left them.
    if (refreshPending_) {
        refreshPending_ = false;
        Fill();
    }
    // The stored state is a weak pointer, so the overlay doesn't keep it alive. If that state has
    // been destroyed, lock gives null, which differs from any current state and closes the
    // overlay. With no state both at opening and now, the two nulls match and it stays open.
    const std::shared_ptr<MenuState> now = menuHandler ? menuHandler->CurrentState() : nullptr;
    if (now != openedOver_.lock())
        Close();
}

void SocialView::Open(Screen screen) {
    engine::SceneObject* panel = scSettings->PanelSocial();
    // This check comes before any member changes, so a failed opening leaves the view as it was.
    if (!panel) {
        engine::Log::error("SocialView: the scene has no social panel; nothing is shown");
        return;
    }
    screen_ = screen;
    SetShown(scSettings->SocialLeaderboardTitle(), screen == Screen::Leaderboard);
    SetShown(scSettings->SocialAchievementsTitle(), screen == Screen::Achievements);
    // The leaderboard's screen is its best score; the list is the achievements' screen.
    SetShown(scSettings->SocialRows(), screen == Screen::Achievements);
    // The values are written before the panel is switched on.
    Fill();
    openedOver_ = menuHandler ? menuHandler->CurrentState() : nullptr;
    panel->setActive(true);
    open_ = true;
    refreshPending_ = true;
}

void SocialView::Fill() {
    const std::vector<AchievementEntry> entries =
        LeaderBoardCtrl::AchievementsView(leaderboard->Achievements());
    // The number of rows is fixed by the first Fill; when a later list is shorter, the loop below
    // switches the surplus rows off.
    if (!rowsMade_)
        MakeRows(entries.size());
    if (engine::UiText* best = scSettings->TxtSocialBest())
        best->setText(std::to_string(LeaderBoardCtrl::BestScore(leaderboard->LeaderboardID())));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        engine::SceneObject* row = rows_[i];
        const bool used = i < entries.size();
        row->setActive(used);
        if (!used)
            continue;
        if (engine::UiText* title = textAt(row, "TxtTitle"))
            title->setText(entries[i].title);
        if (engine::UiText* progress = textAt(row, "TxtProgress"))
            progress->setText(percent(entries[i].progress));
        // The bar uses the unrounded progress: 42.7 fills 0.427 while the text reads "42%".
        if (engine::UiImage* fill = fillAt(row))
            fill->setFillAmount(static_cast<float>(std::clamp(entries[i].progress, 0.0, 100.0) /
                                                   100.0));
    }
}

// The rows and the last screen are kept; only the opening's own state is reset.
void SocialView::Close() {
    SetShown(scSettings->PanelSocial(), false);
    open_ = false;
    refreshPending_ = false;
    openedOver_.reset();
}

void SocialView::CloseClicked() {
    if (!open_)
        return;
    // The click sounds only for the button; a close from Tick is silent.
    if (menuHandler && auPlayer)
        auPlayer->Play(menuHandler->AudioSource(), menuHandler->Click());
    Close();
}

void SocialView::MakeRows(std::size_t count) {
    // Set before the checks, so a panel without a usable row is reported once and not at each
    // Fill.
    rowsMade_ = true;
    engine::SceneObject* holder = scSettings->SocialRows();
    engine::SceneObject* first = holder ? holder->child(0) : nullptr;
    const engine::UiRect* firstRect = first ? first->getComponent<engine::UiRect>() : nullptr;
    const engine::UiRect* holderRect = holder ? holder->getComponent<engine::UiRect>() : nullptr;
    if (!firstRect || !holderRect) {
        if (count > 0)
            engine::Log::error("SocialView: the social panel has no row to copy; the "
                               "achievements are not listed");
        return;
    }
    // The minimum of 1 keeps the division by height below valid.
    const float height = std::max(firstRect->sizeDelta().y, 1.0f);
    // Rows touch at their authored height; more than the holder takes are squeezed.
    const float room = holderRect->sizeDelta().y;
    // With height 60 and room 300, ten rows get a step of 30 and scale 0.5, while three keep step
    // 60 and scale 1.
    const float step = count > 0 && room > 0.0f
                           ? std::min(height, room / static_cast<float>(count))
                           : height;
    const float scale = step / height;
    const engine::Vec2 top = firstRect->anchoredPosition();
    rows_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<engine::SceneObject> row = first->clone("Row" + std::to_string(i));
        row->setParent(holder, false);
        if (engine::UiRect* rect = row->getComponent<engine::UiRect>())
            rect->setAnchoredPosition({top.x, top.y - step * static_cast<float>(i)});
        const engine::Vec3 s = row->transform().localScale();
        // Width shrinks along with height, so a squeezed row keeps its proportions.
        row->transform().setLocalScale({s.x * scale, s.y * scale, s.z});
        // Only a raw pointer is kept, so rows_ doesn't keep the copies alive.
        rows_.push_back(row.get());
    }
}

// Reads the values back from the row objects, so it reports what Fill last wrote, not the
// service's present values.
std::vector<SocialView::Row> SocialView::Rows() const {
    std::vector<Row> out;
    const engine::SceneObject* holder = scSettings->SocialRows();
    if (!open_ || (holder && !holder->activeSelf()))
        return out;
    for (engine::SceneObject* row : rows_) {
        if (!row->activeSelf())
            continue;
        Row r;
        if (const engine::UiText* title = textAt(row, "TxtTitle"))
            r.title = title->text();
        if (const engine::UiText* progress = textAt(row, "TxtProgress"))
            r.progress = progress->text();
        if (const engine::UiImage* fill = fillAt(row))
            r.fill = fill->fillAmount();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace Vantry
