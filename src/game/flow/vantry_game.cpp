#include "game/flow/vantry_game.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/app/autoplay_input.h"
#include "engine/app/engine.h"
#include "engine/app/report_writer.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/di/container.h"
#include "engine/resources/prefab.h"
#include "engine/scene/scene_object.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/flow/app_exit.h"
#include "game/flow/attract_mode.h"
#include "game/flow/autoplay/autoplay_brain.h"
#include "game/flow/autoplay/course_windows.h"
#include "game/flow/game_components.h"
#include "game/flow/game_event.h"
#include "game/flow/game_report.h"
#include "game/flow/menu_installer.h"
#include "game/flow/vantry_installer.h"
#include "game/flow/vantry_settings_installer.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/menus/menu_settings_installer.h"
#include "game/menus/toast_overlay.h"
#include "game/services/ads_ctrl.h"
#include "game/services/android_services.h"
#include "game/services/back_exit.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/prefs_center.h"
#include "game/services/tv_helper.h"

namespace Vantry {

namespace {

// Goes through the roots in scene order and returns the first match, or nullptr. The pointer does
// not own the component; the scene must keep it.
template <class T>
T* findInScene(const engine::Scene& scene) {
    for (const auto& root : scene.roots()) {
        if (T* found = root->getComponentInChildren<T>(true))
            return found;
    }
    return nullptr;
}

}  // namespace

void BindEngineServices(engine::Container& container, engine::Engine& engine) {
    // Borrowed pointers have a use count of zero, so dropping the last copy deletes nothing. For
    // the same reason a weak_ptr made from one is expired at once.
    container.bindInstance(Borrowed(engine.scene()));
    container.bindInstance(Borrowed(engine.routines()));
    container.bindInstance(Borrowed(engine.tweens()));
    container.bindInstance(Borrowed(engine.components()));
    container.bindInstance(Borrowed(engine.resources()));
    container.bindInstance(Borrowed(engine.commands()));
    container.bindInstance(Borrowed(engine.uiEvents()));
}

void BindToastAndBackExit(engine::Container& container) {
    container
        .bindSingle<ToastOverlay>([](engine::Container& k) {
            return std::make_shared<ToastOverlay>(k.resolve<engine::Scene>());
        })
        .initialised()
        .ticked()
        .disposed();
    container
        .bindSingle<BackExit>(
            [](engine::Container& k) { return std::make_shared<BackExit>(k.resolve<AppExit>()); })
        .ticked();
}

VantryGame::VantryGame() = default;
VantryGame::~VantryGame() {
    // stop may have run already; it leaves null pointers, so a second pass skips the autoplay and
    // container steps and repeats only Detach. If it has not run, an autoplay engine must still be
    // alive here.
    stop();
}

bool VantryGame::start(engine::Engine& engine) {
    engine_ = &engine;
    RegisterGameTestEvents(engine.commands());
    RegisterMenuHooks(engine.commands());
    RegisterGameComponents(engine.components());
    if (const std::string* seconds = engine.launchOption("attract"))
        attract_ = std::make_unique<AttractMode>(std::strtod(seconds->c_str(), nullptr));
    // With --autoplay the run plays itself from the start; in the attract mode only its demo.
    const bool autoplay = engine.autoplay() != nullptr && !attract_;
    AddReportSections(engine, autoplay);
    return StartSession(engine.prefs(), autoplay);
}

void VantryGame::AddReportSections(engine::Engine& engine, bool withAutoplay) {
    live_ = std::make_shared<Live>();
    std::weak_ptr<Live> live = live_;
    engine.addReportSection([live](engine::ReportWriter& report) {
        if (auto l = live.lock(); l && l->gameSections)
            l->gameSections(report);
    });
    if (withAutoplay) {
        const int jitterMs = engine.autoplay()->jitterMs();
        engine.addReportSection([live, jitterMs](engine::ReportWriter& report) {
            if (auto l = live.lock(); l && l->autoplay)
                l->autoplay->WriteReport(report, jitterMs);
        });
    }
    if (attract_) {
        engine.addReportSection([live](engine::ReportWriter& report) {
            if (auto l = live.lock()) {
                report.beginObject("attract");
                report.field("running", l->attractRunning);
                report.endObject();
            }
        });
    }
}

bool VantryGame::StartSession(engine::PrefStore& store, bool autoplay, bool countsSession) {
    engine::Engine& engine = *engine_;
    // A fresh session of the game starts with every static callback back to its empty handler.
    GameEvent::Reset();
    GameTestEvent::Reset();
    Dellen::BallTrajectory::PullCtrl::Reset();
    AdsCtrl::Reset();
    LeaderBoardCtrl::Reset();
    MenuEvent::Reset();
    MenuEventGameOver::Reset();
    MenuTestEvent::Reset();
    PrefsCenter::OnCoinsChanged.reset();
    SocialViewEvent::Reset();
    TVHelper::Reset();
    PrefsCenter::Attach(store);

    if (!engine.resources().exists(kSceneName)) {
        engine::Log::error(std::string("The scene \"") + kSceneName + "\" is missing from " +
                           engine.resources().root().string());
        return false;
    }
    const std::size_t errorsBefore = engine::Log::errorCount();
    auto scene = engine.resources().load<engine::Prefab>(kSceneName);
    if (!scene) {
        // The loader has named the file and what is wrong with it.
        if (engine::Log::errorCount() == errorsBefore)
            engine::Log::error(std::string("The scene \"") + kSceneName + "\" cannot be loaded");
        return false;
    }
    scene->instantiateInto(engine.scene(), engine.components());

    VantryInstaller* gameplay = findInScene<VantryInstaller>(engine.scene());
    MenuInstaller* menu = findInScene<MenuInstaller>(engine.scene());
    if (!gameplay || !menu) {
        engine::Log::error(std::string("The scene \"") + kSceneName +
                           "\" lacks its VantryInstaller or MenuInstaller");
        return false;
    }
    settings_ = VantrySettingsInstaller::Load(engine.resources());
    // --control overrides the configured shot control for the run.
    if (const std::string* control = engine.launchOption("control"))
        settings_->gameController->SetBallCtrlType(*control == "pull" ? BallCtrlTypes::Pull
                                                                      : BallCtrlTypes::RotateAndPower);
    menuSettings_ = MenuSettingsInstaller::Load(engine.resources());

    container_ = std::make_unique<engine::Container>();
    BindEngineServices(*container_, engine);
    container_->bindInstance(std::make_shared<AppExit>([&engine] { engine.requestQuit(); }));
    // The gameplay installer binds before the menu installer: the initialise, tick and dispose
    // orders follow the binding order.
    gameplay->InstallBindings(*container_);
    menu->InstallBindings(*container_);
    settings_->InstallBindings(*container_);
    menuSettings_->InstallBindings(*container_);
    // Last: the toast is made over the scene the others built and ticks after the menus.
    BindToastAndBackExit(*container_);
    try {
        container_->build();
        if (auto controller = container_->resolve<GameController>())
            controller->SetCountsSession(countsSession);
        container_->initialise();
    } catch (const std::logic_error&) {
        // The container has logged the wiring mistake; a half-built game is not disposed.
        container_.reset();
        return false;
    }
#ifdef __ANDROID__
    // The share sheet and the platform toast in place of the desktop forms.
    InstallAndroidServices(MakeAndroidJavaBridge());
#endif
    live_->gameSections = GameReportSections(*container_);
    // Each session binds the relay to its own exit.
    std::shared_ptr<BackExit> exit = container_->resolve<BackExit>();
    std::weak_ptr<BackExit> backExit = exit;
    engine.commands().addRelay(BackExit::kRelayName, [backExit] {
        if (auto e = backExit.lock())
            e->ExitGame();
    });
    // The game-over exit button (a click, or the back key through its panel's TVHelper) both
    // arms the screen's own exit and asks for the double-back exit with its toast; opening the
    // shop clears a pending request.
    TVHelper::SetExitGame([backExit] {
        if (auto e = backExit.lock())
            e->ExitGame();
    });
    if (exit) {
        MenuEventGameOver::OnBtnBtnExit.add(exit, &BackExit::ExitGame);
        MenuEventGameOver::OnBtnThemesShow.add(exit, &BackExit::Cancel);
    }
    if (attract_) {
        controller_ = container_->resolve<GameController>();
        menu_ = container_->resolve<MenuHandler>();
    }
    if (engine::AutoplayHand* hand = engine.autoplay(); hand && autoplay) {
        autoplay_ = std::make_shared<AutoplayPlayer>(
            *container_, CourseWindows::Load(engine.resources()), &engine.resources());
        hand->setBrain(autoplay_.get());
        live_->autoplay = autoplay_;
    }
    return true;
}

void VantryGame::StopSession(bool clearScene) {
    if (engine_ && engine_->autoplay()) {
        engine_->autoplay()->setBrain(nullptr);
        // Nothing the brain planned may land in the next session.
        engine_->autoplay()->cancel();
    }
    autoplay_.reset();
    controller_.reset();
    menu_.reset();
    if (live_) {
        live_->autoplay.reset();
        live_->gameSections = nullptr;
    }
    if (container_) {
        container_->dispose();
        container_.reset();
    }
    if (clearScene && engine_) {
        // The session's routines and tweens go with its scene, before the next one is built.
        engine_->routines().stopAll();
        engine_->tweens().killAll();
        engine_->scene().clear();
    }
    PrefsCenter::Detach();
}

void VantryGame::tick() {
    if (container_)
        container_->tick();
    if (attract_)
        attract_->AfterTick(engine::Time::delta(), OnTapToStart());
}

bool VantryGame::OnTapToStart() const {
    return controller_ && menu_ &&
           controller_->State() == GameController::GameStates::TapToStart &&
           menu_->State() == MenuStates::TapToStart;
}

void VantryGame::beforeFrame() {
    if (!attract_ || !engine_)
        return;
    switch (attract_->BeforeFrame(PlayerInputThisFrame())) {
        case AttractMode::Change::StartDemo:
            StartDemo();
            break;
        case AttractMode::Change::EndDemo:
            EndDemo();
            break;
        case AttractMode::Change::None:
            break;
    }
}

void VantryGame::StartDemo() {
    StopSession(true);
    engine::PrefStore& store = attract_->OpenDemo(engine_->prefs());
    live_->attractRunning = true;
    StartSession(store, true);
}

void VantryGame::EndDemo() {
    StopSession(true);
    attract_->CloseDemo();
    live_->attractRunning = false;
    StartSession(engine_->prefs(), false, false);
    // The input that ended the demo does nothing else: the fresh screen never sees its edges.
    engine::Input::beginFrame();
}

bool VantryGame::AttractRunning() const {
    return attract_ && attract_->Running();
}

void VantryGame::stop() {
    StopSession(false);
    if (attract_ && attract_->Running())
        attract_->CloseDemo();
    engine_ = nullptr;
}

}  // namespace Vantry
