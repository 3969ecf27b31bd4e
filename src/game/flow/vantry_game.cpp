#include "game/flow/vantry_game.h"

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
#include "game/services/ads_ctrl.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/prefs_center.h"
#include "game/services/tv_helper.h"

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

VantryGame::VantryGame() = default;
VantryGame::~VantryGame() {
    stop();
}

void VantryGame::start(engine::Engine& engine) {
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
    TVHelper::Reset();
    PrefsCenter::Attach(engine.prefs());
    RegisterGameTestEvents(engine.commands());
    RegisterMenuHooks(engine.commands());
    RegisterGameComponents(engine.components());

    auto scene = engine.resources().load<engine::Prefab>(kSceneName);
    if (!scene) {
        engine::Log::error(std::string("The scene \"") + kSceneName + "\" cannot be loaded");
        return;
    }
    scene->instantiateInto(engine.scene(), engine.components());

    VantryInstaller* gameplay = findInScene<VantryInstaller>(engine.scene());
    MenuInstaller* menu = findInScene<MenuInstaller>(engine.scene());
    if (!gameplay || !menu) {
        engine::Log::error(std::string("The scene \"") + kSceneName +
                           "\" lacks its VantryInstaller or MenuInstaller");
        return;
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
    container_->build();
    container_->initialise();
    AddGameReportSections(engine, *container_);
    if (engine::AutoplayHand* hand = engine.autoplay()) {
        engine_ = &engine;
        autoplay_ = std::make_shared<AutoplayPlayer>(*container_,
                                                     CourseWindows::Load(engine.resources()));
        hand->setBrain(autoplay_.get());
        std::weak_ptr<AutoplayPlayer> player = autoplay_;
        const int jitterMs = hand->jitterMs();
        engine.addReportSection([player, jitterMs](engine::ReportWriter& report) {
            if (auto p = player.lock())
                p->WriteReport(report, jitterMs);
        });
    }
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
