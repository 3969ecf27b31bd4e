#include "game/flow/menu_installer.h"

#include <memory>

#include "engine/di/container.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"

namespace Vantry {

namespace {

// The top-level "CompositionRoot" group, made when the scene has none.
engine::SceneObject& compositionRoot(engine::Scene& scene) {
    for (const auto& root : scene.roots()) {
        if (root->name() == MenuInstaller::kRootName)
            return *root;
    }
    return *scene.createObject(MenuInstaller::kRootName);
}

}  // namespace

void MenuInstaller::InstallBindings(engine::Container& container) {
    InstallMenu(container);
}

void MenuInstaller::InstallMenu(engine::Container& container) {
    container.bindSingle<AudioPlayer>(
        [](engine::Container&) { return std::make_shared<AudioPlayer>(); });
    container.bindSingle<AsyncProcessor>([](engine::Container& c) {
        std::shared_ptr<engine::Scene> scene = c.resolve<engine::Scene>();
        engine::SceneObject& group = compositionRoot(*scene);
        auto holder = scene->createObject("AsyncProcessor", &group);
        return holder->addComponent<AsyncProcessor>(c.resolve<engine::RoutineRunner>());
    });
}

}  // namespace Vantry
