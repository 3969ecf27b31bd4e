#include "game/flow/vantry_game.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/di/container.h"
#include "engine/resources/prefab.h"
#include "engine/scene/scene_object.h"
#include "game/flow/game_components.h"
#include "game/flow/game_event.h"
#include "game/flow/game_report.h"
#include "game/flow/local_game_services.h"
#include "game/flow/pull_control_port.h"
#include "game/flow/menu_installer.h"
#include "game/flow/vantry_installer.h"
#include "game/flow/vantry_settings_installer.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_settings_installer.h"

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

// The engine's own services the game's objects are handed: the engine outlives the container.
template <class T>
void bindEngineService(engine::Container& container, T& service) {
    container.bindInstance(std::shared_ptr<T>(std::shared_ptr<T>{}, &service));
}

}  // namespace

VantryGame::VantryGame() = default;
VantryGame::~VantryGame() = default;

void VantryGame::start(engine::Engine& engine) {
    // A fresh run of the game starts with every static callback back to its empty handler.
    GameEvent::Reset();
    GameTestEvent::Reset();
    PullControlPort::Reset();
    MenuEvent::Reset();
    MenuEventGameOver::Reset();
    MenuTestEvent::Reset();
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
    bindEngineService(*container_, engine.tweens());
    bindEngineService(*container_, engine.uiEvents());
    container_->bindInstance(services_ ? services_
                                       : std::shared_ptr<GameServices>(
                                             std::make_shared<LocalGameServices>(
                                             engine.resources(), [&engine] { engine.requestQuit(); })));
    // The gameplay installer binds before the menu installer: the initialise, tick and dispose
    // orders follow the binding order.
    gameplay->InstallBindings(*container_);
    menu->InstallBindings(*container_);
    settings_->InstallBindings(*container_);
    menuSettings_->InstallBindings(*container_);
    container_->build();
    container_->initialise();
    AddGameReportSections(engine, *container_);
}

void VantryGame::tick() {
    if (container_)
        container_->tick();
}

void VantryGame::stop() {
    if (!container_)
        return;
    container_->dispose();
    container_.reset();
}

}  // namespace Vantry
