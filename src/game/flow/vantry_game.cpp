#include "game/flow/vantry_game.h"

#include <stdexcept>
#include <string>

#include "engine/app/autoplay_input.h"
#include "engine/app/engine.h"
#include "engine/app/report_writer.h"
#include "engine/core/log.h"
#include "engine/di/container.h"
#include "engine/resources/prefab.h"
#include "engine/scene/scene_object.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/flow/app_exit.h"
#include "game/flow/autoplay/autoplay_brain.h"
#include "game/flow/autoplay/course_windows.h"
#include "game/flow/game_components.h"
#include "game/flow/game_event.h"
#include "game/flow/game_report.h"
#include "game/flow/menu_installer.h"
#include "game/flow/vantry_installer.h"
#include "game/flow/vantry_settings_installer.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_settings_installer.h"
#include "game/menus/toast_overlay.h"
#include "game/services/ads_ctrl.h"
#include "game/services/android_services.h"
#include "game/services/back_exit.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/prefs_center.h"

namespace Vantry {

namespace {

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
    stop();
}

bool VantryGame::start(engine::Engine& engine) {
    // A fresh run of the game starts with every static callback back to its empty handler.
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
    PrefsCenter::Attach(engine.prefs());
    RegisterGameTestEvents(engine.commands());
    RegisterMenuHooks(engine.commands());
    RegisterGameComponents(engine.components());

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
    AddGameReportSections(engine, *container_);
    std::weak_ptr<BackExit> backExit = container_->resolve<BackExit>();
    engine.commands().addRelay(BackExit::kRelayName, [backExit] {
        if (auto exit = backExit.lock())
            exit->ExitGame();
    });
    if (engine::AutoplayHand* hand = engine.autoplay()) {
        engine_ = &engine;
        autoplay_ = std::make_shared<AutoplayPlayer>(
            *container_, CourseWindows::Load(engine.resources()), &engine.resources());
        hand->setBrain(autoplay_.get());
        std::weak_ptr<AutoplayPlayer> player = autoplay_;
        const int jitterMs = hand->jitterMs();
        engine.addReportSection([player, jitterMs](engine::ReportWriter& report) {
            if (auto p = player.lock())
                p->WriteReport(report, jitterMs);
        });
    }
    return true;
}

void VantryGame::tick() {
    if (container_)
        container_->tick();
}

void VantryGame::stop() {
    if (engine_ && engine_->autoplay())
        engine_->autoplay()->setBrain(nullptr);
    engine_ = nullptr;
    autoplay_.reset();
    if (container_) {
        container_->dispose();
        container_.reset();
    }
    PrefsCenter::Detach();
}

}  // namespace Vantry
