/*
 * Registers the gameplay services and the scene records they read with the session's container.
 * Each service is described by a factory lambda that resolves its constructor arguments, plus the
 * roles (initialised, ticked, disposed) it takes part in. The tuning records come from the
 * settings asset's installer, the scene records from the component here, and the menu handler,
 * audio player and AsyncProcessor from the menu installer. Nothing can therefore be resolved until
 * all the installers have bound, which is why StartSession calls build() only after them.
 */
#include "game/flow/vantry_installer.h"

#include "engine/di/container.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_runner.h"
#include "engine/ui/ui_events.h"
#include "game/ball/ball_state_factory.h"
#include "game/ball/punch_state_factory.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"
#include "game/menus/menu_handler.h"
#include "game/services/leader_board_settings.h"
#include "game/services/share_settings.h"
#include "game/themes/theme_signals.h"

namespace Vantry {

namespace {

// A record member of the installer, handed out as a shared object that keeps the installer
// (and so the record) alive while a service holds it.
template <class R>
std::shared_ptr<R> shareRecord(const std::shared_ptr<engine::Component>& owner, R& record) {
    // The pointer shares the owner's reference count but points at the member, so no record is
    // copied and releasing it never deletes the record on its own. An empty owner would still give
    // a non-null pointer, but one that keeps nothing alive.
    return std::shared_ptr<R>(owner, &record);
}

}  // namespace

void VantryInstaller::InstallBindings(engine::Container& container) {
    InstallVantry(container);
    InstallSettings(container);
}

// The order of the bindings is behaviour, because initialise, tick and dispose follow it. For
// example, GameController ticks before Ball, and Ball before LevelsManager. Moving a block changes
// which services see this frame's values and which see the last frame's.
void VantryInstaller::InstallVantry(engine::Container& c) {
    c.bindSingle<WindSpeedGenerator>([](engine::Container& k) {
         return std::make_shared<WindSpeedGenerator>(k.resolve<WindSpeedGenerator::Settings>(),
                                                     k.resolve<WindSpeedGenerator::SceneSettings>(),
                                                     k.resolve<AsyncProcessor>(),
                                                     k.resolve<engine::ComponentRegistry>());
     }).ticked();
    // Bound for completeness; services take the records themselves, so these are never built.
    c.bindSingle<LeaderBoardSettings>([](engine::Container& k) {
        return std::make_shared<LeaderBoardSettings>(k.resolve<LeaderBoardSettings::Settings>());
    });
    c.bindSingle<ShareSettings>([](engine::Container& k) {
        return std::make_shared<ShareSettings>(k.resolve<ShareSettings::Settings>());
    });
    c.bindSingle<CameraRatioMaker>([](engine::Container& k) {
         return std::make_shared<CameraRatioMaker>(k.resolve<CameraRatioMaker::Settings>(),
                                                   k.resolve<CameraRatioMaker::SceneSettings>());
     })
        .initialised()
        .ticked();
    c.bindSingle<GameController>([](engine::Container& k) {
         return std::make_shared<GameController>(
             k.resolve<GameController::Settings>(), k.resolve<GameController::SceneSettings>(),
             k.resolve<Ball>(), k.resolve<PunchCursor>(), k.resolve<AsyncProcessor>(),
             k.resolve<CameraCtrl>(), k.resolve<LevelsManager>(), k.resolve<AudioPlayer>(),
             k.resolve<LeaderBoardSettings::Settings>(), k.resolve<WindSpeedGenerator>(),
             k.resolve<engine::Resources>());
     })
        .initialised()
        .ticked()
        .disposed()
        .injectFields([](GameController& ctrl, engine::Container& k) {
            // These two are set on the finished object, so the GameController constructor cannot
            // use them.
            ctrl.menuHandler = k.resolve<MenuHandler>();
            ctrl.uiEvents = k.resolve<engine::UiEvents>();
        });
    c.bindSingle<Ball>([](engine::Container& k) {
         return std::make_shared<Ball>(k.resolve<Ball::SceneObjSettings>(),
                                       k.resolve<BallStateFactory>());
     })
        .initialised()
        .ticked();
    // This factory receives the container itself instead of resolved services, and BindStates adds
    // its bindings to the same container.
    c.bindSingle<BallStateFactory>(
        [](engine::Container& k) { return std::make_shared<BallStateFactory>(k); });
    BallStateFactory::BindStates(c);
    c.bindSingle<PunchCursor>([](engine::Container& k) {
         return std::make_shared<PunchCursor>(k.resolve<PunchCursor::SceneObjSettings>(),
                                              k.resolve<PunchCursor::Settings>(),
                                              k.resolve<PunchStateFactory>());
     })
        .initialised()
        .ticked();
    c.bindSingle<PunchStateFactory>(&PunchStateFactory::FromContainer);
    PunchStateFactory::BindStateFactories(c);
    c.bindSingle<LevelsManager>([](engine::Container& k) {
         return std::make_shared<LevelsManager>(
             k.resolve<LevelsManager::Settings>(), k.resolve<LevelsManager::SceneObjSettings>(),
             k.resolve<engine::Scene>(), k.resolve<engine::Resources>(),
             k.resolve<engine::ComponentRegistry>());
     })
        .initialised()
        .ticked()
        .injectFields(
            [](LevelsManager& levels, engine::Container& k) { levels.ball = k.resolve<Ball>(); });
    c.bindSingle<ThemesController>([](engine::Container& k) {
         // Resources is passed as a plain reference. That holds because the engine owns it and the
         // bound pointer is only borrowed, so dropping the temporary shared_ptr frees nothing.
         return std::make_shared<ThemesController>(
             k.resolve<ThemesController::Settings>(), k.resolve<ThemesController::SceneObjSettings>(),
             k.resolve<PunchCursor>(), k.signal<SignalThemeSelect>(), k.resolve<Ball>(),
             *k.resolve<engine::Resources>());
     })
        .initialised()
        .ticked()
        .disposed()
        .injectFields([](ThemesController& themes, engine::Container& k) {
            themes.menuHandler = k.resolve<MenuHandler>();
            themes.menuStateTap2Start = k.resolve<MenuStateTapToStart::SceneSettings>();
            themes.levelManager = k.resolve<LevelsManager>();
        });
    // Bound last here, so among these services the camera ticks after the ball and the levels have
    // ticked in the same frame.
    c.bindSingle<CameraCtrl>([](engine::Container& k) {
         return std::make_shared<CameraCtrl>(
             k.resolve<LevelsManager>(), k.resolve<CameraCtrl::Settings>(),
             k.resolve<CameraCtrl::SceneObjSettings>(), k.resolve<engine::TweenRunner>());
     })
        .initialised()
        .ticked();
}

void VantryInstaller::InstallSettings(engine::Container& c) {
    // StartSession finds this component as a raw pointer, so shared ownership is recovered here.
    // The component must already be held by a shared_ptr.
    const std::shared_ptr<engine::Component> self = shared_from_this();
    c.bindInstance(shareRecord(self, settings.gameCtrl));
    // The ball group is bound as its three separate records, not as a BallSettings, so the eight
    // fields of Settings give ten bindings. A record added to the group needs its own line here
    // before a factory can resolve it.
    c.bindInstance(shareRecord(self, settings.ball.ballSettings));
    c.bindInstance(shareRecord(self, settings.ball.stateDead));
    c.bindInstance(shareRecord(self, settings.ball.statePunched));
    c.bindInstance(shareRecord(self, settings.punchCursor));
    c.bindInstance(shareRecord(self, settings.themeData));
    c.bindInstance(shareRecord(self, settings.levels));
    c.bindInstance(shareRecord(self, settings.camera));
    c.bindInstance(shareRecord(self, settings.cameraRation));
    c.bindInstance(shareRecord(self, settings.windGener));
}

}  // namespace Vantry
