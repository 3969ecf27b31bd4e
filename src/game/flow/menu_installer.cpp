/*
 * Registers the menu services as factories and the installer's own scene records as instances in
 * one container. A factory runs when its type is first resolved and pulls its arguments from that
 * container, so it may name types bound later or by another installer, such as GameController. The
 * records are not copied: they stay members of this component, which the bound pointers keep
 * alive.
 */
#include "game/flow/menu_installer.h"

#include <memory>

#include "engine/di/container.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"
#include "game/flow/game_controller.h"
#include "game/menus/menu_state_factory.h"

namespace Vantry {

namespace {

// The top-level "CompositionRoot" group, made when the scene has none.
engine::SceneObject& compositionRoot(engine::Scene& scene) {
    // Looks at the scene's roots only, so an object of this name deeper in the tree is not found
    // and a new root is made beside it.
    for (const auto& root : scene.roots()) {
        if (root->name() == MenuInstaller::kRootName)
            return *root;
    }
    return *scene.createObject(MenuInstaller::kRootName);
}

// A record member of the installer, handed out as a shared object that keeps the installer
// (and so the record) alive while a service holds it.
template <class R>
std::shared_ptr<R> shareRecord(const std::shared_ptr<engine::Component>& owner, R& record) {
    // The aliasing constructor points at the record but counts references on the owner, so the
    // holders share the installer's own record.
    return std::shared_ptr<R>(owner, &record);
}

}  // namespace

void MenuInstaller::InstallBindings(engine::Container& container) {
    InstallMenu(container);
    InstallSettings(container);
}

void MenuInstaller::InstallMenu(engine::Container& container) {
    container.bindSingle<MenuStateFactory>(
        [](engine::Container& k) { return std::make_shared<MenuStateFactory>(k); });
    MenuStateFactory::BindStates(container);
    container
        .bindSingle<MenuHandler>([](engine::Container& k) {
            // The nested records come from InstallSettings, which runs after this registration;
            // that works because the lambda is stored here and called on resolve.
            return std::make_shared<MenuHandler>(
                k.resolve<MenuHandler::MenuSettings>(), k.resolve<MenuHandler::SceneObjSettings>(),
                k.resolve<MenuStateFactory>(), k.resolve<AsyncProcessor>());
        })
        .initialised()
        .ticked()
        .disposed()
        .injectFields([](MenuHandler& menu, engine::Container& k) {
            // GameController in turn receives MenuHandler as a field. If both were constructor
            // arguments, each would need the other finished first.
            menu.gameCtrl = k.resolve<GameController>();
        });
    container
        .bindSingle<SocialView>([](engine::Container& k) {
            return std::make_shared<SocialView>(
                k.resolve<SocialView::SceneObjSettings>(), k.resolve<LeaderBoardSettings::Settings>(),
                k.resolve<MenuHandler>(), k.resolve<AudioPlayer>());
        })
        .initialised()
        .ticked()
        .disposed();
    container.bindSingle<AudioPlayer>(
        [](engine::Container&) { return std::make_shared<AudioPlayer>(); });
    // Resolving this type changes the scene: it adds the holder object, and the root group if
    // there is none. As a single binding, it gives the services that resolve it the same
    // processor.
    container.bindSingle<AsyncProcessor>([](engine::Container& c) {
        std::shared_ptr<engine::Scene> scene = c.resolve<engine::Scene>();
        engine::SceneObject& group = compositionRoot(*scene);
        auto holder = scene->createObject("AsyncProcessor", &group);
        return holder->addComponent<AsyncProcessor>(c.resolve<engine::RoutineRunner>());
    });
}

void MenuInstaller::InstallSettings(engine::Container& c) {
    // Needs an installer already owned by a shared_ptr, as a component in the scene is; calling
    // this on a plain local object would throw.
    const std::shared_ptr<engine::Component> self = shared_from_this();
    // Consumers ask by type alone, for example resolve<MenuHandler::SceneObjSettings>(), so two
    // records of one type could not be told apart.
    c.bindInstance(shareRecord(self, settings.menu));
    c.bindInstance(shareRecord(self, settings.stateTapToStart));
    c.bindInstance(shareRecord(self, settings.stateGameOver));
    c.bindInstance(shareRecord(self, settings.stateRateUs));
    c.bindInstance(shareRecord(self, settings.stateGift));
    c.bindInstance(shareRecord(self, settings.stateEarnCoins));
    c.bindInstance(shareRecord(self, settings.stateRevive4Video));
    c.bindInstance(shareRecord(self, settings.stateTutorial));
    c.bindInstance(shareRecord(self, settings.socialView));
}

}  // namespace Vantry
